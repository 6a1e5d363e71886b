// Frames drawn over what the last frame left (only the changed rectangles)
// must equal the same frames drawn whole from nothing: the real game headless
// on the menu with its colour cycle, a pop-up opening, and a level whose
// boards circle while the ball flies.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderPass.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"

namespace {

using TestSupport::HeadlessGame;

// Reads the frame as drawn, then draws the same world again whole and counts
// the pixels that differ. Pictures stay loaded at the scale they are held at
// (that depends on how large they were drawn before, not on the frame).
long long DifferingPixels(HeadlessGame& _game) {
    Engine::Renderer& r = *_game.app().renderer();
    Engine::PixelBuffer kept, scratch;
    EXPECT_TRUE(r.ReadPixels(&kept));
    r.Invalidate();
    _game.app().pass()->Draw(_game.world());
    EXPECT_TRUE(r.ReadPixels(&scratch));
    EXPECT_EQ(r.RedrawnPixels(), (long long)scratch.width * scratch.height);
    long long differ = 0;
    for (size_t i = 0; i < kept.pixels.size(); ++i) differ += kept.pixels[i] != scratch.pixels[i];
    return differ;
}

class FrameCache : public ::testing::Test {
protected:
    // Frames until the next checkpoint; counts the frames that were partly redrawn.
    void Frames(int _n) {
        const long long full = 540LL * 960;
        for (int i = 0; i < _n; ++i) {
            game.app().RunFrame();
            const long long redrawn = game.app().renderer()->RedrawnPixels();
            if (redrawn > 0 && redrawn < full) ++partial;
            if (redrawn == 0) ++unchanged;
            if (game.app().renderer()->UnderCopiesUsed() > 0) ++fromKept;
        }
    }
    static TestSupport::HeadlessOptions Options() {
        TestSupport::HeadlessOptions o;
        o.width = 540;
        o.height = 960;
        o.render = true;
        return o;
    }
    HeadlessGame game{Options()};
    int partial = 0, unchanged = 0, fromKept = 0;
};

TEST_F(FrameCache, MenuAndPopUpFramesEqualFramesDrawnWhole) {
    ASSERT_TRUE(game.RunUntilMenu());
    for (int check = 0; check < 4; ++check) {
        Frames(37);
        EXPECT_EQ(DifferingPixels(game), 0) << "menu, check " << check;
    }
    // The back key opens the quit window over the menu, and closes it again.
    game.PressBack();
    for (int check = 0; check < 3; ++check) {
        Frames(check == 0 ? 1 : 20);
        EXPECT_EQ(DifferingPixels(game), 0) << "quit window, check " << check;
    }
    game.PressBack();
    Frames(30);
    EXPECT_EQ(DifferingPixels(game), 0) << "back on the menu";
    EXPECT_GT(partial, 50) << "the menu's colour cycle redraws only its button";
    EXPECT_GT(fromKept, 50) << "the pixels under the colour-cycling line are kept and copied back";
}

// The first-game offer over the menu: its panel hides part of the gift's
// pulsing glow and the colour-cycling line shows beside it. Only what shows
// around the panel is drawn, and the frames still equal frames drawn whole.
TEST(FrameCacheOffer, AGlowHalfUnderAWindowEqualsFramesDrawnWhole) {
    TestSupport::HeadlessOptions o;
    o.width = 540;
    o.height = 960;
    o.render = true;
    o.offerTutorial = true;
    HeadlessGame game{o};
    ASSERT_TRUE(game.RunUntilMenu());
    ASSERT_TRUE(game.gm().IsPopUp()) << "the offer is open";
    game.Frames(120);  // it has come up
    Engine::Renderer& r = *game.app().renderer();
    long long redrawn = 0;
    for (int check = 0; check < 5; ++check) {
        for (int i = 0; i < 23; ++i) {
            game.app().RunFrame();
            redrawn += r.RedrawnPixels();
        }
        EXPECT_EQ(DifferingPixels(game), 0) << "check " << check;
    }
    // The glow's square and the line's, less the part under the panel.
    EXPECT_LT(redrawn / (5 * 23), 24000);
}

TEST_F(FrameCache, MovingBoardLevelFramesEqualFramesDrawnWhole) {
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(2, 0, 5);
    Frames(2);
    auto& g = game.gm();
    for (size_t i = 0; i < g.ActiveBoards().size(); ++i) {
        const float a = float(i) * 60.0f * Engine::kDeg2Rad;
        auto* b = g.ActiveBoards()[i];
        b->node().localPosition = {1.77f * std::cos(a), -0.2f + 1.77f * std::sin(a), 0};
        g.ArrangeBoardMove(b->MoveRotateAround(50.0f, 4));
    }
    for (int check = 0; check < 8; ++check) {
        if (check % 3 == 0) game.Flick(0.1f * float(check - 4));
        Frames(11);
        EXPECT_EQ(DifferingPixels(game), 0) << "level, check " << check;
    }
    EXPECT_GT(partial, 40);
}

TEST_F(FrameCache, AStillScreenIsNeitherDrawnNorPresented) {
    ASSERT_TRUE(game.RunUntilMenu());
    Frames(10);
    game.StopEverythingButDrawing();
    Frames(120);
    unchanged = 0;
    Frames(30);
    EXPECT_EQ(unchanged, 30);
}

// Game time stands still under the pause window and the quit question: once
// they are open and at rest, nothing on the screen moves, so nothing is drawn.
TEST_F(FrameCache, PauseWindowAndQuitQuestionInALevelDrawNothing) {
    ASSERT_TRUE(game.RunUntilMenu());
    EXPECT_EQ(game.world().SecondsUntilChange(0.1), 0) << "the menu animates";
    game.StartRun(0, 0);
    Frames(120);
    auto& g = game.gm();
    ASSERT_TRUE(g.Main_UI());
    g.Main_UI()->PauseButton();
    ASSERT_TRUE(g.IsPopUp());
    Frames(90);  // the window opens
    unchanged = 0;
    Frames(120);
    EXPECT_EQ(unchanged, 120) << "pause window";
    EXPECT_EQ(DifferingPixels(game), 0);
    EXPECT_EQ(game.world().SecondsUntilChange(0.1), 0.1) << "pause window";
    game.PressBack();  // closes it
    Frames(60);
    ASSERT_FALSE(g.IsPopUp());
    game.PressBack();  // the quit question
    Frames(90);
    ASSERT_TRUE(g.IsPopUp());
    unchanged = 0;
    Frames(120);
    EXPECT_EQ(unchanged, 120) << "quit question";
    EXPECT_EQ(DifferingPixels(game), 0);
    // Nothing is due either: the desktop host waits for input, looking at
    // what sequences wait for ten times a second.
    EXPECT_EQ(game.world().SecondsUntilChange(0.1), 0.1) << "quit question";
}

}  // namespace
