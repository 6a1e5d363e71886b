/*
 * Turns a node's place on its canvas into a screen point and plays a press and release there.
 */
#include "support/UiTap.h"

#include "platform/Node.h"
#include "platform/Ui.h"
#include "platform/World.h"
#include "support/HeadlessGame.h"

namespace TestSupport {

bool TapUi(HeadlessGame& _game, const Engine::Node& _node) {
    auto* rect = _node.GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->OwnerCanvas() : nullptr;
    if (!canvas) return false;
    // Canvas units become pixels: at scale 0.5 a centre of (200, 100) is pressed at (100, 50).
    const float scale = canvas->ScaleFactor(_game.world().screenWidth, _game.world().screenHeight);
    const Engine::Vec2 c = rect->CanvasCenter();
    const Engine::Vec2 screen{c.x * scale, c.y * scale};
    _game.PointerDown(screen);
    _game.Frames(1);
    _game.PointerUp(screen);
    _game.Frames(1);
    return true;
}

}  // namespace TestSupport
