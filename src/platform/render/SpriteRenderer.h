#pragma once
// A sprite drawn in the play field (world units), ordered by sortingOrder and
// then by hierarchy order.
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Drawn.h"
#include "platform/Math.h"

namespace Engine {

class SpriteRenderer : public Component {
public:
    Drawn<SpritePtr> sprite{this};
    Drawn<Color> color{this, Color::White()};
    Drawn<int, DrawReach::All> sortingOrder{this, 0};
    Drawn<bool> flipX{this, false};
    Drawn<bool> flipY{this, false};
    // World size of the sprite before the node's scale; (0,0) = sprite pixels / pixelsPerUnit.
    Drawn<Vec2> size{this, 0.0f, 0.0f};

    Vec2 WorldSize() const;
};

}  // namespace Engine
