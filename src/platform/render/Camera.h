#pragma once
// Orthographic camera of the play field: world units, y up, centred on its node.
#include "platform/Component.h"
#include "platform/Drawn.h"
#include "platform/Math.h"

namespace Engine {

class Camera : public Component {
public:
    Drawn<float, DrawReach::All> orthographicSize{this, 5.0f};  // half the visible height in world units
    Drawn<Color, DrawReach::All> background{this, Color{0.5f, 0.8f, 1.0f, 1.0f}};
    // Widest the field is drawn, as width over height (0: the whole screen).
    // A wider screen shows the field in a centred column with plain side bands.
    Drawn<float, DrawReach::All> maxAspect{this, 0.0f};

    // Screen pixels have their origin at the bottom left, y up.
    Vec2 ScreenToWorldPoint(Vec2 _screen) const;
    Vec2 WorldToScreenPoint(Vec2 _world) const;
    float PixelsPerUnit() const;
    // Visible world rectangle (the column, on a screen wider than maxAspect).
    RectF WorldRect() const;
    // Screen pixels the field is drawn into, origin top left.
    RectF FieldPixels() const;
};

}  // namespace Engine
