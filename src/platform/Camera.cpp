/*
 * Converts between screen pixels and world units for the current World, with the camera node's
 * position at the middle of the screen and one scale, taken from the screen height, for both axes.
 */
#include "platform/Camera.h"

#include "platform/Node.h"
#include "platform/World.h"

namespace Engine {

float Camera::PixelsPerUnit() const {
    const auto& w = World::Current();
    // The size is half the visible height: 720 pixels at size 5 give 720 / 10 = 72 pixels per
    // unit.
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
    const auto& w = World::Current();
    const float halfH = orthographicSize;
    // The width follows the screen's shape: 1280x720 at size 5 gives about 8.89.
    const float halfW = orthographicSize * float(w.screenWidth) / float(w.screenHeight);
    const Vec2 c = node().Position().xy();
    return {c.x - halfW, c.y - halfH, 2 * halfW, 2 * halfH};
}

}  // namespace Engine
