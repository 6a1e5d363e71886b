// Aiming as a child does: a flick along the line from the ball to a picture
// drops the ball through that board's hoop, on every window shape the game
// supports; the older constant sideways share (behind aim.flick_mapping)
// does not. And the dotted guide that shows the flick while the finger drags.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "field/InputManager.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "support/AssetsCopy.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"

using TestSupport::AssetsCopy;
using TestSupport::Bot;
using TestSupport::HeadlessGame;

namespace {

// Every Practice level: three boards standing still.
std::string StillThreeBoards() {
    // The header and twenty equal rows such as "1,3,0,0" are written: three boards, move type 0
    // and velocity 0 on each level. A board that drifted would leave the line worked out for the
    // flick before the ball arrived.
    std::string csv = "Level,BoardCount,MoveType,Velocity\n";
    for (int level = 1; level <= 20; ++level) csv += std::to_string(level) + ",3,0,0\n";
    return csv;
}

struct Window {
    int width, height;
};
// TheOldConstantShareOvershootsTheSideBoards picks entries 0 and 3 by index for one tall and one
// wide window, so adding or moving entries changes what it covers.
const Window kWindows[] = {{540, 960}, {400, 900}, {720, 1560}, {1280, 720}};
// The ball's rest places, the far ones included.
const float kRestX[] = {-1.9f, 0.0f, 1.3f};

// Returns null when the menu is not reached, so the caller must assert on the result before using
// it. The mapping is passed with quotes around it because the setting is a string, whereas
// aim.guide further down is passed as a bare true or false.
std::unique_ptr<HeadlessGame> StillLevel(const AssetsCopy& _assets, Window _w, const char* _mapping) {
    TestSupport::HeadlessOptions o;
    o.width = _w.width;
    o.height = _w.height;
    o.assetsRoot = _assets.Root();
    o.settings["aim.flick_mapping"] = std::string("\"") + _mapping + "\"";
    auto game = std::make_unique<HeadlessGame>(o);
    if (!game->RunUntilMenu()) return nullptr;
    game->StartRun(0, 0, 3);
    game->Frames(15);
    return game;
}

// The place is written before Init so that the reset puts the ball there, and the frames that
// follow let the reset finish before a test throws.
void RestAt(HeadlessGame& _game, float _x) {
    _game.ball().BallSetPosX = _x;  // kept: the level has not changed
    _game.ball().Init();
    _game.Frames(12);
}

class AimTest : public ::testing::Test {
protected:
    // The level table is replaced before a test builds its game, since the game reads it from this
    // copy. gtest makes a new fixture for each test, so no test sees another's files.
    void SetUp() override { assets.Put("CSVData/PracticeMode.csv", StillThreeBoards()); }
    AssetsCopy assets;
};

// One game per window serves nine throws, three rest places by three slots, which makes 36 throws
// in all. The ball is put back with RestAt once per rest place, not per slot.
TEST_F(AimTest, AFlickAlongTheLineToAPictureDropsTheBallInThatBoardsHoop) {
    for (const Window w : kWindows) {
        auto game = StillLevel(assets, w, "follow_finger");
        ASSERT_TRUE(game);
        // Without three boards the slots 0 to 2 used below would not all exist, so this stops the
        // test rather than letting later checks fail in odd ways.
        ASSERT_EQ(game->gm().ActiveBoards().size(), 3u);
        Bot bot(*game);
        for (const float rest : kRestX) {
            RestAt(*game, rest);
            for (int slot = 0; slot < 3; ++slot) {
                // The point is asked for again on each throw instead of being kept, so it fits the
                // ball and the boards as they stand at that moment.
                const auto o = bot.Try({0, bot.PointAtSlot(slot)});
                EXPECT_EQ(o.enteredSlot, slot)
                    << w.width << "x" << w.height << ", ball at " << rest << ", slot " << slot;
                EXPECT_FALSE(o.rim) << w.width << "x" << w.height << ", ball at " << rest << ", slot " << slot
                                    << ": straight through the middle of the hoop";
                // One of the three slots holds the answer, so across the loop both results are
                // seen: the answer's hoop must count as a success and either of the others as a
                // wrong word.
                if (slot == game->gm().GetAnswerIndex()) EXPECT_TRUE(o.success);
                else
                    EXPECT_TRUE(o.wrong);
            }
        }
    }
}

TEST_F(AimTest, TheOldConstantShareOvershootsTheSideBoards) {
    for (const Window w : {kWindows[0], kWindows[3]}) {
        auto game = StillLevel(assets, w, "fixed_share");
        ASSERT_TRUE(game);
        Bot bot(*game);
        // From the centre the middle board is straight above and its flick has no sideways part,
        // so a wrong share cannot spoil it. Only the side boards tell the two mappings apart.
        RestAt(*game, 0.0f);
        int scored = 0;
        // The comparison binds tighter than +=, so each throw adds 1 when it enters the slot it
        // was aimed at and 0 otherwise: miss, hit, miss gives 0 + 1 + 0 = 1.
        for (int slot = 0; slot < 3; ++slot) scored += bot.Try({0, bot.PointAtSlot(slot)}).enteredSlot == slot;
        EXPECT_EQ(scored, 1) << w.width << "x" << w.height << ": only the board straight above is met";
    }
}

TEST_F(AimTest, AnUnknownMappingStopsStartUpNamingTheKey) {
    TestSupport::HeadlessOptions o;
    o.assetsRoot = assets.Root();
    o.settings["aim.flick_mapping"] = "\"magnet\"";
    try {
        // Construction and the run to the menu both sit inside the try, so the test holds
        // whichever of them reads the setting and throws.
        HeadlessGame game(o);
        game.RunUntilMenu();
        FAIL() << "started with an unknown mapping";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("aim.flick_mapping"), std::string::npos) << e.what();
    }
}

// The guide while a finger drags the ball up and to the side, and after the lift.
struct GuideSeen {
    bool whileDragging = false;
    bool afterLift = false;
};

GuideSeen DragAndLift(HeadlessGame& _game) {
    GuideSeen seen;
    const Engine::Vec2 from = _game.WorldToScreen(_game.ball().node().Position().xy());
    // Both offsets are shares of the height, so the drag keeps its 2:5 slope on every window
    // shape.
    const float h = float(_game.world().screenHeight);
    _game.PointerDown(from);
    _game.Frames(1);
    for (int i = 1; i <= 4; ++i) {
        _game.PointerMove({from.x + 0.02f * h * float(i), from.y + 0.05f * h * float(i)});
        _game.Frames(1);
        // One frame with the guide is enough to set this, and it is not cleared again. Where a
        // case expects no guide, all four frames must therefore be without it.
        seen.whileDragging = seen.whileDragging || _game.gm().GetInputManager()->AimGuideShown();
    }
    _game.PointerUp({from.x + 0.08f * h, from.y + 0.2f * h});
    _game.Frames(2);
    seen.afterLift = _game.gm().GetInputManager()->AimGuideShown();
    return seen;
}

TEST(AimGuide, ShowsWhileDraggingAndGoesOnRelease) {
    // The guide needs both a mode that allows it and the setting: mode 2 hides it with the setting
    // on, and mode 0 hides it with the setting off.
    struct Case {
        int mode;
        bool guideSetting;
        bool shown;
    } cases[] = {{0, true, true}, {1, true, true}, {2, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        TestSupport::HeadlessOptions o;
        o.width = 540;
        o.height = 960;
        o.settings["aim.guide"] = c.guideSetting ? "true" : "false";
        HeadlessGame game(o);
        ASSERT_TRUE(game.RunUntilMenu());
        game.StartRun(c.mode, 0, 2);
        game.Frames(15);
        const GuideSeen seen = DragAndLift(game);
        EXPECT_EQ(seen.whileDragging, c.shown) << "mode " << c.mode << ", setting " << c.guideSetting;
        EXPECT_FALSE(seen.afterLift) << "mode " << c.mode;
        // Checked in all four cases, so hiding the guide must not stop the throw itself.
        EXPECT_TRUE(game.ball().bShooting) << "the drag still throws";
    }
}

TEST(AimGuide, ItsDotsLieOnTheFlickLineAboveTheBall) {
    TestSupport::HeadlessOptions o;
    o.width = 540;
    o.height = 960;
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(0, 0, 2);
    game.Frames(15);
    const Engine::Vec2 ball = game.ball().node().Position().xy();
    const Engine::Vec2 from = game.WorldToScreen(ball);
    game.PointerDown(from);
    game.Frames(1);
    // The offset of 60 across and 80 up gives the 60 / 80 = 0.75 that each dot's own slope is
    // compared with below.
    game.PointerMove({from.x + 60, from.y + 80});  // 3:4, well short of a throw
    game.Frames(1);
    ASSERT_TRUE(game.gm().GetInputManager()->AimGuideShown());
    // Stays null when no root has the name, which the assertion after the loop catches. The
    // pointer does not own the node, so it is good only while the game keeps the guide.
    Engine::Node* dots = nullptr;
    for (const auto& root : Engine::World::Current().Roots())
        if (root->name == "AimGuide") dots = root.get();
    ASSERT_TRUE(dots);
    // With no dots the loop below would check nothing and pass.
    ASSERT_GE(dots->ChildCount(), 4);
    for (int i = 0; i < dots->ChildCount(); ++i) {
        // Measured from where the ball lay before the press, so the dots are tied to its rest
        // place and not to the finger.
        const Engine::Vec2 d = dots->GetChild(i)->Position().xy() - ball;
        EXPECT_GT(d.y, 0.4f) << "dot " << i << " clear of the ball";
        EXPECT_NEAR(d.x / d.y, 0.75f, 0.01f) << "dot " << i;
        EXPECT_LT(d.Length(), 3.5f) << "a short guide";
    }
    // Lifting without having dragged far enough for a throw must hide the guide as well.
    game.PointerUp({from.x + 60, from.y + 80});
    game.Frames(2);
    EXPECT_FALSE(game.gm().GetInputManager()->AimGuideShown());
}

}  // namespace
