// The flick on the real game: touches injected in screen pixels, the ball
// thrown with the real physics; and the reach of a throw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "field/InputManager.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/Input.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"

using Tavrino::GameManager;
using TestSupport::Bot;
using TestSupport::HeadlessGame;

namespace {

// Injects touches in screen pixels into a running level and judges the result by the ball's own
// flags, velocity and position. SetUp starts a run, lets 15 frames pass and only then records
// ballAt, the point on which the strokes are built. Pointer calls take effect as frames run, so
// the frames placed between press, move and lift decide what the game sees together. The derived
// fixtures reuse this start with a table of strokes, while Reachable builds its own game because
// it moves the board first.
class Flick : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        game->StartRun(0, 0);
        g = &game->gm();
        game->Frames(15);
        ballAt = BallScreen();
    }
    // Reads the ball's place at the time of the call, which a test needs once the ball is flying;
    // ballAt keeps the place from SetUp.
    Engine::Vec2 BallScreen() { return game->WorldToScreen(g->GetBall()->node().Position().xy()); }
    // Stroke lengths are fractions of the screen height, sideways ones too.
    float H() const { return float(game->world().screenHeight); }
    bool Thrown() const { return g->GetBall()->bShooting; }
    Engine::Vec2 Velocity() const { return g->GetBall()->rig->velocity(); }

    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    Engine::Vec2 ballAt;
};

TEST_F(Flick, ATapOnTheBallThrowsItStraightUp) {
    game->PointerDown(ballAt);
    game->Frames(1);
    game->PointerUp(ballAt);
    game->Frames(3);
    ASSERT_TRUE(Thrown());
    EXPECT_FLOAT_EQ(Velocity().x, 0.0f);
    EXPECT_GT(Velocity().y, 20.0f);
    // Lies below the ball's rest at -3.5, so the first sample replaces it.
    float peak = -10;
    // The condition doubles as a sampler: it records the height each time it is checked and stops
    // the run when the throw is over.
    game->RunUntil(
        [&] {
            peak = std::fmax(peak, g->GetBall()->node().Position().y);
            return !g->GetBall()->isTrowing;
        },
        300);
    EXPECT_GT(peak, 2.9f) << "a straight throw from rest rises into the fall phase";
    EXPECT_LT(g->GetBall()->node().localScale->x, 0.8f) << "shrunk on the way up";
}

TEST_F(Flick, AFlickPastThirtyPercentOfTheScreenThrowsWhileTheFingerIsDown) {
    game->PointerDown(ballAt);
    game->Frames(1);
    // The upward part alone is 0.3 of the height; with the sideways part the stroke is about 0.316
    // of it long.
    game->PointerMove({ballAt.x + 0.1f * H(), ballAt.y + 0.3f * H()});
    game->Frames(2);
    ASSERT_TRUE(Thrown());
    EXPECT_GT(Velocity().x, 0.0f) << "slanted right";
    EXPECT_EQ(game->world().input().touchCount(), 1) << "finger still down";
}

TEST_F(Flick, AFlickHeldTooLongIsAbandoned) {
    game->PointerDown(ballAt);
    game->Frames(1);
    game->PointerMove({ballAt.x, ballAt.y + 0.1f * H()});
    // With the frame before it this makes 56 frames, about 0.93 s at 60 frames a second, so the
    // lift comes too late even though the finger went up.
    game->Frames(55);  // past 0.8 s
    game->PointerUp({ballAt.x, ballAt.y + 0.2f * H()});
    game->Frames(5);
    EXPECT_FALSE(Thrown());
}

// A quick flick: the finger has already moved on when the frame sees the press.
struct QuickCase {
    const char* name;
    float radii;      // travel with the press, in ball radii on screen (0: a third of the screen height)
    bool liftAtOnce;  // the lift arrives in the same frame too
};
class QuickFlick : public Flick, public ::testing::WithParamInterface<QuickCase> {};

TEST_P(QuickFlick, APressAndItsFirstMotionInOneFrameStillThrow) {
    const QuickCase& c = GetParam();
    // Projects a point 0.4 world units to the right of the ball's centre and takes the pixel
    // distance, so the radius follows the camera's scale.
    const float radius = game->WorldToScreen(g->GetBall()->node().Position().xy() + Engine::Vec2{0.4f, 0}).x - ballAt.x;
    // Zero radii selects 0.34 of the screen height, just beyond the 0.3 at which a flick fires
    // with the finger still down.
    const float travel = c.radii > 0 ? c.radii * radius : 0.34f * H();
    // A unit vector, since 0.09 and 0.91 add up to 1, so travel is the true length of the stroke
    // in pixels.
    const Engine::Vec2 dir{0.3f, std::sqrt(1 - 0.09f)};
    const Engine::Vec2 to{ballAt.x + dir.x * travel, ballAt.y + dir.y * travel};
    game->PointerDown(ballAt);
    // The halfway point goes in before any frame has run, so the press and both moves reach the
    // game in the same frame.
    game->PointerMove({ballAt.x + dir.x * travel * 0.5f, ballAt.y + dir.y * travel * 0.5f});
    game->PointerMove(to);
    if (c.liftAtOnce) game->PointerUp(to);
    game->Frames(1);
    // The zero-radii case is left without a lift on purpose: its throw has to come from the
    // distance alone.
    if (!c.liftAtOnce && c.radii > 0) game->PointerUp(to);
    game->Frames(4);
    ASSERT_TRUE(Thrown()) << "travel " << travel << " px with the press";
    EXPECT_GT(Velocity().x, 0.0f) << "aimed from where the finger went down";
    EXPECT_GT(Velocity().y, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Travels, QuickFlick,
                         ::testing::Values(QuickCase{"PastTheBallsEdge", 1.5f, false},
                                           QuickCase{"FourRadii", 4.0f, false},
                                           QuickCase{"FarEnoughToFireAtOnce", 0.0f, false},
                                           QuickCase{"PressMoveAndLiftInOneFrame", 2.0f, true}),
                         [](const auto& i) { return std::string(i.param.name); });

struct Direction {
    const char* name;
    float dx, dy;
};
// The longer strokes cover 0.35 of the height, more than an upward flick needs, so it is their
// direction that must keep the ball at rest. Screen y grows upward, which makes a negative dy a
// downward stroke.
class NoThrow : public Flick, public ::testing::WithParamInterface<Direction> {};

TEST_P(NoThrow, LeavesTheBallAtRestAndTouchable) {
    game->PointerDown(ballAt);
    game->Frames(1);
    game->PointerMove({ballAt.x + GetParam().dx * H(), ballAt.y + GetParam().dy * H()});
    game->Frames(1);
    game->PointerUp({ballAt.x + GetParam().dx * H(), ballAt.y + GetParam().dy * H()});
    game->Frames(5);
    EXPECT_FALSE(Thrown());
    EXPECT_FLOAT_EQ(g->GetBall()->node().Position().y, -3.5f);
    game->Flick(0);
    game->Frames(2);
    EXPECT_TRUE(Thrown()) << "a later flick still throws";
}

INSTANTIATE_TEST_SUITE_P(Directions, NoThrow,
                         ::testing::Values(Direction{"down", 0.05f, -0.35f}, Direction{"right", 0.35f, 0.0f},
                                           Direction{"left", -0.35f, 0.0f}, Direction{"down_short", 0.0f, -0.05f}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Flick, TwoFingersStartNothing) {
    // Goes to the world's input directly because two separate pointer numbers are needed here.
    game->world().input().PointerDown(0, ballAt);
    game->world().input().PointerDown(1, {ballAt.x + 300, ballAt.y});
    game->Frames(1);
    game->world().input().PointerUp(0, ballAt);
    game->world().input().PointerUp(1, {ballAt.x + 300, ballAt.y});
    game->Frames(3);
    EXPECT_FALSE(Thrown());
}

TEST_F(Flick, ATouchOnTheFlyingBallStartsNothingNew) {
    game->Flick(0);
    game->Frames(2);
    ASSERT_TRUE(Thrown());
    const Engine::Vec2 v = Velocity();
    game->PointerDown(BallScreen());
    game->Frames(1);
    game->PointerMove({BallScreen().x + 300, BallScreen().y + 600});
    game->Frames(2);
    // Only the sideways speed is compared, since gravity changes the vertical one from frame to
    // frame.
    EXPECT_NEAR(Velocity().x, v.x, 1e-4f);
}

TEST_F(Flick, TheBackKeyIsLockedFromTheShotUntilTheBallFallsBelowItsShrinkLine) {
    game->Flick(0);
    game->Frames(3);
    ASSERT_TRUE(g->GetBall()->isTrowing);
    game->PressBack();
    game->Frames(2);
    EXPECT_FALSE(g->IsPopUp()) << "no quit question while the ball flies up";
    // isBackButton is set while the key is locked, so this waits for the unlocking and the height
    // is checked right at that moment.
    ASSERT_TRUE(game->RunUntil([&] { return !g->GetInputManager()->isBackButton; }, 300));
    EXPECT_LE(g->GetBall()->node().Position().y, 2.61f);
    EXPECT_FALSE(g->GetBall()->isTrowing);
    game->PressBack();
    game->Frames(2);
    EXPECT_TRUE(g->IsPopUp()) << "unlocked: the back key asks to quit";
}

TEST_F(Flick, EveryThrowOfALevelStartsFromTheSameRestAndANewLevelDrawsAgain) {
    Bot bot(*game);
    EXPECT_EQ(g->GetBall()->BallSetPosX, 0.0f) << "the first level starts in the middle";
    bot.FindAndThrow([](const TestSupport::ThrowOutcome& o) { return o.success; });
    ASSERT_EQ(g->CurrentModeLevel(), 1);
    const float x = g->GetBall()->BallSetPosX;
    // The rest is one of seven fixed places, compared exactly; zero is among them, so a new level
    // may start in the middle again.
    const float allowed[] = {-0.7f, -1.3f, -1.9f, 0.0f, 0.7f, 1.3f, 1.9f};
    EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), x), std::end(allowed));
    // The next level must have handed control back before the bot can try throws on it.
    game->RunUntil([&] { return g->IsPlayControl(); }, 200);
    game->Frames(15);
    // Accepts a throw that ended in any way but a success, so the level stays the same and its
    // rest can be compared.
    bot.FindAndThrow([](const TestSupport::ThrowOutcome& o) { return o.ended && !o.success; });
    EXPECT_EQ(g->GetBall()->BallSetPosX, x) << "a miss keeps the level's rest";
    EXPECT_FLOAT_EQ(g->GetBall()->node().Position().x, x);
}

// A throw reaches every place a board stands or slides through.
struct Reach {
    const char* name;
    float x, y;
};
class Reachable : public ::testing::TestWithParam<Reach> {};

TEST_P(Reachable, TheBotDropsTheBallIntoAHoopThere) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(0, 0);  // one still board
    auto& g = game.gm();
    // Moved before the 15 frames and before the bot exists, so the search for a throw already
    // works with the new place.
    g.ActiveBoards()[0]->node().localPosition = {GetParam().x, GetParam().y, 0};
    game.Frames(15);
    Bot bot(game);
    const auto o = bot.FindAndThrow([](const TestSupport::ThrowOutcome& t) { return t.success; });
    ASSERT_TRUE(o.has_value()) << "after " << bot.trials << " trials";
}

INSTANTIATE_TEST_SUITE_P(Places, Reachable,
                         ::testing::Values(Reach{"middle", 0, 1.05f}, Reach{"two_left", -1.25f, 1.05f},
                                           Reach{"two_right", 1.25f, 1.05f}, Reach{"three_left", -3, 1.05f},
                                           Reach{"three_right", 3, 1.05f}, Reach{"circle_top", 0, 1.57f},
                                           Reach{"updown_low", 0, -0.45f}, Reach{"second_row_left", -2.5f, -0.8f},
                                           Reach{"second_row_right", 2.5f, -0.8f}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
