// The ball customisation window in the real game headless: what a fresh
// player sees, the grid's rows and order, the tabs, choosing a ball with a
// real tap, scrolling with a drag, the way to the sticker draw and back, and
// the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Background.h"
#include "platform/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"

using namespace Tavrino;
using ReadOnlys::ToInt;
using TestSupport::HeadlessGame;

namespace {

// Holds one running game and the shortcuts the tests share. Balls and ice cream are given before
// Open, so that the window is filled with them when it appears, and buttons are looked up after
// it.
struct WindowFixture {
    explicit WindowFixture(TestSupport::HeadlessOptions _o = {}) : game(_o) { game.RunUntilMenu(); }
    HeadlessGame game;
    GameManager& gm() { return game.gm(); }
    MainUI& ui() { return *gm().Main_UI(); }
    CustomizeWindow& window() { return *ui().CustomWnd; }
    // Calls the main window's button handler directly, then runs one frame so that the opened
    // window is up to date before anything is read or tapped.
    void Open() {
        ui().MainWnd->StikerButton();
        game.Frames(1);
    }
    // Gives the player the balls, in this order, as draws would.
    void Give(const std::vector<int>& _balls) {
        // The copy shares its lists with the live wallet, so the pushes below change what the
        // player owns. The list and the count for the ball's grade are raised together.
        auto w = gm().AnsyncPlayerData();
        for (int b : _balls) {
            w.collect_Stikers->push_back(b);
            (*w.GetBallCount)[size_t(gm().BallDatas()[size_t(b)].Type)] += 1;
        }
        // Saving here lets the balls outlive a restart, which the test with two games in one
        // folder depends on.
        gm().SaveWallet();
    }
    // Takes balls in table order and leaves out ball 0, which the player already owns. When a
    // grade has fewer than _count balls, the result is simply shorter.
    std::vector<int> OfGrade(int _grade, int _count) {
        std::vector<int> out;
        for (const auto& b : gm().BallDatas())
            if (b.Index != 0 && b.Type == _grade && int(out.size()) < _count) out.push_back(b.Index);
        return out;
    }
    // Pointer calls take screen pixels while CanvasCenter answers in canvas units, so the centre
    // is multiplied by the canvas scale. At a scale of 0.5, a centre of (540, 400) becomes (270,
    // 200).
    Engine::Vec2 ScreenCentre(Engine::Node& _n) {
        const Engine::Vec2 c = _n.GetComponent<Engine::RectTransform>()->CanvasCenter();
        const float s = ui().node().GetComponent<Engine::Canvas>()->ScaleFactor(game.world().screenWidth,
                                                                                game.world().screenHeight);
        return {c.x * s, c.y * s};
    }
    void Tap(Engine::Node& _n) { game.Tap(&_n); }
    Engine::Node* ButtonOf(int _ball) { return gm().BallDatas()[size_t(_ball)].UI_Object; }
};

TEST(CustomizeWindow, AFreshPlayerSeesTheStartingBallAloneAndTheBackKeyLeaves) {
    WindowFixture f;
    f.Open();
    CustomizeWindow& w = f.window();
    EXPECT_TRUE(w.node().activeSelf());
    EXPECT_TRUE(f.ui().UseCustomWindow);
    EXPECT_FALSE(f.ui().MainWnd->node().activeSelf());
    EXPECT_EQ(w.NormalText->text, "1 / 70");
    EXPECT_EQ(w.RareText->text, "0 / 40");
    EXPECT_EQ(w.UniqueText->text, "0 / 44");
    EXPECT_EQ(w.ChoiceScroll, 0);
    EXPECT_TRUE(w.NormalText->node().activeSelf());
    EXPECT_FALSE(w.RareText->node().activeSelf());
    ASSERT_EQ(w.NormalBalls.size(), 1u);
    EXPECT_EQ(w.NormalBalls[0].Index, 0);
    EXPECT_TRUE(w.RareBalls.empty() && w.UniqueBalls.empty());
    // The mark is a child of the grid that holds the ball in use, so it scrolls with it. The local
    // positions compared next mean the same place only because both share that parent.
    EXPECT_EQ(w.ChoiceImage->Parent(), w.Scroll[0]);
    EXPECT_EQ(w.ChoiceImage->localPosition, f.ButtonOf(0)->localPosition);
    EXPECT_FALSE(w.NewIcon->activeSelf()) << "no ice cream for a draw";

    f.game.PressBack();
    f.game.Frames(2);
    EXPECT_FALSE(w.node().activeSelf());
    EXPECT_FALSE(f.ui().UseCustomWindow);
    EXPECT_TRUE(f.ui().MainWnd->node().activeSelf());
    EXPECT_FALSE(f.gm().IsPopUp()) << "the back key closed the window, it did not ask to quit";
}

TEST(CustomizeWindow, GridsGrowByRowsAndTheNewestBallSitsTopLeft) {
    struct Case {
        int balls;
        float extra;
    };
    const float row = Defines::UI_BALL_INTERVAL_SIZE_Y;
    // Past nine balls the grid grows by n / 3 - 2 rows in whole numbers: 10 and 11 balls give 3 -
    // 2 = 1, 12 give 2, 15 give 3 and 40 give 13 - 2 = 11. The step comes when a row of three is
    // filled, not when the next one is begun. 40 is also every Rare ball there is.
    const Case cases[] = {{1, 0}, {9, 0}, {10, row}, {11, row}, {12, 2 * row}, {15, 3 * row}, {40, 11 * row}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balls);
        // Balls are only ever added, so each case starts a new game to get an exact count.
        WindowFixture f;
        const auto rares = f.OfGrade(ToInt(Defines::BallType::Rare), c.balls);
        f.Give(rares);
        f.Open();
        CustomizeWindow& w = f.window();
        // The ball in use is still the Normal starting ball, so the Rare tab has to be chosen by
        // hand.
        w.ChoiceBallKind(1);
        auto* grid = w.Scroll[1]->GetComponent<Engine::RectTransform>();
        EXPECT_FLOAT_EQ(grid->Size().y, Defines::BASE_CUSTOM_WND_SCROLL_SIZE_Y + c.extra);
        // The newest ball at the top left, then leftwards-to-right and down in reverse order of getting them.
        const Engine::Vec3 newest = f.ButtonOf(rares.back())->localPosition;
        // The three columns stand at minus one interval, 0 and plus one interval. Positions count
        // from the grid's centre with y upwards, so the top row's centre lies half the grid's
        // height up, less half a row.
        EXPECT_NEAR(newest.x, -Defines::UI_BALL_INTERVAL_SIZE_X, 0.01);
        EXPECT_NEAR(newest.y, (Defines::BASE_CUSTOM_WND_SCROLL_SIZE_Y + c.extra) * 0.5f - row * 0.5f, 0.01);
        if (c.balls >= 2) {
            const Engine::Vec3 next = f.ButtonOf(rares[rares.size() - 2])->localPosition;
            EXPECT_NEAR(next.x, 0, 0.01);
            EXPECT_NEAR(next.y, newest.y, 0.01);
        }
        if (c.balls >= 4) {
            // Three balls fill the top row, so the fourth newest is the first to stand one row
            // lower.
            EXPECT_NEAR(f.ButtonOf(rares[rares.size() - 4])->localPosition->y, newest.y - row, 0.01);
        }
        // The top row sits at the top of the view.
        const Engine::RectF view = w.Scroll[1]->Parent()->GetComponent<Engine::RectTransform>()->CanvasRect();
        const Engine::RectF cell = f.ButtonOf(rares.back())->GetComponent<Engine::RectTransform>()->CanvasRect();
        // A cell is 280 high and centred in its row, so half of what the row has left over stays
        // between the top edge of the view and that of the cell.
        EXPECT_NEAR(view.y + view.h - (cell.y + cell.h), (row - 280) * 0.5f, 0.5);
    }
}

TEST(CustomizeWindow, OpensOnTheTabOfTheBallInUseThenOnTheLastChosenTab) {
    WindowFixture f;
    f.Give({44, 12, 3});
    f.gm().ChoiceCustom(44);
    f.Open();
    CustomizeWindow& w = f.window();
    EXPECT_EQ(w.ChoiceScroll, 2);
    // The grid's parent is the view and the view's parent is the scroll area; it is the whole
    // scroll area that is switched on and off with its tab.
    EXPECT_TRUE(w.Scroll[2]->Parent()->Parent()->activeSelf());
    EXPECT_FALSE(w.Scroll[0]->Parent()->Parent()->activeSelf());
    // The button pictures come in pairs, 2 * tab for an unselected tab and 2 * tab + 1 for the
    // selected one: Unique is tab 2, so 5 here, and 4 once Rare is chosen.
    EXPECT_EQ(w.UniqueButtonImage->sprite, w.ButtonSprites[5]);
    EXPECT_EQ(w.NormalButtonImage->sprite, w.ButtonSprites[0]);
    EXPECT_EQ(w.ChoiceImage->Parent(), w.Scroll[2]);

    f.Tap(*w.RareButton);
    EXPECT_EQ(w.ChoiceScroll, 1);
    EXPECT_TRUE(w.RareText->node().activeSelf());
    EXPECT_FALSE(w.UniqueText->node().activeSelf());
    EXPECT_EQ(w.RareButtonImage->sprite, w.ButtonSprites[3]);
    EXPECT_EQ(w.UniqueButtonImage->sprite, w.ButtonSprites[4]);

    f.game.PressBack();
    f.game.Frames(2);
    EXPECT_EQ(f.gm().SyncPlayerData()->current_CustomBall, 44) << "leaving applies the ball in use again";
    EXPECT_EQ(f.gm().BackGround()->BG_Image->sprite->name, "Ball_44");
    f.Open();
    EXPECT_EQ(w.ChoiceScroll, 1) << "the tab chosen last";
    EXPECT_EQ(w.ChoiceImage->Parent(), w.Scroll[2]) << "the mark stays with the ball in use";
}

TEST(CustomizeWindow, TappingABallPutsItOnTheFieldAndItStaysAfterARestart) {
    TestSupport::TempDir saves;
    TestSupport::HeadlessOptions o;
    o.savesFrom = saves.Str();
    {
        WindowFixture f(o);
        f.Give({5, 12, 139});
        f.Open();
        CustomizeWindow& w = f.window();
        // The window opens on the Normal tab, so the Unique grid must be brought up before ball
        // 139 can be tapped.
        f.Tap(*w.UniqueButton);
        ASSERT_EQ(w.ChoiceScroll, 2);
        f.Tap(*f.ButtonOf(139));
        EXPECT_FALSE(w.node().activeSelf()) << "a pick closes the window";
        EXPECT_FALSE(f.ui().UseCustomWindow);
        EXPECT_EQ(f.gm().SyncPlayerData()->current_CustomBall, 139);
        EXPECT_EQ(f.gm().BallNode()->Find("Sprite")->GetComponent<Engine::SpriteRenderer>()->sprite->name.rfind(
                      "Ball_139_0_", 0),
                  0u);
        EXPECT_EQ(f.gm().BackGround()->BG_Image->sprite->name, "Ball_139");
        // The choice is written when the game quits; without this the second game would not find
        // it.
        f.gm().GameQuit();
    }
    WindowFixture again(o);
    // The second game wears the ball before its window has been opened, so the choice comes from
    // the save and not from the window.
    EXPECT_EQ(again.gm().SyncPlayerData()->current_CustomBall, 139);
    EXPECT_EQ(again.gm().BackGround()->BG_Image->sprite->name, "Ball_139");
    again.Open();
    EXPECT_EQ(again.window().ChoiceScroll, 2);
    EXPECT_EQ(again.window().ChoiceImage->localPosition, again.ButtonOf(139)->localPosition);
}

TEST(CustomizeWindow, ADragScrollsTheGridAndChoosesNothing) {
    WindowFixture f;
    f.Give(f.OfGrade(ToInt(Defines::BallType::Normal), 20));  // 21 balls: 7 rows, the grid 5 rows taller than the view
    f.Open();
    CustomizeWindow& w = f.window();
    auto* scroll = w.Scroll[0]->Parent()->Parent()->GetComponent<Engine::ScrollRect>();
    // With the starting ball there are 21, and 21 / 3 - 2 = 5 rows of overflow. A normalized
    // position of 1 is the top of the grid and 0 its end.
    ASSERT_NEAR(scroll->Overflow(), 5 * Defines::UI_BALL_INTERVAL_SIZE_Y, 0.01);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 1);

    // NormalBalls is in the order the balls were got, the reverse of the grid, so its last entry
    // is the ball at the top left.
    Engine::Node& first = *f.ButtonOf(w.NormalBalls.back().Index);
    const Engine::Vec2 from = f.ScreenCentre(first);
    f.game.PointerDown(from);
    f.game.Frames(1);
    // Ten moves of 25, each with its own frame, add up to the 250 that the grid is expected to
    // have travelled. The release is at the same height as the last move, so it adds nothing.
    for (int i = 1; i <= 10; ++i) {
        f.game.PointerMove({from.x, from.y + 25.0f * float(i)});
        f.game.Frames(1);
    }
    f.game.PointerUp({from.x, from.y + 250});
    f.game.Frames(2);
    EXPECT_TRUE(w.node().activeSelf()) << "a drag over a ball does not pick it";
    EXPECT_EQ(f.gm().SyncPlayerData()->current_CustomBall, 0);
    EXPECT_LT(scroll->NormalizedPosition(), 1);
    EXPECT_NEAR(w.Scroll[0]->localPosition->y, 250, 1) << "the grid followed the finger";

    // Far past the end it stops at the last row.
    f.game.PointerDown({540, 400});
    f.game.Frames(1);
    f.game.PointerMove({540, 1900});
    f.game.Frames(1);
    f.game.PointerUp({540, 1900});
    f.game.Frames(1);
    EXPECT_FLOAT_EQ(scroll->NormalizedPosition(), 0);
    // A ball shown after scrolling can be picked; one scrolled out of the view cannot.
    f.Tap(first);
    EXPECT_TRUE(w.node().activeSelf()) << "the top ball is hidden above the view";
    // Entry 0 is the starting ball. Counted from the newest, entry 1 of 21 is at place 19, and 19
    // / 3 = 6 is the seventh and last row.
    const int bottom = w.NormalBalls[1].Index;  // the second ball got, in the last row
    f.Tap(*f.ButtonOf(bottom));
    EXPECT_FALSE(w.node().activeSelf());
    EXPECT_EQ(f.gm().SyncPlayerData()->current_CustomBall, bottom);
}

TEST(CustomizeWindow, TheStickerDrawOpensOverItAndReturnsToIt) {
    WindowFixture f;
    // The ice cream is added before the window opens, so that the icon is already right when it is
    // checked.
    f.gm().AddIceCream(100);
    f.Open();
    CustomizeWindow& w = f.window();
    EXPECT_TRUE(w.NewIcon->activeSelf()) << "enough for a draw";
    f.Tap(*w.node().Find("StikerButton"));
    GetStikerWindow& draw = *f.ui().GetStikerWnd;
    EXPECT_TRUE(draw.node().activeSelf());
    EXPECT_TRUE(w.node().activeSelf()) << "it stays underneath";
    // Although both windows are visible, only the flag of the upper one is set. The back key
    // follows this order: the first press closes the draw and sets UseCustomWindow again, and the
    // second returns to the main window.
    EXPECT_FALSE(f.ui().UseCustomWindow);
    EXPECT_TRUE(f.ui().UseStikerWindow);
    EXPECT_EQ(draw.IcecreamText->text, "x 100");
    // Nothing of the window underneath takes a tap: its back button is covered.
    f.Tap(*w.node().Find("BackButton"));
    EXPECT_TRUE(f.ui().UseStikerWindow);

    f.game.PressBack();
    f.game.Frames(2);
    EXPECT_FALSE(draw.node().activeSelf());
    EXPECT_FALSE(f.ui().UseStikerWindow);
    EXPECT_TRUE(f.ui().UseCustomWindow);
    f.game.PressBack();
    f.game.Frames(2);
    EXPECT_FALSE(w.node().activeSelf());
    EXPECT_TRUE(f.ui().MainWnd->node().activeSelf());
}

}  // namespace
