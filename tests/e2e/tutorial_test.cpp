// The first-game guide, end to end in the real game headless and aimed by the
// bot: the offer at start-up, every step from the menu to the reward, the
// relaxed rules while it runs, declining it, and which wallets get the offer.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/files/Prefs.h"
#include "platform/net/FakeTimeServer.h"
#include "platform/ui/Ui.h"
#include "saves/WordRecord.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"
#include "ui/TutorialWindow.h"

using Tavrino::Defines;
using Tavrino::GameManager;
using Tavrino::ReadOnlys::ToInt;
using TestSupport::HeadlessGame;
using TestSupport::ThrowOutcome;

namespace {

// Plays the guided first game with real taps and with throws that a bot searches for, and follows
// the guide's counter, its texts and the saved wallet. The fixture keeps one save folder over
// several starts, so a test can quit, restart and see whether the offer returns. Some tests walk
// through the steps, while others set ProgressCount by hand and call SetTutorial to begin at a
// later one. The waits below are what the bot may try in its search for a flick. Further tests
// write a wallet beforehand or delay the time server's answer.
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

// Gives nullptr if the menu is never reached, so callers check for that first. The two extra
// frames let the offer come up before anyone looks for it.
std::unique_ptr<HeadlessGame> FirstStart(const std::string& _folder = "") {
    TestSupport::HeadlessOptions o;
    o.offerTutorial = true;
    o.savesFrom = _folder;
    auto game = std::make_unique<HeadlessGame>(o);
    if (!game->RunUntilMenu()) return nullptr;
    game->Frames(2);
    return game;
}

void Tap(HeadlessGame& _game, Engine::Node* _node) { _game.Tap(_node); }

// The text is compared too, because the reward at the end of the tutorial comes in the same notice
// window.
bool QuestionShown(GameManager& _g) {
    auto* pop = _g.Main_UI()->PopUpWnd;
    return pop->NoticeWndTr->activeSelf() && pop->Notice_Text->text == Defines::TUTORIAL_QUESTION_EN;
}

// Start is called by the tests and not by a SetUp, and Restart calls it again on the same folder.
// After a restart g, ui, pop and wnd lead into the new game, so copies of the old ones must not be
// kept.
class Tutorial : public ::testing::Test {
protected:
    void Start() {
        game = FirstStart(folder.Str());
        ASSERT_NE(game, nullptr);
        g = &game->gm();
        ui = g->Main_UI();
        pop = ui->PopUpWnd;
        wnd = ui->TutorialWnd;
        ASSERT_NE(wnd, nullptr);
        bot = std::make_unique<TestSupport::Bot>(*game);
    }
    void Restart() {
        // The bot was built on the game and has to go before it. The folder stays, which is how
        // the next game finds the saved wallet.
        bot.reset();
        game.reset();
        Start();
    }
    // Rows count from 0 while the counter is one ahead in the steps that a tap brings: Row(0) is
    // on screen at count 1, and Row(11) at count 12.
    std::string Row(int _k) const { return *(*g->GetTutorialData()->En)[size_t(_k)]; }
    std::string Text() const { return wnd->InfoText->text; }
    // Taps the overlay, anywhere.
    void TapOverlay() { Tap(*game, &wnd->node()); }
    // Frames until the count reaches _count and its text is fully shown.
    bool ShownStep(int _count, int _limit = 600) {
        // The count alone is not enough, because the text fades in after it: its alpha must have
        // reached 1 as well. Gives false when the limit of frames runs out.
        return game->RunUntil(
            [&] { return wnd->ProgressCount == _count && !Text().empty() && wnd->InfoText->color->a == 1.0f; }, _limit);
    }
    // Looks for a flick whose outcome satisfies _want and throws it. When none is found the
    // failure is recorded and a default outcome returned, so the calling test runs on.
    ThrowOutcome Aim(const std::function<bool(const ThrowOutcome&)>& _want) {
        auto o = bot->FindAndThrow(_want, kWaits);
        EXPECT_TRUE(o.has_value()) << "no flick found after " << bot->trials << " trials";
        game->Frames(2);
        return o.value_or(ThrowOutcome{});
    }
    // One entry for each button under the menu, in the order of its nodes; the play button comes
    // first, and the tutorial test relies on that.
    std::vector<bool> MenuButtons() const {
        std::vector<Engine::Button*> buttons;
        ui->MainWnd->node().GetComponentsInChildren<Engine::Button>(buttons, true);
        std::vector<bool> on;
        for (auto* b : buttons) on.push_back(b->interactable);
        return on;
    }

    // Comes before the game and the bot, so that it is destroyed after them, and it keeps the
    // saves from one Start to the next.
    TestSupport::TempDir folder;
    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    Tavrino::MainUI* ui = nullptr;
    Tavrino::PopUpWindow* pop = nullptr;
    Tavrino::TutorialWindow* wnd = nullptr;
    std::unique_ptr<TestSupport::Bot> bot;
};

TEST_F(Tutorial, ANewPlayerIsTakenThroughEveryStepToTheRewardAndItNeverReturns) {
    Start();
    ASSERT_TRUE(QuestionShown(*g)) << "a first start asks";
    EXPECT_TRUE(pop->NoticeHappy->activeSelf());
    EXPECT_TRUE(g->IsTutorialGame());
    Tap(*game, pop->NoticeWndTr->Find("OK"));  // OK
    EXPECT_FALSE(g->IsPopUp());
    ASSERT_TRUE(wnd->node().activeSelf());
    EXPECT_EQ(Text(), Defines::TUTORIAL_WELCOME_EN);
    for (bool on : MenuButtons()) EXPECT_FALSE(on) << "the menu is locked";

    // The menu, one element a tap.
    for (int k = 0; k <= 6; ++k) {
        // Each tap moves the guide on by one: in the round with k = 0 the count goes to 1 and
        // Row(0) appears, in the last one it goes to 7 with Row(6).
        TapOverlay();
        ASSERT_TRUE(ShownStep(k + 1)) << "step " << k;
        EXPECT_EQ(Text(), Row(k));
        static constexpr const char* kPointedAt[7] = {"ModeButton", "TopicButton",         "StikerButton", "GiftButton",
                                                      "RubyPlate",  "IceCreamStoreButton", "PlayButton"};
        Engine::Node* target = ui->MainWnd->node().Find(kPointedAt[k]);
        ASSERT_TRUE(wnd->PointAni->activeSelf());
        // The first six targets share one offset; the play button, at k = 6, has its own.
        const Engine::Vec2 off =
            k < 6 ? Tavrino::TutorialWindow::MENU_POINTER_OFFSET : Tavrino::TutorialWindow::PLAY_POINTER_OFFSET;
        EXPECT_EQ(wnd->PointAni->localPosition->xy().x, target->localPosition->x + off.x);
        EXPECT_EQ(wnd->PointAni->localPosition->xy().y, target->localPosition->y + off.y);
        // For six steps the panel catches every touch, so a tap anywhere goes on. At the play
        // button it must let touches through, or the button beneath could not be pressed.
        EXPECT_EQ(wnd->Panel_Image->raycastTarget, k < 6);
    }
    const auto buttons = MenuButtons();
    EXPECT_TRUE(buttons.front()) << "only the play button works";
    for (size_t i = 1; i < buttons.size(); ++i) EXPECT_FALSE(buttons[i]);
    // A tap on a locked button must open nothing, even though the panel no longer stands in its
    // way.
    Tap(*game, ui->MainWnd->node().Find("ModeButton"));
    EXPECT_FALSE(ui->UseModeWindow);

    // The throw.
    Tap(*game, ui->MainWnd->node().Find("PlayButton"));
    ASSERT_TRUE(g->IsPlayGame());
    // No tap on the overlay here: starting the run is what brings the guide to the throwing step.
    EXPECT_EQ(wnd->ProgressCount, ToInt(Defines::Tutorial::Control));
    EXPECT_EQ(Text(), Row(7));
    EXPECT_TRUE(wnd->InfoAni->activeSelf());
    EXPECT_FALSE(wnd->PointAni->activeSelf());
    EXPECT_EQ(wnd->InfoText->node().GetComponent<Engine::RectTransform>()->anchoredPosition->y, 100.0f);
    game->Frames(15);
    {
        // The demo's hand starts with its fingertip on the real ball, whatever
        // the window; a child who copies it (press there, flick up) throws.
        const auto hand = Engine::ComputeUiFrame(wnd->InfoAni->Part("Hand"));
        auto& w = game->world();
        // The hand is laid out in canvas units and the ball is projected to the screen; this
        // factor brings both into pixels.
        const float s = wnd->InfoAni->GetComponent<Engine::RectTransform>()->OwnerCanvas()->ScaleFactor(w.screenWidth,
                                                                                                        w.screenHeight);
        const Engine::Vec2 tip = hand.ToCanvas(Tavrino::TutorialWindow::DEMO_FINGERTIP) * s;
        const Engine::Vec2 ball = game->WorldToScreen(g->GetBall()->node().Position().xy());
        // The ball's radius in pixels, measured between its centre and a point 0.4 world units to
        // the right. Only x is used, so the 0 given for y does not matter.
        const float radius = game->WorldToScreen({g->GetBall()->node().Position().x + 0.4f, 0}).x - ball.x;
        EXPECT_LT((tip - ball).Length(), 0.5f * radius) << "the fingertip presses the ball";
        // The flick is tried in a copy of the game. The guide in this game therefore stays at the
        // throwing step, and the miss that is checked next is still its first throw.
        const auto copied = TestSupport::InCopy<bool>([&] {
            game->PointerDown(tip);
            game->Frames(1);
            // Straight up by 0.31 of the screen's height, for example 310 pixels on a screen 1000
            // high; x stays at the fingertip.
            game->PointerMove({tip.x, tip.y + 0.31f * float(w.screenHeight)});
            game->Frames(1);
            game->PointerUp({tip.x, tip.y + 0.31f * float(w.screenHeight)});
            return game->RunUntil([&] { return g->IsSuccess(); }, 300);
        });
        EXPECT_TRUE(copied.value_or(false)) << "the flick copied from the demo scores";
        // Over a few flicks the hand also goes once towards the side, not only up.
        const auto sideways = TestSupport::InCopy<float>([&] {
            // Keeps the largest sideways distance seen over 300 frames. On a screen 1000 pixels
            // wide it has to pass 50, which a hand that only goes up would not do.
            float most = 0;
            for (int f = 0; f < 300; ++f) {
                game->Frames(1);
                const Engine::Vec2 now = Engine::ComputeUiFrame(wnd->InfoAni->Part("Hand"))
                                             .ToCanvas(Tavrino::TutorialWindow::DEMO_FINGERTIP) *
                                         s;
                most = std::max(most, std::fabs(now.x - tip.x));
            }
            return most;
        });
        EXPECT_GT(sideways.value_or(0.0f), 0.05f * float(w.screenWidth)) << "the demo flicks towards a side once";
    }
    // Remembered so that the throws below can show that neither a miss nor the first basket brings
    // a new word.
    const std::string answer = g->AnswerData().Word;
    // A plain miss: the throw is over and touched neither the right basket nor a wrong one.
    const auto miss = Aim([](const ThrowOutcome& o) { return o.ended && !o.success && !o.wrong; });
    EXPECT_EQ(miss.hpAfter, 5) << "a miss costs no heart while the throw is taught";
    EXPECT_EQ(g->AnswerData().Word, answer) << "the same boards stay";

    // Right baskets until a clean one has been made in burning mode.
    Aim([](const ThrowOutcome& o) { return o.success; });
    // The first basket can lead to either of two states: the guide has already reached the burning
    // step, or it still shows Row(8). The expected text below follows whichever came.
    ASSERT_TRUE(game->RunUntil(
        [&] { return wnd->ProgressCount >= ToInt(Defines::Tutorial::Burrning) || Text() == Row(8); }, 200));
    EXPECT_FALSE(wnd->InfoAni->activeSelf());
    EXPECT_EQ(Text(), wnd->ProgressCount == ToInt(Defines::Tutorial::Burrning) ? Row(9) : Row(8));
    EXPECT_EQ(g->AnswerData().Word, answer) << "no new set-up after the first basket";
    EXPECT_EQ(g->CurrentModeLevel(), 0);
    // One basket may not be enough, so up to eight are thrown. Each round waits until the player
    // has control and the ball is at rest, then asks for a basket that does not touch the rim. A
    // failed check ends the loop early, so the bot does not go on searching in vain.
    for (int tries = 0; wnd->ProgressCount < ToInt(Defines::Tutorial::HP) && tries < 8 && !HasFailure(); ++tries) {
        game->RunUntil([&] { return g->IsPlayControl() && !g->GetBall()->bShooting; }, 200);
        game->Frames(5);
        Aim([](const ThrowOutcome& o) { return o.success && !o.rim; });
        game->RunUntil([&] { return wnd->ProgressCount >= ToInt(Defines::Tutorial::HP); }, 120);
    }
    ASSERT_EQ(wnd->ProgressCount, ToInt(Defines::Tutorial::HP)) << "a clean basket in burning mode counts the level";
    EXPECT_EQ(g->Words().Stats(g->Topics()[0].Name, answer).asked, 0)
        << "the guided level teaches the throw, not the word";
    EXPECT_EQ(Text(), Row(10));
    // The level was still 0 after the first basket; it goes up only with the clean one that ends
    // this part of the guide.
    EXPECT_EQ(g->CurrentModeLevel(), 1);
    EXPECT_TRUE(wnd->Panel_Image->raycastTarget);
    TapOverlay();
    ASSERT_TRUE(game->RunUntil([&] { return Text().empty(); }, 400)) << "its text goes after the tap";

    // The hearts.
    ASSERT_TRUE(game->RunUntil([&] { return g->IsPlayControl() && !g->GetBall()->bShooting; }, 400));
    game->Frames(5);
    // A wrong basket is accepted here as well as a miss, because either one ends the throw without
    // success. The hearts go from 5 to 4.
    const auto lost = Aim([](const ThrowOutcome& o) { return o.ended && !o.success; });
    EXPECT_EQ(lost.hpAfter, 4) << "the first miss with all hearts costs one";
    ASSERT_TRUE(ShownStep(12));
    EXPECT_EQ(Text(), Row(11));
    ASSERT_TRUE(wnd->PointAni->activeSelf());
    // Index 4 is the fifth and last heart, the one this throw has just cost.
    const Engine::Vec2 heart = Engine::ComputeUiFrame(*ui->Heart[4]).pivotPoint;
    const Engine::Vec2 pointer = Engine::ComputeUiFrame(*wnd->PointAni).pivotPoint;
    // Beside the fifth heart, pulled in just enough to stay on the screen.
    EXPECT_NEAR(pointer.y, heart.y - 50, 0.5f);
    EXPECT_LE(pointer.x, heart.x + 50);
    EXPECT_GT(pointer.x, heart.x - 60);
    EXPECT_LE(pointer.x + 75, Engine::ComputeUiFrame(wnd->node()).size.x);
    game->RunUntil([&] { return g->IsPlayControl() && !g->GetBall()->bShooting; }, 400);
    game->Frames(5);
    // The same kind of throw once more: the hearts must stay at 4, since in this step only the
    // first loss counts.
    const auto again = Aim([](const ThrowOutcome& o) { return o.ended && !o.success; });
    EXPECT_EQ(again.hpAfter, 4) << "further misses cost nothing";

    // The end and the reward.
    const int before = g->AnsyncPlayerData().IceCream;
    TapOverlay();
    ASSERT_TRUE(ShownStep(13));
    EXPECT_EQ(Text(), Row(12));
    EXPECT_TRUE(wnd->isEnd);
    // The gift is pending from the last step until the notice opens, and is false again once the
    // notice is up.
    EXPECT_TRUE(g->IsTutorialGift());
    ASSERT_TRUE(game->RunUntil([&] { return pop->NoticeWndTr->activeSelf(); }, 200));
    EXPECT_EQ(pop->Notice_Text->text, Defines::TUTORIAL_REWARD_EN);
    EXPECT_FALSE(wnd->node().activeSelf());
    EXPECT_FALSE(g->IsTutorialGift());
    Tap(*game, pop->NoticeWndTr->Find("OK"));
    // Set when the notice is answered, not when the steps are done: a player who quits before that
    // gets the offer again.
    EXPECT_TRUE(g->AnsyncPlayerData().playTutorial);
    EXPECT_EQ(game->IconsInFlight(), 10) << "ten icons of ten";
    // The reward travels with the icons, so the balance is read only after they have landed.
    ASSERT_TRUE(game->RunUntilIconsLanded());
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, before + 100);

    // The old game is closed before a new one opens the same folder. g, ui, pop and wnd still
    // belong to the old game, so everything below goes through game.
    game.reset();
    game = FirstStart(folder.Str());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->gm().AnsyncPlayerData().playTutorial);
    EXPECT_EQ(game->gm().AnsyncPlayerData().IceCream, before + 100) << "the reward was saved";
    EXPECT_FALSE(game->gm().IsPopUp()) << "a finished tutorial is not offered again";
    EXPECT_FALSE(game->gm().Main_UI()->TutorialWnd->node().activeSelf());
    EXPECT_FALSE(game->gm().GetTutorialData());
}

TEST_F(Tutorial, DecliningOnceMeansItNeverReturnsAndPaysNothing) {
    Start();
    ASSERT_TRUE(QuestionShown(*g));
    Tap(*game, pop->NoticeWndTr->Find("Close"));  // close
    EXPECT_FALSE(g->IsPopUp());
    EXPECT_FALSE(pop->NoticeWndTr->activeSelf());
    EXPECT_FALSE(wnd->node().activeSelf());
    // The flag is set on a refusal too: it says that the offer has been settled, not that the
    // guide was played.
    EXPECT_TRUE(g->AnsyncPlayerData().playTutorial);
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, 0);
    for (bool on : MenuButtons()) EXPECT_TRUE(on) << "the menu works at once";
    game.reset();
    game = FirstStart(folder.Str());
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->gm().IsPopUp()) << "not asked again";
    EXPECT_TRUE(game->gm().AnsyncPlayerData().playTutorial);
    EXPECT_EQ(game->gm().AnsyncPlayerData().IceCream, 0);
}

TEST_F(Tutorial, LeavingTheGuidedRunAfterTheIceCreamStepSkipsToTheEnd) {
    Start();
    Tap(*game, pop->NoticeWndTr->Find("OK"));
    // Straight to the ice-cream step, as the baskets would bring it.
    wnd->ProgressCount = ToInt(Defines::Tutorial::GetIceCream);
    // The count is set first, then the run is started, and SetTutorial carries out the step that
    // is set, which moves the count on from GetIceCream to HP.
    game->StartRun(0, 0);
    wnd->SetTutorial();
    ASSERT_EQ(wnd->ProgressCount, ToInt(Defines::Tutorial::HP));
    game->Frames(15);
    ui->BackButtonClick();
    ASSERT_TRUE(pop->GameQuitWndTr->activeSelf()) << "the quit question opens from the ice-cream step on";
    pop->ClickOK();
    pop->QuitYes();
    ASSERT_TRUE(game->RunUntil([&] { return ui->MainWnd->node().activeSelf(); }, 30));
    EXPECT_TRUE(wnd->isEnd) << "a player who never missed skips the hearts step";
    ASSERT_TRUE(game->RunUntil([&] { return pop->NoticeWndTr->activeSelf(); }, 200));
    Tap(*game, pop->NoticeWndTr->Find("Close"));  // the close button pays too
    EXPECT_TRUE(g->AnsyncPlayerData().playTutorial);
    ASSERT_TRUE(game->RunUntilIconsLanded());
    // Exactly the reward: the wallet was empty and no basket was thrown in this run.
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, 100);
}

// --- which wallets get the offer ---

struct OldWallet {
    // Goes into the failure messages only.
    const char* what;
    // Receives a new wallet and new settings before they are saved and changes what makes the
    // case.
    std::function<void(Tavrino::AnsyncPlayer&, Tavrino::SyncPlayer&)> change;
    // The answer expected from the game; playTutorial has to be its opposite after the start.
    bool offered;
};

class WalletsFromBefore : public ::testing::TestWithParam<OldWallet> {};

// Writes both records as an earlier session would have left them, then starts the game on that
// folder and sees whether it asks.
TEST_P(WalletsFromBefore, OnlyAWalletWithoutPlayGetsTheOffer) {
    const OldWallet c = GetParam();
    TestSupport::TempDir folder;
    {
        auto cipher = TestSupport::FixtureCipher();
        auto prefs = Engine::CreateMemoryPrefs();
        Tavrino::PlayerManager pm(folder.Str(), *cipher, *prefs,
                                  {TestSupport::SaveFolder::ICE_KEY, TestSupport::SaveFolder::RUBY_KEY});
        Tavrino::AnsyncPlayer wallet;
        Tavrino::SyncPlayer settings;
        // Both records get their starting values first, so a case differs from a new player only
        // by what its change does.
        Tavrino::PlayerManager::InitPlayerData(wallet);
        Tavrino::PlayerManager::InitPlayerData(settings);
        c.change(wallet, settings);
        ASSERT_TRUE(pm.SetPlayerData(wallet));
        ASSERT_TRUE(pm.SetPlayerData(settings));
    }
    auto game = FirstStart(folder.Str());
    ASSERT_NE(game, nullptr);
    auto& g = game->gm();
    EXPECT_EQ(QuestionShown(g), c.offered) << c.what;
    // A wallet that gets no offer is marked as done at the start, without any answer from the
    // player.
    EXPECT_EQ(g.AnsyncPlayerData().playTutorial, !c.offered) << c.what;
    EXPECT_EQ(bool(g.GetTutorialData()), c.offered) << "texts are loaded only for the tutorial";
    // The time scale is static and outlives this game, so it is set back to 1 for the tests that
    // follow.
    Engine::Time::timeScale = 1;
}

// Each case after the first makes a single change, which alone must be enough to stop the offer.
// The last one touches only the settings: a score of 55 there counts as play although the wallet
// is like new.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WalletsFromBefore,
    ::testing::Values(
        OldWallet{"fresh", [](Tavrino::AnsyncPlayer&, Tavrino::SyncPlayer&) {}, true},
        OldWallet{"ice cream", [](Tavrino::AnsyncPlayer& w, Tavrino::SyncPlayer&) { w.IceCream = 7; }, false},
        OldWallet{"rubies", [](Tavrino::AnsyncPlayer& w, Tavrino::SyncPlayer&) { w.Ruby = 1; }, false},
        OldWallet{"a second sticker",
                  [](Tavrino::AnsyncPlayer& w, Tavrino::SyncPlayer&) { w.collect_Stikers->push_back(12); }, false},
        OldWallet{"a bought topic",
                  [](Tavrino::AnsyncPlayer& w, Tavrino::SyncPlayer&) { w.collect_Topics->push_back(7); }, false},
        OldWallet{"a won run",
                  [](Tavrino::AnsyncPlayer&, Tavrino::SyncPlayer& s) { s.list_TopicSuccess[2].Success[0] = 55; },
                  false}));

// --- an interrupted tutorial, the gift's lock, and the first run's word record ---

Tavrino::AnsyncPlayer SavedWallet(const std::string& _folder) {
    // Reads a copy, so it can be called while the game that wrote the file still exists.
    TestSupport::SaveFolder reader;
    std::filesystem::copy_file(std::filesystem::path(_folder) / "Ansync_Player.bin", reader.Ansync());
    Tavrino::AnsyncPlayer saved;
    reader.Manager().GetPlayerData(saved);
    return saved;
}

// Closing the game on the guided run, then before the reward notice is
// tapped: each time the tutorial comes back, and it pays its reward once.
TEST_F(Tutorial, AnInterruptedTutorialIsOfferedAgainAndPaysOnce) {
    Start();
    Tap(*game, pop->NoticeWndTr->GetChild(0));
    // The guided run from the ice-cream step on: a basket pays into the wallet.
    wnd->ProgressCount = ToInt(Defines::Tutorial::GetIceCream);
    game->StartRun(0, 0);
    wnd->SetTutorial();
    TapOverlay();
    game->Frames(15);
    Aim([](const ThrowOutcome& o) { return o.success; });
    ASSERT_TRUE(game->RunUntilIconsLanded());
    const int earned = g->AnsyncPlayerData().IceCream;
    // Without any ice cream the next start would prove nothing: an empty wallet gets the offer
    // anyway, while one with ice cream from ordinary play does not.
    ASSERT_GT(earned, 0);
    g->GameQuit();  // as a window close does
    EXPECT_FALSE(SavedWallet(folder.Str()).playTutorial);
    EXPECT_EQ(SavedWallet(folder.Str()).IceCream, earned) << "the wallet the guided run changed";

    // Same folder, new game: everything checked from here on comes from what was saved on
    // quitting.
    Restart();
    ASSERT_TRUE(QuestionShown(*g)) << "offered again, not taken for a played wallet";
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, earned);
    Tap(*game, pop->NoticeWndTr->GetChild(0));
    // Jumps to the last step, so the reward notice comes without playing the guide again.
    wnd->ProgressCount = ToInt(Defines::Tutorial::End);
    wnd->SetTutorial();
    ASSERT_TRUE(game->RunUntil([&] { return pop->NoticeWndTr->activeSelf(); }, 300));
    EXPECT_EQ(pop->Notice_Text->text, Defines::TUTORIAL_REWARD_EN);
    g->GameQuit();  // the reward notice never tapped

    Restart();
    ASSERT_TRUE(QuestionShown(*g)) << "and again";
    Tap(*game, pop->NoticeWndTr->GetChild(0));
    wnd->ProgressCount = ToInt(Defines::Tutorial::End);
    wnd->SetTutorial();
    ASSERT_TRUE(game->RunUntil([&] { return pop->NoticeWndTr->activeSelf(); }, 300));
    Tap(*game, pop->NoticeWndTr->GetChild(0));
    ASSERT_TRUE(game->RunUntilIconsLanded());
    // 100 and not 200: the notice of the session before was left unanswered and must not have
    // paid.
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, earned + 100);
    EXPECT_TRUE(g->AnsyncPlayerData().playTutorial);

    Restart();
    EXPECT_FALSE(QuestionShown(*g)) << "finished: never again";
    EXPECT_EQ(g->AnsyncPlayerData().IceCream, earned + 100) << "paid once";
}

bool GiftReacts(GameManager& _g) { return _g.Obj_GiftButton()->GetComponent<Engine::Button>()->interactable; }

// Only queues the event; the game sees it when its next frame runs, so frames must follow each
// call.
void PushWindow(Uint8 _event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = _event;
    SDL_PushEvent(&e);
}

// The time server answers only frames after the tutorial locked the menu,
// and again on a return from the background: the gift stays locked. Declined
// instead, the gift is free at once.
TEST(TutorialLock, ALateTimeAnswerAndABackgroundReturnKeepTheGiftLocked) {
    // Both answers run through the same late time answer, each in a game of its own, so the only
    // difference is whether the tutorial locked the menu.
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "declined");
        TestSupport::HeadlessOptions o;
        o.offerTutorial = true;
        HeadlessGame game(o);
        game.timeServer()->now = std::chrono::system_clock::now();
        // Holds the answer back for 40 polls, so that the menu and the question are there first.
        // The check on IsNetWork below makes sure that this order was really reached.
        game.timeServer()->pollsToAnswer = 40;
        ASSERT_TRUE(game.RunUntilMenu());
        game.Frames(2);
        auto& g = game.gm();
        auto* pop = g.Main_UI()->PopUpWnd;
        ASSERT_TRUE(QuestionShown(g));
        ASSERT_FALSE(g.IsNetWork()) << "the answer is still on its way";
        // Child 0 of the notice is OK and child 1 is the close button.
        Tap(game, pop->NoticeWndTr->GetChild(accept ? 0 : 1));
        ASSERT_TRUE(game.RunUntil([&] { return g.IsNetWork(); }, 200)) << "the answer comes";
        game.Frames(2);
        // No time is left on the gift, so it would be free to take. If it does not react after
        // this, the tutorial's lock is the reason.
        EXPECT_EQ(g.SyncPlayerData()->getGift_RemaningTime, 0.0);
        EXPECT_EQ(GiftReacts(g), !accept);
        // The rest is about the lock, so the declined case is finished here.
        if (!accept) continue;
        const int before = g.AnsyncPlayerData().IceCream;
        Tap(game, g.Obj_GiftButton());
        EXPECT_EQ(game.IconsInFlight(), 0) << "the locked gift pays nothing";

        // Drops what is still queued, so that the next frames see only the minimise and the
        // restore.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PushWindow(SDL_WINDOWEVENT_MINIMIZED);
        game.Frames(2);
        PushWindow(SDL_WINDOWEVENT_RESTORED);
        // More frames than the 40 polls the server holds its answer back, so a second answer has
        // time to come and try to free the gift.
        game.Frames(80);
        EXPECT_FALSE(GiftReacts(g)) << "back from the background, still locked";
        Tap(game, g.Obj_GiftButton());
        EXPECT_EQ(game.IconsInFlight(), 0);
        EXPECT_EQ(g.AnsyncPlayerData().IceCream, before);
        EXPECT_TRUE(g.Main_UI()->TutorialWnd->node().activeSelf());
    }
}

// The levels of the first run that come after the guided steps go into the
// word record, those after the tutorial's end in that run too; the word on
// screen when the run is left before a throw does not.
TEST_F(Tutorial, TheFirstRunsLevelsAfterTheGuidedStepsAreRecorded) {
    Start();
    Tap(*game, pop->NoticeWndTr->GetChild(0));
    const std::string topic = g->Topics()[0].Name;
    // Counts each word, because the same one can come up in more than one level.
    std::map<std::string, int> asked;
    // Plays one level: waits for control and a resting ball, notes the word, then throws a right
    // basket.
    auto playLevel = [&] {
        ASSERT_TRUE(game->RunUntil([&] { return g->IsPlayControl() && !g->GetBall()->bShooting; }, 400));
        game->Frames(15);
        // Noted before the throw, since a right basket brings on the next level and its word.
        asked[g->AnswerData().Word] += 1;
        Aim([](const ThrowOutcome& o) { return o.success; });
    };
    // From the ice-cream step on, as a clean basket in burning mode brings it.
    wnd->ProgressCount = ToInt(Defines::Tutorial::GetIceCream);
    game->StartRun(0, 0);
    wnd->SetTutorial();
    TapOverlay();
    playLevel();
    playLevel();
    // The tutorial ends during the run: its reward, then more levels.
    ASSERT_TRUE(game->RunUntil([&] { return g->IsPlayControl() && !g->GetBall()->bShooting; }, 400));
    // Ends the guide while the run goes on. The two levels played after the reward have to be
    // counted in the same run as the two before it.
    wnd->ProgressCount = ToInt(Defines::Tutorial::End);
    wnd->SetTutorial();
    ASSERT_TRUE(game->RunUntil([&] { return pop->NoticeWndTr->activeSelf(); }, 300));
    Tap(*game, pop->NoticeWndTr->GetChild(0));
    ASSERT_TRUE(g->AnsyncPlayerData().playTutorial);
    EXPECT_TRUE(g->IsTutorialGame()) << "still the first run";
    playLevel();
    playLevel();
    ASSERT_TRUE(game->RunUntil([&] { return g->IsPlayControl() && !g->GetBall()->bShooting; }, 400));
    // This word is on the boards but gets no throw before the run is left.
    const std::string unthrown = g->AnswerData().Word;
    ui->BackButtonClick();
    ASSERT_TRUE(pop->GameQuitWndTr->activeSelf());
    // Leaving the run is what writes the word record, so the file is looked for only after the
    // menu is back.
    pop->QuitYes();
    ASSERT_TRUE(game->RunUntil([&] { return ui->MainWnd->node().activeSelf(); }, 30));

    int levels = 0;
    for (const auto& [word, n] : asked) {
        EXPECT_EQ(g->Words().Stats(topic, word).asked, n) << word;
        levels += n;
    }
    EXPECT_EQ(levels, 4);
    // The unthrown word may be one that was played earlier, so it is compared with its own count.
    // If it was not, the map's [] adds it with 0; that happens after the loop above and does not
    // disturb the sum.
    EXPECT_EQ(g->Words().Stats(topic, unthrown).asked, asked[unthrown]) << "not counted: left before its first throw";
    const auto week = g->Words().Weeks(Tavrino::WordRecord::Today(), 1).back();
    // Two levels before the guide's end and two after it make 4, in one run. Each was won with its
    // first throw, so firstRight is 4 as well.
    EXPECT_EQ(week.levels, 4);
    EXPECT_EQ(week.runs, 1);
    EXPECT_EQ(week.firstRight, 4);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(game->DataFolder()) / Tavrino::WordRecord::FILE_NAME))
        << "written when the run was left";
}

}  // namespace
