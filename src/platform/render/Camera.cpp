/*
 * Maps between screen pixels and world units around the node's position. One scale, PixelsPerUnit,
 * comes from the screen height and serves both axes, so the two point conversions undo each other.
 * WorldRect takes its width from FieldPixels, so it narrows together with the column.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/Node.h"
#include "platform/World.h"

namespace Engine {

float Camera::PixelsPerUnit() const {
    const auto& w = World::Current();
    return float(w.screenHeight) / (2.0f * orthographicSize);
}

Vec2 Camera::ScreenToWorldPoint(Vec2 _screen) const {
    const auto& w = World::Current();
    const float ppu = PixelsPerUnit();
    const Vec2 c = node().Position().xy();
    return {c.x + (_screen.x - w.screenWidth * 0.5f) / ppu, c.y + (_screen.y - w.screenHeight * 0.5f) / ppu};
}

Vec2 Camera::WorldToScreenPoint(Vec2 _world) const {
    const auto& w = World::Current();
    const float ppu = PixelsPerUnit();
    const Vec2 c = node().Position().xy();
    return {(_world.x - c.x) * ppu + w.screenWidth * 0.5f, (_world.y - c.y) * ppu + w.screenHeight * 0.5f};
}

RectF Camera::WorldRect() const {
    const float halfH = orthographicSize;
    const float halfW = FieldPixels().w * 0.5f / PixelsPerUnit();
    const Vec2 c = node().Position().xy();
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

RectF Camera::FieldPixels() const {
    const auto& w = World::Current();
    const float sw = float(w.screenWidth), sh = float(w.screenHeight);
    // On a 2000x1000 screen with maxAspect 1.5, cw is 1500 and the column starts at x 250.
    const float cw = maxAspect > 0 ? std::min(sw, sh * maxAspect) : sw;
    return {(sw - cw) * 0.5f, 0, cw, sh};
}

}  // namespace Engine
