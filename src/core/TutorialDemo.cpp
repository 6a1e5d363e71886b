// The tutorial's flick demo: a ghost ball and a hand drawn over the real
// ball, so that a child who copies the hand presses the ball and flicks it.
#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "ui/TutorialWindow.h"

namespace Tavrino {

namespace {

// PlaceDemo subtracts this offset so that the tip of the drawn finger, not the hand node's own
// position, lands on the wanted point.
constexpr Engine::Vec2 kFingertip = TutorialWindow::DEMO_FINGERTIP;
// A flick's length and how far the ghost ball flies ahead, in canvas units.
constexpr float kFlickLength = 260, kBallLead = 2.2f;
// Phases of one flick, in seconds: press, flick, rest.
constexpr float kPress = 0.45f, kFlick = 0.35f, kRest = 0.5f;

// Falls back to 1 for a node without a RectTransform or an owning canvas, so canvas units then
// equal screen units.
float CanvasScaleOf(const Engine::Node& _n) {
    const auto& w = Engine::World::Current();
    auto* rt = _n.GetComponent<Engine::RectTransform>();
    const Engine::Canvas* c = rt ? rt->OwnerCanvas() : nullptr;
    return c ? c->ScaleFactor(w.screenWidth, w.screenHeight) : 1.0f;
}

void SetImageAlpha(Engine::Node* _n, float _a) {
    if (!_n) return;
    if (auto* img = _n->GetComponent<Engine::UiImage>())
        img->color.Change([&](auto& v_) { v_.a = std::clamp(_a, 0.0f, 1.0f); });
}

}  // namespace

// Projects the ball through the main camera and divides by the canvas scale. Without a ball or
// camera it returns {0, 0} and leaves _radius untouched, so the caller must preset it, as
// PlaceDemo does with 40.
Engine::Vec2 TutorialWindow::BallCanvasPoint(float* _radius) const {
    const float s = CanvasScaleOf(node());
    if (!GameMgr->GetBall() || !GameMgr->MainCamera() || s <= 0) return {0, 0};
    const Engine::Vec2 at = GameMgr->GetBall()->node().Position().xy();
    const Engine::Vec2 c = GameMgr->MainCamera()->WorldToScreenPoint(at);
    if (_radius) {
        // The radius is measured on screen from a point 0.4 world units right of the centre, so it
        // follows the camera's zoom.
        const Engine::Vec2 edge = GameMgr->MainCamera()->WorldToScreenPoint({at.x + 0.4f, at.y});
        *_radius = std::fabs(edge.x - c.x) / s;
    }
    return c / s;
}

// _ball and _finger are offsets from the real ball. InfoAni is moved onto the ball on every call,
// so the demo follows the ball if its rest place changes.
void TutorialWindow::PlaceDemo(Engine::Vec2 _ball, Engine::Vec2 _finger, float _ballAlpha, float _handAlpha) {
    if (!InfoAni) return;
    float radius = 40;
    const Engine::Vec2 ballAt = BallCanvasPoint(&radius);
    const Engine::UiFrame me = Engine::ComputeUiFrame(node());
    const Engine::Vec2 local{(ballAt.x - me.pivotPoint.x) / me.scale.x, (ballAt.y - me.pivotPoint.y) / me.scale.y};
    InfoAni->localPosition = {local.x, local.y, 0};
    Engine::Node& ghost = InfoAni->Part("GhostBall");
    ghost.localPosition = {_ball.x, _ball.y, 0};
    if (auto* rt = ghost.GetComponent<Engine::RectTransform>()) rt->sizeDelta = {2 * radius, 2 * radius};
    SetImageAlpha(&ghost, _ballAlpha);
    Engine::Node& hand = InfoAni->Part("Hand");
    hand.localPosition = {_finger.x - kFingertip.x, _finger.y - kFingertip.y, 0};
    SetImageAlpha(&hand, _handAlpha);
}

Engine::Vec2 TutorialWindow::DemoTouchScreenPoint() const { return BallCanvasPoint(nullptr) * CanvasScaleOf(node()); }

Engine::Sequence TutorialWindow::FlickDemo() {
    int flick = 0, side = 1;
    while (InfoAni && InfoAni->activeSelf()) {
        // Up, up, then once to the side (left and right by turns).
        Engine::Vec2 dir{0, 1};
        // Flicks 0 and 1 go up and flick 2 to one side; 3 and 4 go up and 5 to the other side.
        if (flick % 3 == 2) {
            const float a = DEMO_FLICK_SIDE_DEGREES * Engine::kDeg2Rad * float(side);
            dir = {std::sin(a), std::cos(a)};
            side = -side;
        }
        ++flick;
        for (float t = 0; t < kPress + kFlick + kRest && InfoAni->activeSelf(); t += Engine::Time::deltaTime) {
            if (t < kPress) {
                // The hand fades in over the first 0.2 s, then holds still on the ball until the
                // press ends at 0.45 s.
                PlaceDemo({0, 0}, {0, 0}, 0.6f, std::min(1.0f, t / 0.2f));
            } else if (t < kPress + kFlick) {
                const float k = (t - kPress) / kFlick;
                const Engine::Vec2 hand = dir * (kFlickLength * k);
                // Half way through the flick (k = 0.5) the hand is 130 units out, the ghost ball
                // 286, and the ghost's alpha has dropped from 0.6 to 0.3.
                PlaceDemo(hand * kBallLead, hand, 0.6f * (1 - k), 1.0f);
            } else {
                const float k = (t - kPress - kFlick) / kRest;
                PlaceDemo({0, 0}, dir * kFlickLength, 0.0f, 1 - k);
            }
            co_await Engine::NextFrame{};
        }
    }
}

}  // namespace Tavrino
