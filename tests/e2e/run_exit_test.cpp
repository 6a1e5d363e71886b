// Leaving a run from the quit question at every moment of the level flow, aimed
// by the bot: a miss or a wrong basket still falling, the winning ball of an
// ordinary or of the last level falling, a quiz level, a quiz level's fade.
// Each comes back to the menu at once with the run reset, no result, nothing
// heard at the menu, and the next run starts clean.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/Audio.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using Tavrino::GameManager;
using TestSupport::Bot;
using TestSupport::Flick;
using TestSupport::HeadlessGame;
using TestSupport::ThrowOutcome;

namespace {

enum : int { Practice = 0, Challenge = 1 };
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

class RunExit : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
        ui = g->Main_UI();
        pop = ui->PopUpWnd;
        bot = std::make_unique<Bot>(*game);
    }

    void Start(int _mode, int _level = 0) {
        game->StartRun(_mode, 0, _level);
        game->Frames(15);  // the ball's fade-in
    }
    void StartQuiz() {
        game->StartRun(Challenge, 0, 0, [](GameManager& _g) { _g.SetCurrentModeLevel(_g.GetQuizLevel1()); });
        ASSERT_TRUE(g->IsQuizMode());
        game->Frames(15);
    }
    // Throws a flick whose trial met _want, and stops watching it once _until holds.
    void ThrowUntil(const std::function<bool(const ThrowOutcome&)>& _want, const std::function<bool()>& _until) {
        const auto flick = bot->Find(_want, kWaits);
        ASSERT_TRUE(flick.has_value()) << "no flick found after " << bot->trials << " trials";
        game->Frames(flick->waitFrames);
        game->Flick(flick->dirX);
        ASSERT_TRUE(game->RunUntil(_until, 600));
    }
    bool Falling() const { return g->GetBall()->bShooting && !g->GetBall()->isTrowing; }
    // The quit question from the HUD's back button, and its "yes".
    void Leave() {
        ui->BackButtonClick();
        ASSERT_TRUE(pop->GameQuitWndTr->activeSelf()) << "the quit question opens";
        ASSERT_TRUE(pop->GameQuitWndTr->Find("InGameMessage")->activeSelf()) << "with the in-game message";
        pop->GameQuitWndTr->Find("Yes")->GetComponent<Engine::Button>()->Click();
    }
    bool MenuUp() const { return ui->MainWnd->node().activeSelf(); }
    bool ResultShown() const { return pop->ResultWndTr->activeSelf() || pop->ResultFailedWndTr->activeSelf(); }
    Tavrino::SoundManager& Sound() const { return *g->GetSoundManager(); }
    void Silence() {
        auto& s = Sound();
        for (auto* src : {s.Question_AudioSrc, s.Effect_AudioSrc1, s.Effect_AudioSrc2, s.Effect_AudioSrc3})
            src->SetClip(nullptr);
    }
    bool Heard() const {
        auto& s = Sound();
        for (auto* src : {s.Question_AudioSrc, s.Effect_AudioSrc1, s.Effect_AudioSrc2, s.Effect_AudioSrc3})
            if (src->Clip()) return true;
        return false;
    }

    // Back at the menu within a few frames, the run reset, and it stays so.
    void ExpectBackAtMenu() {
        EXPECT_TRUE(game->RunUntil([&] { return MenuUp(); }, 5)) << "the menu comes back at once";
        Silence();
        for (int f = 0; f < 180; ++f) {
            game->Frames(1);
            if (ResultShown() || Heard() || !MenuUp()) break;
        }
        EXPECT_TRUE(MenuUp());
        EXPECT_FALSE(ResultShown()) << "no result after leaving";
        EXPECT_FALSE(g->IsPopUp());
        EXPECT_FALSE(Heard()) << "nothing is heard at the menu";
        EXPECT_EQ(g->HP(), 0) << "the hearts the quit took, and no heart lost after it";
        EXPECT_EQ(g->WrongCount(), 0);
        EXPECT_EQ(g->CurrentModeLevel(), 0);
        EXPECT_EQ(g->GetIce_Count(), 0);
        EXPECT_TRUE(g->ActiveBoards().empty()) << "no next level is set up";
        EXPECT_FALSE(g->IsPlayGame());
        EXPECT_FALSE(g->IsPlayControl());
        EXPECT_FALSE(g->IsBackMenu());
        EXPECT_FALSE(g->IsQuizMode());
        EXPECT_FALSE(g->GetBall()->bShooting);
        EXPECT_EQ(g->GetBall()->node().Position().y, -3.5f) << "the ball is at rest";
        EXPECT_EQ(game->device().quitCalls, 0);
    }
    // The next run starts clean, and leaving it returns to the menu again.
    void ExpectNextRunClean() {
        Start(Practice);
        EXPECT_EQ(g->HP(), 5);
        EXPECT_EQ(g->WrongCount(), 0);
        EXPECT_FALSE(g->IsQuizMode());
        EXPECT_EQ(ui->LevelText->text, "LEVEL ( 1 / 20 )");
        EXPECT_TRUE(g->IsPlayControl());
        Leave();
        EXPECT_TRUE(game->RunUntil([&] { return MenuUp(); }, 5));
        EXPECT_EQ(game->device().quitCalls, 0) << "the second run's quit question leaves the run, not the game";
    }

    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    Tavrino::MainUI* ui = nullptr;
    Tavrino::PopUpWindow* pop = nullptr;
    std::unique_ptr<Bot> bot;
};

TEST_F(RunExit, AMissStillFalling) {
    Start(Practice);
    ThrowUntil([](const ThrowOutcome& o) { return o.ended && !o.success && !o.wrong && o.enteredSlot < 0; },
               [&] { return Falling(); });
    game->Frames(3);
    ASSERT_TRUE(Falling());
    Leave();
    ExpectBackAtMenu();
    ExpectNextRunClean();
}

TEST_F(RunExit, AWrongBasketStillFalling) {
    Start(Practice, 2);  // two still boards
    ThrowUntil([](const ThrowOutcome& o) { return o.wrong; }, [&] { return g->IsWrong(); });
    ASSERT_TRUE(Falling());
    Leave();
    ExpectBackAtMenu();
    ExpectNextRunClean();
}

TEST_F(RunExit, TheWinningBallOfAnOrdinaryLevelFalling) {
    Start(Practice);
    ThrowUntil([](const ThrowOutcome& o) { return o.success; }, [&] { return g->IsSuccess(); });
    game->Frames(1);  // the level is counted; the flow waits for the drop
    ASSERT_TRUE(Falling());
    ASSERT_EQ(g->CurrentModeLevel(), 1);
    Leave();
    ExpectBackAtMenu();
    ExpectNextRunClean();
}

TEST_F(RunExit, TheWinningBallOfTheLastLevelFalling) {
    Start(Practice, 19);
    ThrowUntil([](const ThrowOutcome& o) { return o.success; }, [&] { return g->IsSuccess(); });
    game->Frames(1);  // the result waits for the drop
    ASSERT_TRUE(Falling());
    ASSERT_EQ(g->CurrentModeLevel(), 20);
    Leave();
    ExpectBackAtMenu();
    ExpectNextRunClean();
}

TEST_F(RunExit, AQuizLevelBeforeAnyThrow) {
    StartQuiz();
    Leave();
    ExpectBackAtMenu();
    ExpectNextRunClean();
}

TEST_F(RunExit, AQuizLevelsFadeTakesNoThrowAndLeavesCleanly) {
    StartQuiz();
    ThrowUntil([](const ThrowOutcome& o) { return o.ended; }, [&] { return g->IsDropEnd(); });
    game->Frames(1);
    EXPECT_FALSE(g->IsPlayControl()) << "the quiz is decided by its first throw";
    game->Frames(15);  // the ball fades in at rest while the boards fade out
    ASSERT_TRUE(g->IsQuizMode());
    const int hp = g->HP();
    game->Flick(0);
    game->Frames(5);
    EXPECT_FALSE(g->GetBall()->bShooting) << "no throw during the fade";
    EXPECT_EQ(g->HP(), hp);
    Leave();
    ExpectBackAtMenu();
    ExpectNextRunClean();
}

}  // namespace
