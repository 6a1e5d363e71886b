// What a child sees on the field: a wrong basket marks the board it went
// through and lights up the right one until the level ends; the ball and its
// shadow stay out of sight under a full-screen window; the field and the
// interface fit the screen however the window is sized.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ModeWindow.h"

using Tavrino::Board;
using Tavrino::GameManager;
using TestSupport::Bot;
using TestSupport::HeadlessGame;

namespace {

enum : int { Practice = 0, Challenge = 1 };
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30};

Board* SlotBoard(GameManager& _g, int _slot) {
    for (Board* b : _g.ActiveBoards())
        if (b->BoardIndex == _slot) return b;
    return nullptr;
}

bool Shown(Engine::Node* _n) { return _n && _n->activeInHierarchy(); }

struct WrongCase {
    const char* name;
    int mode;
    int level;  // a quiz: the run's first quiz
    bool quiz;
};

class WrongBasket : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongBasket, MarksTheWrongBoardAndLightsTheRightOneUntilTheLevelEnds) {
    const WrongCase c = GetParam();
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(c.mode, 0, c.level, [&](GameManager& _g) {
        if (c.quiz) _g.SetCurrentModeLevel(_g.GetQuizLevel1());
        else
            _g.ArrangeQuizMode(true);  // the level itself, not a quiz in front of it
    });
    auto& g = game.gm();
    ASSERT_EQ(g.IsQuizMode(), c.quiz);
    game.Frames(15);
    Bot bot(game);
    const int hp = g.HP();
    const std::string line = g.Main_UI()->LevelText->text;
    const auto o = bot.FindAndThrow([](const auto& _o) { return _o.wrong && !_o.success; }, kWaits);
    ASSERT_TRUE(o.has_value());
    Board* wrong = SlotBoard(g, o->enteredSlot);
    Board* right = SlotBoard(g, g.GetAnswerIndex());
    ASSERT_TRUE(wrong && right && wrong != right);
    EXPECT_TRUE(Shown(wrong->WrongMark()));
    EXPECT_FALSE(Shown(wrong->AnswerGlow()));
    EXPECT_TRUE(Shown(right->AnswerGlow()));
    EXPECT_FALSE(Shown(right->WrongMark()));
    // The rules and timing of the level are those of any wrong basket.
    if (c.quiz) {
        EXPECT_EQ(g.HP(), hp);
    } else {
        EXPECT_EQ(g.HP(), hp - 1);
        game.Frames(60);
        EXPECT_EQ(g.Main_UI()->LevelText->text, line) << "the level goes on with the same boards";
        EXPECT_TRUE(Shown(wrong->WrongMark()));
        EXPECT_TRUE(Shown(right->AnswerGlow()));
        ASSERT_TRUE(bot.FindAndThrow([](const auto& _o) { return _o.success; }, kWaits).has_value());
    }
    // The next level's boards come without marks.
    ASSERT_TRUE(
        game.RunUntil([&] { return g.Main_UI()->LevelText->text != line || (c.quiz && !g.IsQuizMode()); }, 600));
    game.Frames(2);
    for (Board* b : g.ActiveBoards()) {
        EXPECT_FALSE(Shown(b->WrongMark())) << "slot " << b->BoardIndex;
        EXPECT_FALSE(Shown(b->AnswerGlow())) << "slot " << b->BoardIndex;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, WrongBasket,
                         ::testing::Values(WrongCase{"TwoStillBoards", Practice, 2, false},
                                           WrongCase{"Quiz", Challenge, -1, true}),
                         [](const auto& _info) { return std::string(_info.param.name); });

TEST(FieldCover, BallAndShadowHideUnderTheModeWindowAndComeBackAfter) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    game.Frames(20);
    auto& ball = game.ball();
    Engine::Node* picture = ball.node().Find("Sprite");
    ASSERT_TRUE(Shown(picture));
    ASSERT_TRUE(Shown(ball.Shadow));
    game.gm().Main_UI()->MainWnd->ModeButton();
    game.Frames(2);
    EXPECT_FALSE(Shown(picture));
    EXPECT_FALSE(Shown(ball.Shadow));
    game.gm().Main_UI()->ModeWnd->ModeWindowBackButton();
    game.Frames(2);
    EXPECT_TRUE(Shown(picture));
    EXPECT_TRUE(Shown(ball.Shadow));
}

struct ScreenCase {
    const char* name;
    int width, height;
};

class ScreenFit : public ::testing::TestWithParam<ScreenCase> {};

// Resized while a level runs: every part of the heads-up display stays on the
// screen and the field keeps the ball's flight and the rows of boards in view.
TEST_P(ScreenFit, InterfaceAndFieldFitAfterAResize) {
    const ScreenCase c = GetParam();
    HeadlessGame game;  // starts at 1080x1920
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(Practice, 0, 10);
    game.Frames(5);
    game.world().screenWidth = c.width;
    game.world().screenHeight = c.height;
    game.Frames(2);
    auto& g = game.gm();
    auto* canvas = g.Main_UI_Node()->GetComponent<Engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const Engine::Vec2 size = canvas->Size(c.width, c.height);
    for (const char* part : {"Sound", "Ruby", "Icecream", "Helth", "QrestionTextShadow", "LevelTextShadow",
                             "RubyNunber", "IcecreamNumber", "Pause", "Back"}) {
        Engine::Node* n = g.Main_UI_Node()->Find(part);
        ASSERT_NE(n, nullptr);
        auto* rect = n->GetComponent<Engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        const Engine::Vec2 centre = rect->CanvasCenter(), half = rect->Size() * 0.5f;
        EXPECT_GE(centre.x - half.x, -0.5f) << n->name;
        EXPECT_LE(centre.x + half.x, size.x + 0.5f) << n->name;
        EXPECT_GE(centre.y - half.y, -0.5f) << n->name;
        EXPECT_LE(centre.y + half.y, size.y + 0.5f) << n->name;
    }
    const Engine::RectF view = g.MainCamera()->WorldRect();
    EXPECT_GE(view.w, 9.0f - 0.01f) << "the whole loop of a sliding row is in view";
    EXPECT_GE(view.h, 10.66f) << "the ball's rest and the top of its flight";
    const Engine::RectF px = g.MainCamera()->FieldPixels();
    EXPECT_LE(px.w / px.h, 0.5625f + 0.001f) << "a wide screen gets side bands";
}

// A lost heart bursts to twice its size: the last one stays inside the screen.
TEST_P(ScreenFit, ABurstingLastHeartStaysOnTheScreen) {
    const ScreenCase c = GetParam();
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(Practice, 0, 0);
    game.world().screenWidth = c.width;
    game.world().screenHeight = c.height;
    game.Frames(2);
    auto& g = game.gm();
    g.ArrangeHP(4);
    g.Main_UI()->HeartBoomStart(4);
    game.Frames(20);  // past the 0.2 s before it swells
    auto* rect = g.Main_UI()->Heart[4]->GetComponent<Engine::RectTransform>();
    ASSERT_NE(rect, nullptr);
    ASSERT_FLOAT_EQ(g.Main_UI()->Heart[4]->localScale->x, 2.0f);
    const Engine::Vec2 size = g.Main_UI_Node()->GetComponent<Engine::Canvas>()->Size(c.width, c.height);
    const float right = rect->CanvasCenter().x + rect->Size().x;  // half the size, doubled
    const float top = rect->CanvasCenter().y + rect->Size().y;
    EXPECT_LE(right, size.x + 0.5f);
    EXPECT_LE(top, size.y + 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFit,
                         ::testing::Values(ScreenCase{"Narrow400x900", 400, 900}, ScreenCase{"Tall720x1560", 720, 1560},
                                           ScreenCase{"Landscape1280x720", 1280, 720},
                                           ScreenCase{"Phone540x960", 540, 960}),
                         [](const auto& _info) { return std::string(_info.param.name); });

}  // namespace
