// On the menu the topic and mode line stands under the resting ball and its
// shadow, apart from both, on every window shape the game supports, also
// after a resize; and on the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"

using TestSupport::HeadlessGame;

namespace {

struct Size {
    int width, height;
};

// Screen pixels (y up) between the line's top and the lowest point of the ball
// and its shadow; and the line's bottom.
struct Apart {
    float gap, bottom;
};

Apart Measure(HeadlessGame& _game) {
    auto& g = _game.gm();
    Engine::Node* line = g.Main_UI()->Child(Tavrino::Defines::UI_Childs::LevelText);
    auto* rt = line->GetComponent<Engine::RectTransform>();
    auto& w = _game.world();
    const float s = rt->OwnerCanvas()->ScaleFactor(w.screenWidth, w.screenHeight);
    const Engine::RectF r = rt->CanvasRect();
    const float ballLow = _game.WorldToScreen({0, g.GetBall()->node().Position().y - 0.4f}).y;
    const float shadowLow = _game.WorldToScreen({0, g.GetBall()->Shadow->Position().y - 0.11f}).y;
    return {std::min(ballLow, shadowLow) - (r.y + r.h) * s, r.y * s};
}

TEST(MenuLine, StandsApartUnderTheBallOnEveryWindowShape) {
    const Size sizes[] = {{540, 960}, {400, 900}, {720, 1560}, {1280, 720}, {1080, 1920}, {360, 800}};
    for (const Size sz : sizes) {
        TestSupport::HeadlessOptions o;
        o.width = sz.width;
        o.height = sz.height;
        HeadlessGame game(o);
        ASSERT_TRUE(game.RunUntilMenu());
        game.Frames(3);
        const Apart a = Measure(game);
        EXPECT_GT(a.gap, 0.0f) << sz.width << "x" << sz.height << ": the line runs into the ball";
        EXPECT_GE(a.bottom, 0.0f) << sz.width << "x" << sz.height << ": the line leaves the screen";
    }
}

TEST(MenuLine, MovesWithAResizeAndBackToTheTopInPlay) {
    HeadlessGame game;  // 1080x1920
    ASSERT_TRUE(game.RunUntilMenu());
    game.world().screenWidth = 400;
    game.world().screenHeight = 900;
    game.Frames(2);
    EXPECT_GT(Measure(game).gap, 0.0f);
    Engine::Node* line = game.gm().Main_UI()->Child(Tavrino::Defines::UI_Childs::LevelText);
    EXPECT_TRUE(line->Part("Plate").activeSelf()) << "the line's plate on the menu";
    game.StartRun(0, 0);
    game.Frames(2);
    EXPECT_EQ(line->localPosition->y, Tavrino::MainUI::LEVEL_TEXT_PLAY_POS.y);
    EXPECT_FALSE(line->Part("Plate").activeSelf());
}

}  // namespace
