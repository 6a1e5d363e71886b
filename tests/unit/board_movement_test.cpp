// Board movements on the real boards, run as sequences on the controller.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "support/HeadlessGame.h"

using Tavrino::Board;
using Tavrino::GameManager;
using Tavrino::WordData;
using TestSupport::HeadlessGame;

namespace {

// The move types as the game counts them; level 18 in the last test, which slides right, reports
// 3.
enum : int { Left = 2, Right = 3, Clockwise = 4, ErClockwise = 5 };
constexpr float kDt = 1.0f / 60.0f;

// Starts a game up to its menu and takes one unused board, on which the tests run single movements
// without setting up a level.
class BoardMove : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
        // Movements end by themselves when the level is over or no hearts are left, so both are
        // set here to let them run.
        g->ArrangeHP(5);
        g->ArrangeLevelEnd(false);
        board = g->NotActiveBoards().front();
        board->node().SetActive(true);
    }
    void Place(float _x, float _y) { board->node().localPosition = {_x, _y, 0}; }
    float X() const { return board->node().localPosition->x; }
    float Y() const { return board->node().localPosition->y; }

    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    Board* board = nullptr;
};

TEST_F(BoardMove, SlidingRightWrapsNineUnitsLeftInTheSameFrame) {
    Place(4.45f, 1.05f);
    // A velocity of 3 means 3 * 0.33 = 0.99 units a second, or 0.0165 a frame. From 4.45 the edge
    // at 4.5 is passed after about four steps.
    const float step = 3.0f * 0.33f * kDt;
    g->StartSequence(board->MoveHorizontal(3.0f, Right));  // first step runs now, with the last frame's time
    game->Frames(1);
    // Measured one frame later, because the first step was made with another frame's time and may
    // differ in length.
    float prev = X();
    bool wrapped = false;
    for (int i = 0; i < 120; ++i) {
        game->Frames(1);
        const float x = X();
        if (x < prev) {
            // The wrap takes off the full 9 units after the step, so the part that went past the
            // edge is kept: 4.516 becomes -4.484.
            EXPECT_NEAR(x, prev + step - 9.0f, 1e-4f);
            EXPECT_GE(prev + step, 4.5f - 1e-5f);
            wrapped = true;
        } else {
            EXPECT_NEAR(x - prev, step, 1e-4f);
        }
        EXPECT_LT(x, 4.5f);
        prev = x;
    }
    EXPECT_TRUE(wrapped);
}

TEST_F(BoardMove, TheChangingBoardCyclesItsWordsOnEachLeftWrap) {
    std::vector<WordData> change;
    for (const char* w : {"cat", "dog", "cow"}) {
        WordData d;
        d.Word = w;
        change.push_back(d);
    }
    g->ArrangeChangeData(change);
    board->Changed = true;
    board->Word = "cat";
    // The board already shows entry 0, "cat", so the count starts at 1 and the first wrap brings
    // "dog".
    g->ArrangeChanageCount(1);
    Place(-3.0f, -0.8f);
    g->StartSequence(board->MoveHorizontal(30.0f, Left));  // fast: one wrap every 9 / 9.9 s
    std::vector<std::string> seen;
    float prev = X();
    // Five wraps take about 4.5 s; the limit of 40 s merely ends the loop if the board stops
    // wrapping.
    for (int i = 0; i < 60 * 40 && seen.size() < 5; ++i) {
        game->Frames(1);
        // Moving left, x can grow only by a wrap.
        if (X() > prev) {
            seen.push_back(board->Word);
            EXPECT_GT(X(), 4.0f);
        }
        prev = X();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"dog", "cow", "cat", "dog", "cow"}));
}

TEST_F(BoardMove, ABoardMovingRightNeverChangesItsWord) {
    // None of the three words is "keep", two of them being empty, so any change would show.
    std::vector<WordData> change(3);
    change[0].Word = "x";
    g->ArrangeChangeData(change);
    board->Changed = true;
    board->Word = "keep";
    Place(4.4f, 1.05f);
    g->StartSequence(board->MoveHorizontal(30.0f, Right));
    // 12 s at 9.9 units a second are nearly 119 units, more than a dozen wraps of 9.
    game->Frames(60 * 12);
    EXPECT_EQ(board->Word, "keep");
}

// lo and hi are the turning points the movement should keep to. moveType matters for back and
// forth alone; up and down takes no direction.
struct TurnCase {
    const char* name;
    int kind;  // 0 back and forth, 1 up and down
    float start;
    int moveType;
    float lo, hi;
};

class Turning : public BoardMove, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(Turning, TurnsAtItsPointsAndAStartBeyondOneTurnsBackAtOnce) {
    const TurnCase c = GetParam();
    if (c.kind == 0) Place(c.start, 1.05f);
    else
        Place(0, c.start);
    auto pos = [&] { return c.kind == 0 ? X() : Y(); };
    const float before = pos();
    if (c.kind == 0) g->StartSequence(board->MoveReverseHorizontal(6.0f, c.moveType));
    else
        g->StartSequence(board->MoveVertical(6.0f));
    // Two frames are enough to see the direction, before a board that started beyond a point has
    // come back to it.
    game->Frames(2);
    // A start right on a point counts as beyond it: the case down_first begins at its upper point,
    // 1.05, and must go down.
    const bool beyondLow = c.start <= c.lo, beyondHigh = c.start >= c.hi;
    if (beyondLow) {
        EXPECT_GT(pos(), before) << "heads back up at once";
    }
    if (beyondHigh) {
        EXPECT_LT(pos(), before) << "heads back down at once";
    }
    // The farthest start lies 1 unit outside. At 6 * 0.33 = 1.98 units a second it is well inside
    // after 3 s, so the range measured below leaves out the way back.
    game->Frames(60 * 3);  // back between the turning points
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        game->Frames(1);
        lo = std::fmin(lo, pos());
        hi = std::fmax(hi, pos());
    }
    // The board may pass a point by up to one step, 0.033 units, before it turns.
    const float step = 6.0f * 0.33f * kDt;
    EXPECT_NEAR(lo, c.lo, step + 1e-3f);
    EXPECT_NEAR(hi, c.hi, step + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Points, Turning,
                         ::testing::Values(TurnCase{"left_from_middle", 0, 0.0f, Left, -1.5f, 1.5f},
                                           TurnCase{"right_from_beyond", 0, 2.5f, Right, -1.5f, 1.5f},
                                           TurnCase{"left_from_beyond", 0, -2.5f, Left, -1.5f, 1.5f},
                                           TurnCase{"down_first", 1, 1.05f, 0, -0.45f, 1.05f},
                                           TurnCase{"below_the_low_point", 1, -1.0f, 0, -0.45f, 1.05f}),
                         [](const auto& i) { return std::string(i.param.name); });

// The bounds on y hold over ten seconds: a path that drifted inwards or outwards would leave them
// sooner or later.
TEST_F(BoardMove, CirclingKeepsTheBoardUprightAndAPauseLeavesItsPathAlone) {
    // Where a two-board circling level puts its first board.
    Place(-1.25f, 1.05f);
    board->node().localRotation = 0;
    g->StartSequence(board->MoveRotateAround(50.0f, Clockwise));
    float minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 60 * 10; ++i) {
        game->Frames(1);
        EXPECT_FLOAT_EQ(board->node().localRotation, 0.0f);
        minY = std::fmin(minY, Y());
        maxY = std::fmax(maxY, Y());
    }
    EXPECT_LT(minY, -1.0f) << "goes round below the centre";
    EXPECT_GT(maxY, 1.5f) << "and above it";
    EXPECT_GT(minY, -1.3f) << "an egg, not a spiral";
    EXPECT_LT(maxY, 1.7f);
    // Paused: nothing changes, not even the per-frame adjustments.
    const Engine::Vec3 at = board->node().localPosition;
    Engine::Time::timeScale = 0;
    // Five seconds of frames with the game's time stopped. The position is compared exactly, so
    // even a tiny correction made in a frame would be noticed.
    game->Frames(300);
    EXPECT_EQ(board->node().localPosition, at);
    Engine::Time::timeScale = 1;
    game->Frames(1);
    EXPECT_NE(board->node().localPosition, at);
}

TEST_F(BoardMove, CirclingTheOtherWayGoesTheOtherWay) {
    for (int t : {Clockwise, ErClockwise}) {
        // Starts at the top of the path, where clockwise means to the right and the other way to
        // the left, so the sign of x tells them apart.
        Place(0.0f, 1.57f);
        g->ArrangeLevelEnd(false);
        g->StartSequence(board->MoveRotateAround(50.0f, t));
        game->Frames(10);
        if (t == Clockwise) {
            EXPECT_GT(X(), 0.0f);
        } else {
            EXPECT_LT(X(), 0.0f);
        }
        // Ends this movement before the next round starts, or two of them would push the same
        // board.
        g->ArrangeLevelEnd(true);
        game->Frames(2);
    }
}

TEST_F(BoardMove, EveryMovementStopsAtTheLevelEndOrWithoutHearts) {
    for (int stopBy = 0; stopBy < 2; ++stopBy) {
        g->ArrangeLevelEnd(false);
        g->ArrangeHP(5);
        Place(0, 1.0f);
        // All four kinds run on the same board at once, so one check of its position covers them
        // together.
        std::vector<Engine::SequenceHandle> moves{
            g->StartSequence(board->MoveHorizontal(3, Right)), g->StartSequence(board->MoveReverseHorizontal(3, Right)),
            g->StartSequence(board->MoveVertical(3)), g->StartSequence(board->MoveRotateAround(50, Clockwise))};
        game->Frames(5);
        if (stopBy == 0) g->ArrangeLevelEnd(true);
        else
            g->ArrangeHP(0);
        // Taken after the stop was set but before another frame has run: the next frame must
        // already leave the board where it is.
        const Engine::Vec3 at = board->node().localPosition;
        game->Frames(1);
        EXPECT_EQ(board->node().localPosition, at);
        for (const auto& m : moves) EXPECT_TRUE(m.Done());
    }
}

}  // namespace

namespace {

TEST(BoardSetUpAgain, ALevelSetUpAgainStopsTheOldMovements) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    g.ChoiceMode(0);
    g.SetCurrentModeLevel(18);  // three boards sliding right
    g.SetRandomChoicesInPriority(0);
    g.SettingBoards(0);
    game.Frames(10);
    // Keeps the handles of the first set-up in a list of its own, to ask them again after the
    // second.
    const auto old = g.BoardMoves();
    ASSERT_EQ(old.size(), 3u);
    ASSERT_EQ(g.LevelMoveType(), 3);
    const float speed = g.LevelVelocity();
    g.SettingBoards(0);
    // No frame has run in between, so the old movements have to be stopped by SettingBoards
    // itself.
    for (const auto& h : old) EXPECT_TRUE(h.Done());
    const float x0 = g.ActiveBoards()[1]->node().localPosition->x;
    game.Frames(60);
    // 60 frames are one second, so a single movement covers speed * 0.33. An old one still running
    // beside the new one would double that.
    EXPECT_NEAR(g.ActiveBoards()[1]->node().localPosition->x - x0, speed * 0.33f, 0.02f) << "one movement per board";
}

}  // namespace
