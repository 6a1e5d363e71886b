// Whole runs through the screens, headless, aimed by the bot: the menu's play
// button, levels, the result window, the way back to the menu and the mode
// window; runs lost by hearts and runs left from the quit question.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ModeWindow.h"
#include "ui/PopUpWindow.h"

using Tavrino::GameManager;
using TestSupport::Bot;
using TestSupport::HeadlessGame;
using TestSupport::ThrowOutcome;

namespace {

// The values double as indexes: Success[] of a topic, ModeButtonTr[] of the mode window and the
// stored current_Mode are all read with them, so the numbers must stay in step with those.
enum : int { Practice = 0, Challenge = 1, Hard = 2 };
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

// Expects a node that exists and carries a Text; a Find that misses would be dereferenced here.
std::string TextOf(Engine::Node* _n) { return _n->GetComponent<Engine::Text>()->text; }

// Starts a headless game of its own for each test and brings it to the menu. Tests then drive it
// by taps and by the bot's throws, and read the outcome from the windows and the save data. The
// raw pointers belong to the game and are fetched once, after the menu is up.
class Run : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with the
        // pointers below still null.
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
        ui = g->Main_UI();
        pop = ui->PopUpWnd;
        bot = std::make_unique<Bot>(*game);
    }

    void Tap(Engine::Node* _node) { game->Tap(_node); }
    void PressPlay() {
        Tap(ui->MainWnd->node().Find("PlayButton"));
        game->Frames(15);  // the ball's fade-in
    }
    // Lets the bot look for a flick whose outcome satisfies _want, trying the waits of kWaits, and
    // throws it. Finding none is a non-fatal failure and gives a default outcome, so the caller
    // goes on; loops have to check for the failure themselves.
    ThrowOutcome Aim(const std::function<bool(const ThrowOutcome&)>& _want) {
        auto o = bot->FindAndThrow(_want, kWaits);
        EXPECT_TRUE(o.has_value()) << "no flick found after " << bot->trials << " trials";
        return o.value_or(ThrowOutcome{});
    }
    // Counts either ending, won or lost, so waiting loops stop on both.
    bool ResultShown() const { return pop->ResultWndTr->activeSelf() || pop->ResultFailedWndTr->activeSelf(); }
    // Scores until the result window opens; returns the levels scored.
    int ScoreToTheEnd(int _limit = 30) {
        int scored = 0;
        // Stops on the result window, on the limit, or on a failure already recorded in this test.
        // Without the last check, a flick that can't be found would be searched for again up to
        // _limit times. An earlier failed EXPECT also ends it, with 0 levels scored.
        while (!ResultShown() && scored < _limit && !::testing::Test::HasFailure()) {
            Aim([](const ThrowOutcome& o) { return o.success; });
            ++scored;
            // Either the next level gives control back or the last basket opens the result,
            // whichever comes first within 400 frames.
            game->RunUntil([&] { return g->IsPlayControl() || ResultShown(); }, 400);
            // The same pause as after the play button, needed only when another ball will be
            // thrown.
            if (!ResultShown()) game->Frames(15);
        }
        return scored;
    }
    bool MenuUp() const { return ui->MainWnd->node().activeSelf(); }

    // Declared before the bot, so it is destroyed after it: the bot was built on a reference to
    // this game.
    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    Tavrino::MainUI* ui = nullptr;
    Tavrino::PopUpWindow* pop = nullptr;
    std::unique_ptr<Bot> bot;
};

TEST_F(Run, APerfectPracticeRunEndsWithPerfectAndTheModeWindowShowsTheRate) {
    g->ChoiceTopic(0);
    g->ChoiceMode(Practice);
    PressPlay();
    ASSERT_TRUE(g->IsPlayGame()) << "the play button starts the run";
    EXPECT_FALSE(MenuUp());
    EXPECT_EQ(ui->LevelText->text, "LEVEL ( 1 / 20 )");
    // One label serves both screens: during a run it stands at 730 with the level count, on the
    // menu at -870 with the mode's name, as checked further down.
    EXPECT_EQ(ui->LevelTextShadow->node().localPosition->y, 730.0f);

    const auto wallet = game->dataDir().Path() / "Ansync_Player.bin";
    ASSERT_TRUE(std::filesystem::exists(wallet));
    g->AddIceCream(123456);  // a change only a wallet write at the end of the run can show

    // Twenty baskets without a miss. The default limit of 30 leaves room, so a run that failed to
    // end at 20 would show as a larger count.
    EXPECT_EQ(ScoreToTheEnd(), 20);
    ASSERT_TRUE(pop->ResultWndTr->activeSelf());
    EXPECT_FALSE(g->IsPlayGame());
    EXPECT_EQ(pop->Result_Text->text, "Perfect!");
    EXPECT_EQ(TextOf(pop->ResultWndTr->Find("Rate")), "100%");
    EXPECT_EQ(TextOf(pop->ResultWndTr->Find("IceCream")), "+" + std::to_string(g->GetIce_Count()));
    EXPECT_EQ(TextOf(pop->ResultWndTr->Find("Bonus")), "+0") << "practice pays no bonus";
    EXPECT_EQ(g->SyncPlayerData()->list_TopicSuccess[0].Success[Practice], 100);
    {
        // Reads a copy of the wallet file through a separate save folder, so the check sees what
        // is on disk and leaves the running game's own files alone.
        TestSupport::SaveFolder reader;
        std::filesystem::copy_file(wallet, reader.Ansync());
        Tavrino::AnsyncPlayer saved;
        reader.Manager().GetPlayerData(saved);
        // The balance in memory grows as icons land, while the file already holds the whole sum.
        // Adding the part still in flight makes the comparison independent of how many have
        // landed.
        EXPECT_EQ(saved.IceCream, g->AnsyncPlayerData().IceCream + g->IceCreamInFlight())
            << "the wallet is saved before the result shows, with the last basket's ice cream still flying";
    }

    Tap(pop->ResultWndTr->Find("OK"));
    EXPECT_FALSE(g->IsPopUp());
    EXPECT_TRUE(MenuUp());
    EXPECT_EQ(g->CurrentModeLevel(), 0);
    EXPECT_EQ(ui->QrestionText->text, "");
    EXPECT_EQ(ui->LevelTextShadow->node().localPosition->y, -870.0f);
    EXPECT_NE(ui->LevelText->text->find("Practice Mode"), std::string::npos);

    Tap(ui->MainWnd->node().Find("ModeButton"));
    auto* mode = ui->ModeWnd;
    ASSERT_TRUE(mode->node().activeSelf());
    EXPECT_TRUE(ui->UseModeWindow);
    EXPECT_FALSE(MenuUp());
    EXPECT_EQ(mode->topicText->text, g->Topics()[0].Name);
    // The rate just stored for the first topic shows under Practice, while Challenge, not played
    // here, stays at 0.
    EXPECT_EQ(mode->successText[0]->text, "Success rate :  100 %");
    EXPECT_EQ(mode->successText[1]->text, "Success rate :  0 %");
    // The arrow marks the chosen mode by taking its button's height, 6 units lower.
    EXPECT_EQ(mode->arrowTr->localPosition->y, mode->ModeButtonTr[0]->localPosition->y - 6.0f);

    // One tap does three things: stores the mode, closes the window and brings back the menu with
    // the new name on the label.
    Tap(mode->ModeButtonTr[Hard]);
    EXPECT_EQ(g->SyncPlayerData()->current_Mode, Hard);
    EXPECT_FALSE(mode->node().activeSelf());
    EXPECT_FALSE(ui->UseModeWindow);
    EXPECT_TRUE(MenuUp());
    EXPECT_NE(ui->LevelText->text->find("Hard Mode"), std::string::npos);
}

TEST_F(Run, ARunLostByHeartsShowsTheFailureWindowAndStoresNoRate) {
    // A rate other than the 5% this run reaches, so storing the lost run's rate would be noticed
    // at the end.
    g->SyncPlayerData()->list_TopicSuccess[0].Success[Practice] = 45;
    PressPlay();
    Aim([](const ThrowOutcome& o) { return o.success; });
    game->RunUntil([&] { return g->IsPlayControl(); }, 400);
    game->Frames(15);
    // Five misses at most, ending early once the result opens. The wanted throw is neither a
    // success nor a wrong basket, so only hearts are spent.
    for (int i = 0; i < 5 && !ResultShown(); ++i) {
        Aim([](const ThrowOutcome& o) { return !o.success && !o.wrong; });
        game->Frames(1);
    }
    game->RunUntil([&] { return ResultShown(); }, 200);
    ASSERT_TRUE(pop->ResultFailedWndTr->activeSelf());
    EXPECT_FALSE(pop->ResultWndTr->activeSelf());
    EXPECT_EQ(TextOf(pop->ResultFailedWndTr->Find("Rate")), "5%") << "one level of twenty won";
    EXPECT_EQ(TextOf(pop->ResultFailedWndTr->Find("Bonus")), "+0");
    EXPECT_EQ(g->SyncPlayerData()->list_TopicSuccess[0].Success[Practice], 45);
    game->Frames(40);  // the last burst ends
    for (auto* h : ui->Heart) EXPECT_FALSE(h->activeSelf());

    pop->ClickOK();
    game->Frames(2);
    EXPECT_TRUE(MenuUp());
    for (auto* h : ui->Heart) EXPECT_TRUE(h->activeSelf()) << "the hearts come back for the next run";
}

TEST_F(Run, LeavingFromTheQuitQuestionTakesTheRunsIceCreamBackAndShowsNoResult) {
    const int start = g->AnsyncPlayerData().IceCream;
    PressPlay();
    for (int level = 0; level < 2; ++level) {
        Aim([](const ThrowOutcome& o) { return o.success; });
        game->RunUntil([&] { return g->IsPlayControl(); }, 400);
        game->Frames(15);
    }
    const int earned = g->GetIce_Count();
    ASSERT_GT(earned, 0);
    // Icons must land before the wallet is read; until then it holds less than start + earned.
    ASSERT_TRUE(game->RunUntilIconsLanded());
    const int wallet = g->AnsyncPlayerData().IceCream;

    Tap(ui->Child(Tavrino::ReadOnlys::Defines::UI_Childs::Back));
    ASSERT_TRUE(pop->GameQuitWndTr->activeSelf());
    EXPECT_TRUE(pop->GameQuitWndTr->Find("InGameMessage")->activeSelf()) << "the in-game message";
    // The quit question stops game time, and answering it has to start it again.
    EXPECT_EQ(Engine::Time::timeScale, 0.0f);
    Tap(pop->GameQuitWndTr->Find("Yes"));  // yes
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    game->RunUntil([&] { return MenuUp(); }, 60);
    EXPECT_TRUE(MenuUp());
    EXPECT_EQ(wallet, start + earned) << "the baskets paid into the wallet";
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, start) << "and leaving took it back";
    EXPECT_EQ(ui->IceCreamNumber->text, "x " + std::to_string(start));
    EXPECT_FALSE(g->IsPlayGame());
    EXPECT_FALSE(g->IsBackMenu());
    // Another 60 frames on the menu, so a result window that opened late would still be caught.
    game->Frames(60);
    EXPECT_FALSE(ResultShown());
    EXPECT_FALSE(g->IsPopUp());
    // "Yes" leaves the run, not the application.
    EXPECT_EQ(game->device().quitCalls, 0);
}

// The texts are compared exactly as the result window shows them, with the percent sign and the
// leading plus.
struct BonusCase {
    int mode;
    int wrong;  // wrong baskets before the last level
    const char* rate;
    const char* bonus;
};
// Joins the game fixture with gtest's parameters, so every row plays in a fresh game.
class Bonus : public Run, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(Bonus, TheWonRunPaysItsBonusByWrongBaskets) {
    const auto c = GetParam();
    const int start = g->AnsyncPlayerData().IceCream;
    // Starts at level index 19, the last of twenty, with the wrong baskets already counted, so a
    // single basket decides the run.
    game->StartRun(c.mode, 0, 19, [&](GameManager& _g) { _g.ArrangeWrongCount(c.wrong); });
    game->Frames(15);
    ScoreToTheEnd(4);
    ASSERT_TRUE(pop->ResultWndTr->activeSelf());
    EXPECT_EQ(TextOf(pop->ResultWndTr->Find("Rate")), c.rate);
    EXPECT_EQ(TextOf(pop->ResultWndTr->Find("Bonus")), c.bonus);
    // The flag is expected only when there is something to pay; "+0" must leave it unset.
    EXPECT_EQ(pop->isWaitBounus, std::string(c.bonus) != "+0");
    ASSERT_TRUE(game->RunUntilIconsLanded());
    // Drops the plus sign: "+10" gives 10.
    const int bonus = std::stoi(std::string(c.bonus).substr(1));
    // The run's own count doesn't include the bonus, so the wallet has to grow by both.
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, start + g->GetIce_Count() + bonus)
        << "the bonus is paid on top of the run";
}

// Each wrong basket in these rows costs 5 points of the rate: 8 give 60%, 13 give 35%. Challenge
// with 8 and 9 covers the step from the smallest bonus listed to none.
INSTANTIATE_TEST_SUITE_P(Modes, Bonus,
                         ::testing::Values(BonusCase{Challenge, 0, "100%", "+10"}, BonusCase{Challenge, 8, "60%", "+1"},
                                           BonusCase{Challenge, 9, "55%", "+0"}, BonusCase{Hard, 0, "100%", "+20"},
                                           BonusCase{Hard, 8, "60%", "+11"}, BonusCase{Hard, 13, "35%", "+4"},
                                           BonusCase{Practice, 0, "100%", "+0"}));

}  // namespace
