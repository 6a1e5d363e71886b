#pragma once
// A sprite drawn in the play field (world units), ordered by sortingOrder and
// then by hierarchy order.
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {

class SpriteRenderer : public Component {
public:
    SpritePtr sprite;
    Color color = Color::White();
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    // World size of the sprite before the node's scale; (0,0) = sprite pixels / pixelsPerUnit.
    Vec2 size{0, 0};

    Vec2 WorldSize() const;
};

}  // namespace Engine
