// Rewards that always arrive: the game is left while a reward's icons are
// still flying to the counter (the gift, the share reward, the tutorial's
// reward, a result bonus), by a window close, SIGTERM, the background or a
// kill, and the reward must be in the saved wallet exactly once, with its
// cool-down kept, and never paid again at the next start.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/net/FakeTimeServer.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/CrashChild.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ParentalGate.h"
#include "ui/PopUpWindow.h"
#include "ui/TutorialWindow.h"

using Tavrino::GameManager;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;
using TestSupport::ThrowOutcome;

namespace {

namespace fs = std::filesystem;

constexpr int FPS = 60;
enum : int { Challenge = 1 };
// Frame counts the bot may wait before a throw, so it can pick a moment at which the throw scores.
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

// The numeric value matters: KilledInFlight passes it to its child process as text and the child
// casts it back, so Tutorial travels as "2". A new reward needs a case in Name, LaunchReward and
// ExpectRewardKeptOnce as well.
enum class Reward { Gift, Share, Tutorial, ResultBonus };
const char* Name(Reward _r) {
    switch (_r) {
        case Reward::Gift:
            return "Gift";
        case Reward::Share:
            return "Share";
        case Reward::Tutorial:
            return "Tutorial";
        case Reward::ResultBonus:
            return "ResultBonus";
    }
    return "";
}

// Reads the wallet from disk rather than from the running game. The file is copied into a save
// folder of its own first, so the reading never works on the folder the game is still using.
// copy_file throws when the wallet file does not exist, which fails the test.
Tavrino::AnsyncPlayer SavedWallet(const std::string& _folder) {
    TestSupport::SaveFolder reader;
    fs::copy_file(fs::path(_folder) / "Ansync_Player.bin", reader.Ansync());
    Tavrino::AnsyncPlayer saved;
    reader.Manager().GetPlayerData(saved);
    return saved;
}

// The first run and the restart both take their options from here, so the restart after a Tutorial
// case offers the tutorial again unless the save says it was played. That is what gives the pop-up
// check in ExpectRewardKeptOnce its meaning.
HeadlessOptions OptionsFor(Reward _r, const std::string& _folder) {
    HeadlessOptions o;
    o.savesFrom = _folder;
    o.offerTutorial = _r == Reward::Tutorial;
    return o;
}

Engine::Node* ShareButton(GameManager& _g) {
    Engine::Node& menu = _g.Main_UI()->MainWnd->node();
    for (int i = 0; i < menu.ChildCount(); ++i)
        if (menu.GetChild(i)->name == "ShareButton") return menu.GetChild(i);
    return nullptr;
}

// Starts the game and plays up to the moment the reward's icons fly; returns
// what the balance will be once they have all landed, or -1.
int LaunchReward(HeadlessGame& _game, Reward _r) {
    // The time server answers, so the gift button reacts.
    if (_game.timeServer()) _game.timeServer()->now = std::chrono::system_clock::now();
    if (!_game.RunUntilMenu()) return -1;
    auto& g = _game.gm();
    auto* pop = g.Main_UI()->PopUpWnd;
    // Taken before anything is claimed, so that the sum at the end can be held against it.
    const int before = g.AnsyncPlayerData().IceCream;
    switch (_r) {
        case Reward::Gift: {
            auto* button = g.Obj_GiftButton()->GetComponent<Engine::Button>();
            if (!_game.RunUntil([&] { return button->interactable; }, 200)) return -1;
            _game.Tap(g.Obj_GiftButton());
            break;
        }
        case Reward::Share: {
            _game.Tap(ShareButton(g));
            _game.Tap(pop->NoticeWndTr->GetChild(0));
            Tavrino::ParentalGate* gate = Tavrino::ParentalGate::Current();
            if (!gate || !gate->IsOpen()) return -1;
            // Types the answer as a user would, digit by digit: 42 becomes PressDigit(4), then
            // PressDigit(2).
            for (char d : std::to_string(gate->Answer())) gate->PressDigit(d - '0');
            gate->Confirm();
            // The reward follows a second later.
            if (!_game.RunUntil([&] { return _game.IconsInFlight() > 0; }, 2 * FPS)) return -1;
            break;
        }
        case Reward::Tutorial: {
            _game.Frames(2);
            _game.Tap(pop->NoticeWndTr->GetChild(0));  // OK on the offer
            // Straight to the last step, as the guided run would bring it.
            auto* wnd = g.Main_UI()->TutorialWnd;
            wnd->ProgressCount = Tavrino::ReadOnlys::ToInt(Tavrino::Defines::Tutorial::End);
            wnd->SetTutorial();
            // The closing notice does not come up in the same frame, so up to four seconds of
            // frames are allowed; the tap on its first child then sets the reward going.
            if (!_game.RunUntil([&] { return pop->NoticeWndTr->activeSelf(); }, 4 * FPS)) return -1;
            _game.Tap(pop->NoticeWndTr->GetChild(0));
            break;
        }
        case Reward::ResultBonus: {
            // The last level of a Challenge run with eight wrong baskets: a bonus of one,
            // no batch, so no landing of its own would write the wallet.
            _game.StartRun(Challenge, 0, 19, [](GameManager& _gm) { _gm.ArrangeWrongCount(8); });
            _game.Frames(15);
            TestSupport::Bot bot(_game);
            // Each pass makes one successful throw, then waits until either the next throw is
            // possible or the result window is up. The result window ends the loop, and four
            // throws are the limit.
            for (int i = 0; i < 4 && !pop->ResultWndTr->activeSelf(); ++i) {
                if (!bot.FindAndThrow([](const ThrowOutcome& o) { return o.success; }, kWaits)) return -1;
                _game.RunUntil([&] { return g.IsPlayControl() || pop->ResultWndTr->activeSelf(); }, 400);
                if (!pop->ResultWndTr->activeSelf()) _game.Frames(15);
            }
            if (!pop->isWaitBounus) return -1;
            break;
        }
    }
    // Every reward has to leave here with icons in the air; otherwise the exit that follows would
    // test nothing.
    if (_game.IconsInFlight() == 0) return -1;
    // Balance plus what is still flying, so the sum is the same however many icons have landed by
    // now: 103 in the wallet and 7 in flight give 110, just as 100 and 10 would.
    const int total = g.AnsyncPlayerData().IceCream + g.IceCreamInFlight();
    // The gift, the share reward and the tutorial's reward must each add exactly GIFT_ICECREAM to
    // the starting balance. The result bonus is exempt, as it has another size and comes after
    // throws made in a run.
    if (_r != Reward::ResultBonus && total != before + Tavrino::Defines::GIFT_ICECREAM) return -1;
    return total;
}

// What the next start must find: the reward once, and no way to take it again.
void ExpectRewardKeptOnce(Reward _r, const std::string& _folder, int _total) {
    HeadlessOptions o = OptionsFor(_r, _folder);
    HeadlessGame after(o);
    ASSERT_TRUE(after.RunUntilMenu());
    after.Frames(2);
    auto& g = after.gm();
    EXPECT_EQ(g.AnsyncPlayerData().IceCream, _total);
    EXPECT_EQ(after.IconsInFlight(), 0) << "nothing flies again";
    switch (_r) {
        case Reward::Gift:
            // A lower bound instead of an exact value, because the remaining time may have run
            // down a little between the claim and this start.
            EXPECT_GT(g.SyncPlayerData()->getGift_RemaningTime, 17000.0) << "its cool-down was kept";
            break;
        case Reward::Share:
            EXPECT_GT(g.SyncPlayerData()->FB_Share_RemaningTime, 17000.0) << "its cool-down was kept";
            break;
        case Reward::Tutorial:
            EXPECT_TRUE(g.AnsyncPlayerData().playTutorial);
            EXPECT_FALSE(g.IsPopUp()) << "the tutorial is not offered again";
            break;
        case Reward::ResultBonus:
            break;
    }
}

// WindowClose and Signal end the app, while Background leaves it running; the test expects
// RunFrame to return true for Background alone.
enum class Way { WindowClose, Signal, Background };

struct ExitCase {
    Reward reward;
    Way way;
};

class LeftInFlight : public ::testing::TestWithParam<ExitCase> {};

TEST_P(LeftInFlight, TheRewardIsInTheSavedWalletExactlyOnce) {
    const ExitCase c = GetParam();
    TestSupport::TempDir folder;
    int total = -1;
    {
        // The game lives in an inner scope so that it is gone before ExpectRewardKeptOnce starts a
        // second one on the same folder. The folder and the total are declared outside because
        // they must outlive it.
        HeadlessGame game(OptionsFor(c.reward, folder.Str()));
        total = LaunchReward(game, c.reward);
        ASSERT_GE(total, 0) << "the reward's icons fly";
        auto& g = game.gm();
        // Empties the queue of whatever the launch left there, so the next frame sees only the
        // events pushed below.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_Event e{};
        switch (c.way) {
            case Way::WindowClose:
                // Closing the last window makes SDL send two events, the window's close and then
                // SDL_QUIT, and both are queued for the same frame. The event is cleared in
                // between because SDL_Event is a union and would keep the window fields.
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_CLOSE;
                SDL_PushEvent(&e);
                e = SDL_Event{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                break;
            case Way::Signal:  // what SDL makes of SIGTERM
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
                break;
            case Way::Background:
                e.type = SDL_WINDOWEVENT;
                e.window.event = SDL_WINDOWEVENT_MINIMIZED;
                SDL_PushEvent(&e);
                break;
        }
        // A single frame has to do it all: take the event, land the icons and write the wallet.
        // The checks after it run while the game still exists, so a write made only during its
        // destruction would come too late to pass.
        EXPECT_EQ(game.app().RunFrame(), c.way == Way::Background);
        EXPECT_EQ(game.IconsInFlight(), 0) << "what flew has landed";
        EXPECT_EQ(g.AnsyncPlayerData().IceCream, total);
        EXPECT_EQ(SavedWallet(game.DataFolder()).IceCream, total) << "and the wallet was written";
        if (c.way == Way::Background) {
            // Back again and on: nothing is counted a second time.
            e = SDL_Event{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_RESTORED;
            SDL_PushEvent(&e);
            // Three seconds of frames give any icon or payout left over from before the pause time
            // to show up as a larger balance.
            game.Frames(3 * FPS);
            EXPECT_EQ(g.AnsyncPlayerData().IceCream, total);
            EXPECT_EQ(SavedWallet(game.DataFolder()).IceCream, total);
            g.GameQuit();
        }
    }
    ExpectRewardKeptOnce(c.reward, folder.Str(), total);
}

// Joins both enum names, as in "GiftWindowClose"; gtest needs each name to be unique and free of
// spaces and punctuation.
std::string CaseName(const ::testing::TestParamInfo<ExitCase>& _i) {
    const Way w = _i.param.way;
    return std::string(Name(_i.param.reward)) + (w == Way::WindowClose ? "WindowClose"
                                                 : w == Way::Signal    ? "Signal"
                                                                       : "Background");
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, LeftInFlight,
    ::testing::Values(ExitCase{Reward::Gift, Way::WindowClose}, ExitCase{Reward::Gift, Way::Signal},
                      ExitCase{Reward::Gift, Way::Background}, ExitCase{Reward::Share, Way::WindowClose},
                      ExitCase{Reward::Share, Way::Signal}, ExitCase{Reward::Share, Way::Background},
                      ExitCase{Reward::Tutorial, Way::WindowClose}, ExitCase{Reward::Tutorial, Way::Signal},
                      ExitCase{Reward::Tutorial, Way::Background}, ExitCase{Reward::ResultBonus, Way::WindowClose},
                      ExitCase{Reward::ResultBonus, Way::Signal}, ExitCase{Reward::ResultBonus, Way::Background}),
    CaseName);

// --- the same with real signals, in a child process ---

// Run by the test below: launches the reward, says so in its journal
// ("flying <total>"), then either stops (to be killed) or plays on slowly
// until the app ends (a SIGTERM), and notes how many icons flew at the end.
TEST(RewardInFlightChild, DISABLED_LaunchesAndWaits) {
    // The parent test hands over its case through these variables. The DISABLED_ prefix keeps this
    // test out of ordinary runs, where they would not be set.
    const char* folder = std::getenv("WS_REWARD_FOLDER");
    const char* reward = std::getenv("WS_REWARD");
    const char* stall = std::getenv("WS_REWARD_STALL");
    ASSERT_TRUE(folder && reward && stall);
    const Reward r = Reward(std::atoi(reward));
    HeadlessGame game(OptionsFor(r, folder));
    const int total = LaunchReward(game, r);
    ASSERT_GE(total, 0);
    TestSupport::Journal journal(fs::path(folder) / "journal.txt");
    // Written only once the icons fly, since the parent takes this line as its cue to send the
    // signal.
    journal.Add("flying " + std::to_string(total));
    // pause returns after a handled signal, hence the loop: this branch ends only when the process
    // is killed.
    if (std::string(stall) == "1")
        for (;;) ::pause();
    int lastFlying = game.IconsInFlight();
    for (;;) {
        // Counted before the frame, not after it: the frame that takes the quit also lands the
        // icons, so a later count would be 0 even when the signal came in time.
        lastFlying = game.IconsInFlight();
        if (!game.app().RunFrame()) break;
        // Slow enough that the icons are still flying when the signal comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    journal.Add("quit " + std::to_string(lastFlying));
}

struct SignalCase {
    Reward reward;
    int signal;
};

class KilledInFlight : public ::testing::TestWithParam<SignalCase> {};

TEST_P(KilledInFlight, TheRewardIsInTheSavedWalletExactlyOnce) {
    const SignalCase c = GetParam();
    TestSupport::TempDir folder;
    const fs::path journal = folder.Path() / "journal.txt";
    const pid_t pid = TestSupport::CrashChild::Start("RewardInFlightChild.DISABLED_LaunchesAndWaits",
                                                     {{"WS_REWARD_FOLDER", folder.Str()},
                                                      {"WS_REWARD", std::to_string(int(c.reward))},
                                                      {"WS_REWARD_STALL", c.signal == SIGKILL ? "1" : "0"}});
    ASSERT_GE(pid, 0);
    const bool launched = TestSupport::CrashChild::WaitForJournal(journal, 30000);
    // A failed ASSERT returns from the test at once, so the child has to be killed before it or it
    // would be left running.
    if (!launched) TestSupport::CrashChild::Kill(pid);
    ASSERT_TRUE(launched) << "the child launched the reward";
    int total = -1;
    // Cuts off the seven characters of "flying ", so "flying 110" gives 110.
    std::istringstream(TestSupport::CrashChild::Lines(journal).at(0).substr(7)) >> total;
    // After SIGKILL no code of the child runs any more, so the restart can rely only on what was
    // on disk while the icons were still flying.
    if (c.signal == SIGKILL) {
        ASSERT_TRUE(TestSupport::CrashChild::Kill(pid));
    } else {
        ASSERT_EQ(::kill(pid, c.signal), 0);
        int status = 0;
        bool ended = false;
        for (int i = 0; i < 500 && !ended; ++i) {
            // WNOHANG makes waitpid return 0 while the child is running and its pid once it has
            // ended. With 500 tries 20 ms apart, the child gets about ten seconds before it is
            // killed and the test fails.
            ended = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!ended) TestSupport::CrashChild::Kill(pid);
        ASSERT_TRUE(ended) << "the game ended on the signal";
        // Had SIGTERM kept its default action, the status would show death by signal. A normal
        // exit shows that the app turned the signal into a quit and left its loop.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the game, not by the signal itself";
        const auto lines = TestSupport::CrashChild::Lines(journal);
        ASSERT_EQ(lines.size(), 2u);
        // "quit 0" would mean that the icons had all landed before the signal, and the case would
        // prove nothing about a reward in flight.
        EXPECT_NE(lines[1], "quit 0") << "the signal came while the icons flew";
    }
    ExpectRewardKeptOnce(c.reward, folder.Str(), total);
}

INSTANTIATE_TEST_SUITE_P(Rewards, KilledInFlight,
                         ::testing::Values(SignalCase{Reward::Gift, SIGTERM}, SignalCase{Reward::Gift, SIGKILL},
                                           SignalCase{Reward::Share, SIGTERM}, SignalCase{Reward::Share, SIGKILL},
                                           SignalCase{Reward::Tutorial, SIGTERM}, SignalCase{Reward::Tutorial, SIGKILL},
                                           SignalCase{Reward::ResultBonus, SIGTERM},
                                           SignalCase{Reward::ResultBonus, SIGKILL}),
                         [](const ::testing::TestParamInfo<SignalCase>& _i) {
                             return std::string(Name(_i.param.reward)) + (_i.param.signal == SIGKILL ? "Kill" : "Term");
                         });

}  // namespace
