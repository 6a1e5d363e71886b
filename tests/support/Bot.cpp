/*
 * Plays throws on a headless game and searches for flicks with a wanted outcome. Find runs a grid
 * of waits and directions through Try, each on a forked copy, and stops at the first match, which
 * FindAndThrow repeats for real through Throw. The child-like throws skip the search: they wait a
 * random reaction time, aim at the answer's board and add a random angle error. Aiming follows
 * either the line to the board or a fall curve measured once per bot.
 */
#include "support/Bot.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HeadlessGame.h"

namespace TestSupport {

namespace {

// The active board whose goal (hoop) is nearest to the point.
int NearestSlot(Tavrino::GameManager& _g, Engine::Vec2 _p) {
    int best = -1;
    float bestD = 1e9f;
    for (Tavrino::Board* b : _g.ActiveBoards()) {
        Engine::Node* goal = b->node().Find("Backboard/Goal");
        if (!goal) continue;
        const Engine::Vec2 q = goal->Position().xy();
        const float d = (q - _p).Length();
        if (d < bestD) {
            bestD = d;
            best = b->BoardIndex;
        }
    }
    return best;
}

Engine::Node* GoalOf(Tavrino::Board& _b) { return _b.node().Find("Backboard/Goal"); }

}  // namespace

ThrowOutcome Bot::Throw(const Flick& _flick) {
    auto& g = game.gm();
    ThrowOutcome out;
    game.Frames(_flick.waitFrames);
    out.hpBefore = g.HP();
    game.Flick(_flick.dirX);
    Tavrino::Ball& ball = game.ball();
    bool shot = false;
    for (int f = 0; f < 900; ++f) {
        game.Frames(1);
        ++out.frames;
        if (ball.bShooting) shot = true;
        if (g.IsNotCleanShout()) out.rim = true;
        if (g.IsColUnderBoard()) out.secondRowRim = true;
        if (g.IsWrong()) out.wrong = true;
        if (g.IsSuccess()) out.success = true;
        // The first fully transparent frame after the shot counts as the drop into a goal. Rim
        // touches up to then are frozen in secondRowRimFirst, while secondRowRim may still turn
        // true later.
        if (out.enteredSlot < 0 && ball.sprite && ball.sprite->color->a == 0.0f && shot) {
            out.enteredSlot = NearestSlot(g, ball.node().Position().xy());
            out.secondRowRimFirst = out.secondRowRim;
        }
        if (shot && !ball.bShooting) {
            out.ended = true;
            break;
        }
        // bShooting gets twelve frames to turn true; after that the outcome returns with ended
        // still false.
        if (!shot && f > 10) break;  // the flick threw nothing
    }
    out.hpAfter = g.HP();
    return out;
}

ThrowOutcome Bot::Try(const Flick& _flick) {
    // Counted here because a change made inside the copy never reaches this process.
    ++trials;
    return InCopy<ThrowOutcome>([&] {
               game.app().SetDrawing(false);  // nobody looks at the copy
               return Throw(_flick);
           })
        .value_or(ThrowOutcome{});
}

const Bot::Reach& Bot::FallReach() {
    if (reach) return *reach;
    constexpr float kDirX = 0.5f;
    // Reach comes back through a pipe as raw bytes, hence its fixed arrays. A failed copy leaves
    // an empty reach, which is kept as well.
    reach = InCopy<Reach>([&] {
                game.app().SetDrawing(false);
                Reach r;
                auto& g = game.gm();
                for (Tavrino::Board* b : g.ActiveBoards()) b->node().SetActive(false);
                Tavrino::Ball& ball = game.ball();
                const float x0 = ball.node().Position().x;
                game.Flick(kDirX);
                float lastY = ball.node().Position().y;
                for (int f = 0; f < 900 && r.count < 512; ++f) {
                    game.Frames(1);
                    if (!ball.bShooting && f > 10) break;
                    const Engine::Vec2 p = ball.node().Position().xy();
                    // Rising frames are skipped, so the table holds heights the ball passes on its
                    // way down.
                    if (p.y < lastY) {
                        r.y[r.count] = p.y;
                        // Scaled to a flick of x = 1: a ball 1.5 to the side after a flick of 0.5
                        // gives 3.
                        r.dx[r.count] = (p.x - x0) / kDirX;
                        ++r.count;
                    }
                    lastY = p.y;
                }
                return r;
            }).value_or(Reach{});
    return *reach;
}

float Bot::PointAtSlot(int _slot) {
    for (Tavrino::Board* b : game.gm().ActiveBoards()) {
        if (b->BoardIndex != _slot) continue;
        const Engine::Vec2 d = b->node().Position().xy() - game.ball().node().Position().xy();
        // A board 3 across and 4 up gives 3 / 5 = 0.6. The floor on d.y keeps the flick pointing
        // upwards for a board level with the ball or lower.
        return std::sin(std::atan2(d.x, std::max(1e-3f, d.y)));
    }
    return 0;
}

float Bot::AimAtAnswerNow() {
    auto& g = game.gm();
    // A flick at a still board's picture drops the ball in its hoop.
    if (game.ball().Mapping() == Tavrino::FlickMapping::FollowFinger) return PointAtSlot(g.GetAnswerIndex());
    Tavrino::Board* answer = nullptr;
    for (Tavrino::Board* b : g.ActiveBoards())
        if (b->BoardIndex == g.GetAnswerIndex()) answer = b;
    Engine::Node* goal = answer ? GoalOf(*answer) : nullptr;
    const Reach& r = FallReach();
    if (!goal || r.count < 2) return 0;
    const Engine::Vec2 target = goal->Position().xy();
    // The reach where the falling ball passes the goal's height.
    float dx = r.dx[r.count - 1];
    for (int i = 1; i < r.count; ++i)
        if (r.y[i] <= target.y) {
            // Between samples at heights 5 and 4 with reaches 2 and 2.2, a goal at 4.25 gives t =
            // 0.75 and a reach of 2.15; a goal 1.075 to the right then needs x = 0.5. If the fall
            // never gets down to the goal, the last reach stands.
            const float t = (r.y[i - 1] - target.y) / std::max(1e-6f, r.y[i - 1] - r.y[i]);
            dx = r.dx[i - 1] + t * (r.dx[i] - r.dx[i - 1]);
            break;
        }
    if (std::fabs(dx) < 1e-4f) return 0;
    return std::clamp((target.x - game.ball().node().Position().x) / dx, -0.95f, 0.95f);
}

ThrowOutcome Bot::ChildThrow(std::mt19937& _rng, const ChildHand& _hand) {
    FallReach();  // measured before the reaction time starts, on a copy
    std::uniform_real_distribution<float> reaction(_hand.minReactionSeconds, _hand.maxReactionSeconds);
    // Half a second is 30 frames. The aim is taken after this wait, so it points at where the
    // board is by then.
    game.Frames(std::max(0, int(std::lround(reaction(_rng) * 60.0f))));
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    std::normal_distribution<float> wobble(0.0f, _hand.angleSigmaDeg * kDeg);
    const float angle = std::asin(AimAtAnswerNow()) + wobble(_rng);
    // Past 90 degrees the sine falls again, so 120 degrees would flick like 60; the limit stops a
    // large wobble from folding back.
    const float limit = 80.0f * kDeg;
    return Throw({0, std::sin(std::clamp(angle, -limit, limit))});
}

ThrowOutcome Bot::PointingThrow(std::mt19937& _rng, const ChildHand& _hand) {
    std::uniform_real_distribution<float> reaction(_hand.minReactionSeconds, _hand.maxReactionSeconds);
    game.Frames(std::max(0, int(std::lround(reaction(_rng) * 60.0f))));
    constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
    std::normal_distribution<float> wobble(0.0f, _hand.angleSigmaDeg * kDeg);
    const float angle = std::asin(PointAtSlot(game.gm().GetAnswerIndex())) + wobble(_rng);
    const float limit = 80.0f * kDeg;
    return Throw({0, std::sin(std::clamp(angle, -limit, limit))});
}

std::optional<Flick> Bot::Find(const std::function<bool(const ThrowOutcome&)>& _want, const std::vector<int>& _waits) {
    // Coarse directions first, then the ones between them.
    std::vector<float> xs;
    // Steps of 0.1 up to 0.9 either way, then the odd twentieths, the points halfway between
    // those, and the remaining hundredths up to 0.49: 159 directions for each wait.
    for (int i = -18; i <= 18; i += 2) xs.push_back(float(i) * 0.05f);
    for (int i = -19; i <= 19; i += 2) xs.push_back(float(i) * 0.05f);
    for (int i = -39; i <= 39; i += 2) xs.push_back(float(i) * 0.025f);
    for (int i = -50; i <= 50; ++i)
        if (i % 5 != 0) xs.push_back(float(i) * 0.01f);
    for (int wait : _waits)
        for (float x : xs) {
            const Flick f{wait, x};
            if (_want(Try(f))) return f;
        }
    return std::nullopt;
}

std::optional<ThrowOutcome> Bot::FindAndThrow(const std::function<bool(const ThrowOutcome&)>& _want,
                                              const std::vector<int>& _waits) {
    auto f = Find(_want, _waits);
    if (!f) return std::nullopt;
    // The trial started from this very state, so no frame may run between the search and the real
    // throw.
    return Throw(*f);
}

}  // namespace TestSupport
