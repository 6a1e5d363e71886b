// The sticker draw in the real game headless: grades by the roll and the
// first-Unique bonus, the duplicate ruby, the new ball that enough duplicates
// guarantee, and the draw button's price, animation and pop-ups. The roll is
// fixed through the device's tick count, which seeds the shared generator.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using namespace Tavrino;
using ReadOnlys::ToInt;
using TestSupport::HeadlessGame;
using Grade = Defines::BallType;

namespace {

struct DrawFixture {
    HeadlessGame game;
    GameManager& gm;
    GetStikerWindow& window;

    DrawFixture() : gm((game.RunUntilMenu(), game.gm())), window(*gm.Main_UI()->GetStikerWnd) {
        gm.Main_UI()->MainWnd->StikerButton();
        gm.Main_UI()->CustomWnd->GoStikerWindow();
    }

    AnsyncPlayer Wallet() { return gm.AnsyncPlayerData(); }
    // Owns, besides ball 0, every ball of a grade but the last of the table (or all of them).
    void Own(Grade _grade, bool _allButLast) {
        auto w = Wallet();
        std::vector<int> balls;
        for (const auto& b : gm.BallDatas())
            if (b.Index != 0 && b.Type == ToInt(_grade)) balls.push_back(b.Index);
        if (_allButLast) balls.pop_back();
        for (int b : balls) w.collect_Stikers->push_back(b);
        (*w.GetBallCount)[size_t(ToInt(_grade))] += int(balls.size());
    }
    int LastOfGrade(Grade _grade) {
        int last = -1;
        for (const auto& b : gm.BallDatas())
            if (b.Type == ToInt(_grade)) last = b.Index;
        return last;
    }
    // Fixes the tick count to the first one whose roll satisfies _want.
    float RollWhere(const std::function<bool(float)>& _want) {
        for (int32_t t = 1; t < 100000; ++t) {
            game.device().tickCount = t;
            const float p = window.GetPercent();
            if (_want(p)) return p;
        }
        ADD_FAILURE() << "no tick count gives such a roll";
        return 0;
    }
    // One draw with enough ice cream; closes its pop-up afterwards.
    void Draw() {
        if (Wallet().IceCream < Defines::GET_ITEM_NEED_ICECREAM) gm.AddIceCream(Defines::GET_ITEM_NEED_ICECREAM);
        window.GetItem();
        gm.Main_UI()->PopUpWnd->ClickOK();
    }
    int Ruby() { return Wallet().Ruby; }
    std::array<int32_t, 3> Counts() { return *Wallet().GetBallCount; }
    std::array<int32_t, 3> Overlaps() { return *Wallet().BallOverLapCount; }
};

bool Between(float _p, float _lo, float _hi) { return _p > _lo && _p <= _hi; }

TEST(StickerDraw, TheRollPicksTheGradeWithTheBonusUntilTheFirstUnique) {
    struct Case {
        const char* name;
        float lo, hi;
        bool ownsUnique;
        Grade grade;
    };
    // Unique up to 0.05, Rare up to 0.30; 0.05 more on both while no Unique is owned.
    const Case cases[] = {
        {"low roll", 0.0f, 0.05f, true, Grade::Unique},
        {"bonus roll without a Unique", 0.05f, 0.10f, false, Grade::Unique},
        {"bonus roll with a Unique", 0.05f, 0.10f, true, Grade::Rare},
        {"middle roll", 0.10f, 0.30f, true, Grade::Rare},
        {"shifted Rare roll without a Unique", 0.30f, 0.35f, false, Grade::Rare},
        {"shifted Rare roll with a Unique", 0.30f, 0.35f, true, Grade::Normal},
        {"high roll", 0.35f, 1.0f, false, Grade::Normal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawFixture f;
        if (c.ownsUnique) {
            auto w = f.Wallet();
            w.collect_Stikers->push_back(44);
            (*w.GetBallCount)[size_t(ToInt(Grade::Unique))] = 1;
        }
        f.gm.AddIceCream(100);
        f.RollWhere([&](float p) { return Between(p, c.lo, c.hi); });
        const auto countsBefore = f.Counts();
        const auto overlapsBefore = f.Overlaps();
        f.window.GetItem();
        EXPECT_EQ(f.Wallet().IceCream, 0);
        for (int g = 0; g < 3; ++g) {
            const int grew =
                f.Counts()[size_t(g)] - countsBefore[size_t(g)] + f.Overlaps()[size_t(g)] - overlapsBefore[size_t(g)];
            EXPECT_EQ(grew, g == ToInt(c.grade) ? 1 : 0) << "grade " << g;
        }
        const int got = f.Wallet().collect_Stikers->back();
        if (f.Counts()[size_t(ToInt(c.grade))] > countsBefore[size_t(ToInt(c.grade))]) {
            EXPECT_EQ(f.gm.BallDatas()[size_t(got)].Type, ToInt(c.grade));
            EXPECT_NE(got, 0) << "the starting ball is never drawn";
        }
    }
}

TEST(StickerDraw, ADuplicateIsOneRubyWrittenAtOnceAndTheRubyMirrorStaysPut) {
    TestSupport::TempDir saves;
    TestSupport::HeadlessOptions o;
    o.savesFrom = saves.Str();
    {
        HeadlessGame g(o);
        ASSERT_TRUE(g.RunUntilMenu());
        auto& gm = g.gm();
        gm.Main_UI()->MainWnd->StikerButton();
        gm.Main_UI()->CustomWnd->GoStikerWindow();
        auto& window = *gm.Main_UI()->GetStikerWnd;
        auto w = gm.AnsyncPlayerData();
        for (const auto& b : gm.BallDatas())
            if (b.Index != 0 && b.Type == ToInt(Grade::Normal)) w.collect_Stikers->push_back(b.Index);
        const size_t owned = w.collect_Stikers->size();
        gm.AddIceCream(250);
        ASSERT_TRUE(gm.SaveWallet());
        const int rubyMirror = Engine::Services::Get().prefs->GetInt("RubyMirror", 0);
        const int iceMirror = Engine::Services::Get().prefs->GetInt("IceCreamMirror", 0);
        for (int32_t t = 1;; ++t) {
            g.device().tickCount = t;
            if (window.GetPercent() > 0.35f) break;
        }
        window.GetItem();
        EXPECT_EQ(gm.AnsyncPlayerData().Ruby, 1);
        EXPECT_EQ(gm.AnsyncPlayerData().IceCream, 150);
        EXPECT_EQ(w.collect_Stikers->size(), owned) << "no ball was added";
        EXPECT_EQ((*w.BallOverLapCount)[0], 1);
        EXPECT_EQ(gm.Main_UI()->PopUpWnd->GetItemPopUp_Text->text, "You Already have sticker\nGet ruby + 1");
        EXPECT_TRUE(gm.Main_UI()->PopUpWnd->Img_GetItemRuby->activeSelf());
        EXPECT_EQ(Engine::Services::Get().prefs->GetInt("RubyMirror", 0), rubyMirror);
        EXPECT_EQ(Engine::Services::Get().prefs->GetInt("IceCreamMirror", 0), iceMirror - 100);
        EXPECT_EQ(gm.Main_UI()->RubyNumber->text, "x 1");
    }
    // Nothing but the files: the next start finds the ruby and the duplicate count.
    HeadlessGame again(o);
    ASSERT_TRUE(again.RunUntilMenu());
    EXPECT_EQ(again.gm().AnsyncPlayerData().Ruby, 1);
    EXPECT_EQ(again.gm().AnsyncPlayerData().IceCream, 150);
    EXPECT_EQ((*again.gm().AnsyncPlayerData().BallOverLapCount)[0], 1);
}

TEST(StickerDraw, EnoughDuplicatesOfAGradeMakeItsNextDrawANewBall) {
    struct Case {
        Grade grade;
        int threshold;
        float lo, hi;  // rolls of that grade: only with Unique balls owned is there no bonus
    };
    const Case cases[] = {
        {Grade::Unique, 1, 0.0f, 0.05f}, {Grade::Rare, 2, 0.10f, 0.35f}, {Grade::Normal, 3, 0.35f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToInt(c.grade));
        DrawFixture f;
        f.Own(c.grade, false);
        const size_t g = size_t(ToInt(c.grade));
        auto owned = f.Wallet().collect_Stikers;
        auto overlaps = f.Wallet().BallOverLapCount;
        f.RollWhere([&](float p) { return Between(p, c.lo, c.hi); });  // every draw below rolls this grade

        // One short of the threshold any ball of the grade may come: all are owned, so a duplicate.
        (*overlaps)[g] = c.threshold - 1;
        f.Draw();
        EXPECT_EQ(f.Ruby(), 1);
        EXPECT_EQ((*overlaps)[g], c.threshold);

        // At the threshold only unowned balls are candidates: the one missing ball comes and the count resets.
        const int missing = f.LastOfGrade(c.grade);
        owned->erase(std::find(owned->begin(), owned->end(), missing));
        (*f.Wallet().GetBallCount)[g] -= 1;
        f.Draw();
        EXPECT_EQ(owned->back(), missing);
        EXPECT_EQ((*overlaps)[g], 0);
        EXPECT_EQ(f.Ruby(), 1);

        // With the grade complete, the threshold only resets the count and the empty choice is a duplicate.
        (*overlaps)[g] = c.threshold;
        f.Draw();
        EXPECT_EQ((*overlaps)[g], 1);
        EXPECT_EQ(f.Ruby(), 2);
    }
}

TEST(StickerDraw, EveryBallOfAGradeCanCome) {
    // The ball is picked apart from the grade's roll, so a Normal roll (a high
    // one) still reaches the first Normal balls and a Unique roll (a low one) the last Uniques.
    DrawFixture f;
    std::vector<int> normals, uniques;
    for (const auto& b : f.gm.BallDatas()) {
        if (b.Index != 0 && b.Type == ToInt(Grade::Normal)) normals.push_back(b.Index);
        if (b.Type == ToInt(Grade::Unique)) uniques.push_back(b.Index);
    }
    auto position = [](const std::vector<int>& _list, int _ball) {
        return float(std::find(_list.begin(), _list.end(), _ball) - _list.begin()) / float(_list.size());
    };
    float firstNormal = 1, lastUnique = 0;
    auto w = f.Wallet();
    for (int32_t t = 1; t <= 150; ++t) {
        *w.collect_Stikers = {0};
        *w.GetBallCount = {1, 0, 0};
        *w.BallOverLapCount = {0, 0, 0};
        f.game.device().tickCount = t;
        f.Draw();
        const int got = w.collect_Stikers->back();
        const int grade = f.gm.BallDatas()[size_t(got)].Type;
        if (grade == ToInt(Grade::Normal)) firstNormal = std::min(firstNormal, position(normals, got));
        if (grade == ToInt(Grade::Unique)) lastUnique = std::max(lastUnique, position(uniques, got));
    }
    EXPECT_LT(firstNormal, 0.2f);
    EXPECT_GT(lastUnique, 0.8f);
}

TEST(StickerDraw, TheButtonWantsAHundredAnimatesFourSecondsAndBlocksLeaving) {
    DrawFixture f;
    MainUI& ui = *f.gm.Main_UI();
    PopUpWindow& popUp = *ui.PopUpWnd;
    f.gm.AddIceCream(99);
    f.window.OnClickPush();
    EXPECT_TRUE(f.gm.IsPopUp());
    EXPECT_EQ(popUp.Notice_Text->text, "Not enough ice-cream !");
    EXPECT_TRUE(popUp.NoticeSad->activeSelf());
    EXPECT_FALSE(f.window.PushImage->activeSelf());
    EXPECT_FALSE(f.window.isPush);
    popUp.ClickOK();  // the close button
    EXPECT_FALSE(f.gm.IsPopUp());
    EXPECT_TRUE(f.window.PushImage->activeSelf());
    EXPECT_EQ(f.Wallet().IceCream, 99) << "nothing was spent";
    EXPECT_TRUE(ui.UseStikerWindow);

    f.gm.AddIceCream(1);
    f.window.OnClickPush();
    EXPECT_TRUE(f.window.isPush);
    f.game.Frames(60);
    f.game.PressBack();  // ignored while the box shakes
    f.game.Frames(2);
    f.window.StikerWindowBackButton();
    EXPECT_TRUE(f.window.node().activeSelf());
    EXPECT_TRUE(ui.UseStikerWindow);
    EXPECT_EQ(f.Wallet().IceCream, 100) << "paid only when the box opens";
    f.window.OnClickPush();  // a second press does not start a second draw
    f.game.RunUntil([&] { return !f.window.isPush; }, 400);
    EXPECT_EQ(f.Wallet().IceCream, 0);
    EXPECT_EQ(f.window.IcecreamText->text, "x 0");
    EXPECT_TRUE(popUp.GetItemWndTr->activeSelf()) << "the result shows";
    EXPECT_EQ(f.Counts()[0] + f.Counts()[1] + f.Counts()[2] + f.Overlaps()[0] + f.Overlaps()[1] + f.Overlaps()[2], 2);

    // Back on the customisation window, the new ball is in its grid.
    f.game.PressBack();  // closes the result
    f.game.Frames(2);
    EXPECT_FALSE(f.gm.IsPopUp());
    f.game.PressBack();  // leaves the draw
    f.game.Frames(2);
    EXPECT_FALSE(ui.UseStikerWindow);
    EXPECT_FALSE(f.window.node().activeSelf());
    EXPECT_TRUE(ui.UseCustomWindow);
    const int newest = f.Wallet().collect_Stikers->back();
    Engine::Node* button = f.gm.BallDatas()[size_t(newest)].UI_Object;
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Parent(), ui.CustomWnd->Scroll[size_t(f.gm.BallDatas()[size_t(newest)].Type)]);
}

TEST(StickerDraw, ShortOfIceCreamYesLeadsToTheExchangeAndBackToTheBalls) {
    DrawFixture f;
    MainUI& ui = *f.gm.Main_UI();
    f.gm.AddIceCream(40);
    f.window.OnClickPush();
    ASSERT_TRUE(f.gm.IsPopUp());
    ui.PopUpWnd->NoticeOk();  // yes: to the exchange
    EXPECT_FALSE(f.gm.IsPopUp());
    EXPECT_FALSE(f.window.node().activeSelf());
    EXPECT_FALSE(ui.UseStikerWindow);
    EXPECT_TRUE(ui.UseIceCreamStoreWindow);
    ASSERT_NE(ui.IceCreamStoreWnd, nullptr);
    EXPECT_TRUE(ui.IceCreamStoreWnd->node().activeSelf());

    // Ice cream bought there shows on the balls' window when the exchange closes.
    f.gm.AddIceCream(300);
    f.game.PressBack();
    f.game.Frames(2);
    EXPECT_FALSE(ui.UseIceCreamStoreWindow);
    EXPECT_TRUE(ui.CustomWnd->node().activeSelf());
    EXPECT_TRUE(ui.UseCustomWindow);
    EXPECT_TRUE(ui.CustomWnd->NewIcon->activeSelf());
}

}  // namespace
