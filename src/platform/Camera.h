#pragma once
// Orthographic camera of the play field: world units, y up, centred on its node.
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {

class Camera : public Component {
public:
    float orthographicSize = 5.0f;  // half the visible height in world units
    Color background{0.5f, 0.8f, 1.0f, 1.0f};

    // Screen pixels have their origin at the bottom left, y up.
    Vec2 ScreenToWorldPoint(Vec2 _screen) const;
    Vec2 WorldToScreenPoint(Vec2 _world) const;
    float PixelsPerUnit() const;
    // Visible world rectangle.
    RectF WorldRect() const;
};

}  // namespace Engine
