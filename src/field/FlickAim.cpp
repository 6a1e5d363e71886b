/*
 * Turns a flick into the sideways force of a shot. FollowFingerForceX picks the target nearest to
 * the flick's line, asks ShotPhysics how long the ball takes to fall to that hoop, and derives the
 * speed that covers the sideways distance in that time. AimTargets supplies the board positions of
 * the moment.
 */
#include "field/FlickAim.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/files/Settings.h"

namespace Tavrino {

namespace {

// A first-row board's picture and hoop (its slot height and the board template).
constexpr float kFirstRowPictureY = 1.05f;
constexpr float kFirstRowHoopY = -0.5025f;
// Far enough to miss every board, near enough to fall in view.
constexpr float kLandingLimitX = 6.0f;

}  // namespace

AimSettings AimSettings::From(const Engine::Settings* _settings) {
    AimSettings a;
    // No settings means the defaults: follow the finger, guide on.
    if (!_settings) return a;
    const std::string name = _settings->GetString("aim.flick_mapping", "follow_finger");
    if (name == "fixed_share") a.mapping = FlickMapping::FixedShare;
    else if (name != "follow_finger")
        _settings->Fail("aim.flick_mapping", "is \"" + name + "\"; it must be \"follow_finger\" or \"fixed_share\"");
    a.guide = _settings->GetBool("aim.guide", true);
    return a;
}

// Replays the flight step by step, because a closed formula would drift from the engine's stepped
// motion. It gives up after 1999 steps, about 40 s at 0.02 s each, which also covers a ball that
// never falls.
float ShotPhysics::DescentSeconds(float _fromY, float _y) const {
    // The physics engine's steps: velocity first, then position.
    float v = step * (gravity + upForce / std::max(1e-6f, mass));
    float y = _fromY;
    for (int n = 1; n < 2000; ++n) {
        const float next = y + step * v;
        if (v < 0 && next <= _y && y > _y) {
            // Finds the fraction of the step at which the height is crossed: falling from 1.0 to
            // 0.8 past 0.95 gives 0.25, so in step 51 the time is 50.25 x 0.02 = 1.005 s.
            const float part = (y - _y) / std::max(1e-6f, y - next);
            return step * (float(n - 1) + part);
        }
        if (v < 0 && y <= _y) return -1;  // it never got that high
        y = next;
        v += step * gravity;
    }
    return -1;
}

float FollowFingerForceX(const ShotPhysics& _physics, Engine::Vec2 _ball, Engine::Vec2 _dir,
                         const std::vector<AimTarget>& _targets) {
    // A level or downward flick gets no sideways force; this also protects the division by _dir.y.
    if (_dir.y <= 1e-4f) return 0;
    AimTarget ref{{_ball.x, kFirstRowPictureY}, {_ball.x, kFirstRowHoopY}};
    float best = 1e9f;
    // Angles are measured from straight up, positive to the right, hence x before y in atan2.
    const float flickAngle = std::atan2(_dir.x, _dir.y);
    for (const AimTarget& t : _targets) {
        const Engine::Vec2 d = t.picture - _ball;
        if (d.y <= 0.1f) continue;
        const float off = std::fabs(std::atan2(d.x, d.y) - flickAngle);
        if (off < best) {
            best = off;
            ref = t;
        }
    }
    const float seconds = _physics.DescentSeconds(_ball.y, ref.hoop.y);
    if (seconds <= 0) return 0;
    // The board sets the height and hoop offset only; the flick's line sets the landing. With the
    // ball at (0, -3), direction (0.6, 0.8) and no targets, it lands at 0.75 x 4.05 = 3.04.
    const float atPicture = _ball.x + _dir.x / _dir.y * (ref.picture.y - _ball.y);
    const float landing = std::clamp(atPicture + (ref.hoop.x - ref.picture.x), -kLandingLimitX, kLandingLimitX);
    const float vx = (landing - _ball.x) / seconds;
    // The force acts for one step: the velocity it gives is force x step / mass.
    return vx * _physics.mass / std::max(1e-6f, _physics.step);
}

std::vector<AimTarget> AimTargets(GameManager& _game) {
    std::vector<AimTarget> out;
    for (Board* b : _game.ActiveBoards()) {
        if (!b || !b->node().activeInHierarchy()) continue;
        Engine::Node* frame = b->node().GetChild(0);
        Engine::Node* goal = frame ? frame->Find("Goal") : nullptr;
        if (!goal) continue;
        out.push_back({b->node().Position().xy(), goal->Position().xy()});
    }
    return out;
}

}  // namespace Tavrino
