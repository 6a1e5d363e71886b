// The five-hour gift and the share cool-down on network time: the gift
// button pays and starts the countdown; time spent outside the game counts
// only when the time server says so, never by the device clock.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "field/GetItem.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/animation/Animator.h"
#include "platform/net/FakeTimeServer.h"
#include "platform/ui/Ui.h"
#include "services/NetworkTime.h"
#include "support/HeadlessGame.h"
#include "support/LocalNtpServer.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"
#include "support/ShotTable.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"

using Tavrino::Defines;
using Tavrino::GameManager;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;
using TestSupport::LocalNtpServer;

namespace {

namespace fs = std::filesystem;

// Runs the gift and share countdowns against a time source that the test controls and compares
// what is left with what should be. Tests that close and reopen the game use a local NTP server,
// whose clock can be moved between two games on the same save folder; the others use the fake
// server inside the game. Frames stand for play time at 60 a second, while time away is made by
// moving the server. A game must have had the server's answer before its countdown is read, which
// is why StartAndAskTheServer comes first in the NTP tests.
constexpr double kFiveHours = 18000.0;
// One hour longer than the gift takes, so an absence credited in full would bring it to zero.
constexpr long long kSixHours = 6 * 3600;

// A folder whose wallet says the tutorial is done, so the menu answers.
void SeedPlayedWallet(const TestSupport::TempDir& _saves) {
    Tavrino::AnsyncPlayer wallet = TestSupport::AnsyncFromJson(TestSupport::ReadFixtureJson("ansync-played"));
    TestSupport::WriteWallet(_saves.Str(), wallet);
}

// Port 0 leaves the game on its built-in fake server, which a test reaches through timeServer();
// any other port sends it to a server on this machine.
HeadlessOptions Options(const TestSupport::TempDir& _saves, uint16_t _ntpPort = 0) {
    HeadlessOptions o;
    o.savesFrom = _saves.Str();
    if (_ntpPort) {
        o.ntpHost = "127.0.0.1";
        o.ntpPort = _ntpPort;
    }
    return o;
}

Engine::Button& GiftButton(GameManager& _g) { return *_g.Obj_GiftButton()->GetComponent<Engine::Button>(); }
std::string GiftText(GameManager& _g) { return _g.TimeText()->text; }
bool GiftGlows(GameManager& _g) {
    return _g.Obj_GiftButton()
        ->Find("GiftGlow")
        ->GetComponent<Engine::Animator>()
        ->GetBool(Defines::ANI_STR_PARAM_OPENTIME);
}

// SDL copies the event into its queue, so a local variable will do. The game sees it when a later
// frame reads the queue.
void PushWindowEvent(Uint8 _event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = _event;
    SDL_PushEvent(&e);
}

// Collects the interactable flags in one pass, so a caller can check the whole menu before and
// after the flight.
std::vector<bool> MenuButtons(GameManager& _g) {
    std::vector<Engine::Button*> buttons;
    _g.Main_UI()->MainWnd->node().GetComponentsInChildren<Engine::Button>(buttons, true);
    std::vector<bool> on;
    for (auto* b : buttons) on.push_back(b->interactable);
    return on;
}

// Reads the wallet from disk, not from the game's memory. The file is copied to a fresh folder
// first, so the reader works on its own copy and not on the running game's file.
int SavedIceCream(const HeadlessGame& _game) {
    TestSupport::SaveFolder reader;
    fs::copy_file(fs::path(_game.DataFolder()) / "Ansync_Player.bin", reader.Ansync());
    Tavrino::AnsyncPlayer saved;
    reader.Manager().GetPlayerData(saved);
    return saved.IceCream;
}

// Frames the gift's icons take at most from the button to the counter.
constexpr int kFlightFrames = 240;

// Right after the tap: ten icons of ten fly from the gift button, the menu
// waits, and the ice cream counts as they land; the last one saves the wallet
// and gives the menu back.
// Returns the frames the flight took.
int ExpectTheGiftFlies(HeadlessGame& _game, int _before) {
    auto& g = _game.gm();
    EXPECT_EQ(_game.IconsInFlight(), 10);
    for (auto* icon : g.GetIceCreams())
        if (icon->Busy()) {
            EXPECT_EQ(icon->value, 10);
            EXPECT_EQ(icon->current_ItemType, Defines::GetItem::Gift_IceCream);
        }
    EXPECT_EQ(g.AnsyncPlayerData().IceCream, _before) << "nothing counts before an icon lands";
    for (bool on : MenuButtons(g)) EXPECT_FALSE(on) << "the menu waits while the gift flies";
    // The file is ahead of the game here: it holds the full gift while the count in memory still
    // has the old value.
    EXPECT_EQ(SavedIceCream(_game), _before + Defines::GIFT_ICECREAM)
        << "the saved wallet has the gift from the tap on";
    int seen = _before, steps = 0, frames = 0;
    EXPECT_TRUE(_game.RunUntil(
        [&] {
            const int now = g.AnsyncPlayerData().IceCream;
            if (now != seen) {
                // Icons can land in the same frame, so a step of 20 is as good as one of 10; only
                // a part of an icon's value would fail.
                EXPECT_EQ((now - seen) % 10, 0) << "ten ice creams an icon";
                EXPECT_EQ(g.Main_UI()->IceCreamNumber->text, "x " + std::to_string(now));
                seen = now;
                ++steps;
            }
            // Checked after the count, so the ice cream of the last icon is still seen before the
            // wait ends.
            if (_game.IconsInFlight() == 0) return true;
            ++frames;
            return false;
        },
        kFlightFrames));
    // Counts changes, not icons, so it can be less than ten when several land together.
    EXPECT_GT(steps, 2) << "counted as the icons land, not all at once";
    EXPECT_EQ(g.AnsyncPlayerData().IceCream, _before + Defines::GIFT_ICECREAM);
    for (bool on : MenuButtons(g)) EXPECT_TRUE(on) << "the last icon gives the menu back";
    EXPECT_EQ(SavedIceCream(_game), _before + Defines::GIFT_ICECREAM) << "and the wallet is saved once, with the gift";
    // Lets a caller fill up to a fixed number of frames, however long this flight was.
    return frames;
}

// Starts the game and waits for the time-keeping pass to hear from the server.
// The ads ask the same server on their own, so the first answer may be theirs:
// wait for the pass itself.
void StartAndAskTheServer(HeadlessGame& _game) {
    ASSERT_TRUE(_game.RunUntilMenu());
    // Headless frames take no real time: give the answer a few real milliseconds.
    ASSERT_TRUE(_game.RunUntil(
        [&] {
            // With up to 1000 tries this allows about two seconds of real time for the answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Both conditions are needed: the network can be known from the ads' answer while the
            // time-keeping pass is still asking.
            return _game.gm().IsNetWork() && !_game.gm().IsAskingTime();
        },
        1000))
        << "the time server answered";
    _game.Frames(1);
}

TEST(GiftTimer, TheGiftPaysAndCountsDownAndIsReadyAgainSixHoursLaterByNetworkTime) {
    if (const std::string why = LocalNtpServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
    LocalNtpServer server;
    TestSupport::TempDir saves;
    SeedPlayedWallet(saves);
    int iceCream = 0;
    {
        HeadlessGame game(Options(saves, server.port()));
        StartAndAskTheServer(game);
        auto& g = game.gm();
        iceCream = g.AnsyncPlayerData().IceCream;
        ASSERT_EQ(g.SyncPlayerData()->getGift_RemaningTime, 0.0) << "a fresh settings record has the gift ready";
        EXPECT_TRUE(GiftButton(g).interactable);
        EXPECT_TRUE(GiftGlows(g));

        game.Tap(g.Obj_GiftButton());
        EXPECT_FALSE(GiftGlows(g));
        EXPECT_TRUE(g.IsUpdateGiftTime());
        const int flight = ExpectTheGiftFlies(game, iceCream);
        // Brings the time since the tap to 240 frames, or four seconds, however soon the icons
        // landed.
        game.Frames(kFlightFrames - flight);
        // Four seconds off 05:00:00 is 04:59:56; leaving out the last digit allows for a second
        // either way.
        EXPECT_EQ(GiftText(g).substr(0, 7), "04:59:5") << "counted from the tap on";
        EXPECT_NEAR(g.SyncPlayerData()->getGift_RemaningTime, kFiveHours - kFlightFrames / 60.0, 1.1);

        game.Tap(g.Obj_GiftButton());
        EXPECT_EQ(game.IconsInFlight(), 0) << "no second gift while it counts";
        EXPECT_EQ(g.AnsyncPlayerData().IceCream, iceCream + Defines::GIFT_ICECREAM);
        // Quit before the scope ends, so the next game starts from what this one saved.
        g.GameQuit();
    }
    {
        // An hour later the countdown has gone on while the game was closed.
        server.Move(3600);
        HeadlessGame game(Options(saves, server.port()));
        StartAndAskTheServer(game);
        // 18000 less 3600 is 14400. The margin of 5 covers the four seconds or so already played
        // in the first game.
        EXPECT_NEAR(game.gm().SyncPlayerData()->getGift_RemaningTime, kFiveHours - 3600.0, 5.0);
        EXPECT_EQ(game.gm().AnsyncPlayerData().IceCream, iceCream + Defines::GIFT_ICECREAM) << "the gift was saved";
        // Just over one second of play, enough for the text to be brought up to date. The seconds
        // played before keep it a little under four hours, hence 03:59.
        game.Frames(61);
        EXPECT_EQ(GiftText(game.gm()).substr(0, 6), "03:59:") << "the hour, and no second of play counted twice";
        game.gm().GameQuit();
    }
    // More than the whole countdown has passed by now; the remaining time must stop at zero and
    // not go below it.
    server.Move(kSixHours + 3600);
    HeadlessGame game(Options(saves, server.port()));
    StartAndAskTheServer(game);
    auto& g = game.gm();
    EXPECT_EQ(g.SyncPlayerData()->getGift_RemaningTime, 0.0);
    // A ready gift shows no text at all, not 00:00:00.
    EXPECT_EQ(GiftText(g), "");
    EXPECT_TRUE(GiftButton(g).interactable);
    EXPECT_TRUE(GiftGlows(g));
    game.Tap(g.Obj_GiftButton());
    // The first gift is part of the starting amount, so this also shows that the second is added
    // to it.
    ExpectTheGiftFlies(game, iceCream + Defines::GIFT_ICECREAM);
}

// Run by the test below in a child process whose clock libfaketime has moved.
TEST(GiftTimerChild, DISABLED_StartsOnTheSavesAndReports) {
    const char* folder = std::getenv("WS_GIFT_FOLDER");
    const char* port = std::getenv("WS_GIFT_NTP_PORT");
    // The parent passes its folder and port through the environment. Without them there is nothing
    // to start on, and the DISABLED_ prefix keeps this test out of ordinary runs.
    ASSERT_TRUE(folder && port);
    TestSupport::TempDir unused;
    HeadlessOptions o;
    o.savesFrom = folder;
    o.ntpHost = "127.0.0.1";
    o.ntpPort = uint16_t(std::atoi(port));
    HeadlessGame game(o);
    StartAndAskTheServer(game);
    const auto deviceNow = std::chrono::system_clock::now().time_since_epoch();
    // Two numbers in a fixed order, the seconds left and then the device clock; the parent reads
    // them back in the same order.
    std::ofstream(fs::path(folder) / "report.txt")
        << game.gm().SyncPlayerData()->getGift_RemaningTime << " "
        << std::chrono::duration_cast<std::chrono::seconds>(deviceNow).count() << "\n";
}

TEST(GiftTimer, ADeviceClockMovedForwardCreditsNothing) {
    if (const std::string why = LocalNtpServer::Unavailable(); !why.empty()) GTEST_SKIP() << why;
#ifdef WORDSHOOT_SANITIZE
    GTEST_SKIP()
        << "the child game runs with libfaketime preloaded, and under the sanitizers their runtime must load first";
#endif
    LocalNtpServer server;
    TestSupport::TempDir saves;
    SeedPlayedWallet(saves);
    {
        HeadlessGame game(Options(saves, server.port()));
        StartAndAskTheServer(game);
        // Takes the gift directly, without a tap, since only the countdown matters here.
        game.gm().GetGift();
        // The save must be on disk before the fork, because the child is a separate program that
        // shares only the folder and the server.
        game.gm().GameQuit();
    }
    // A new process is needed because a preloaded library takes effect only when a program starts.
    // The child therefore replaces itself with this same test binary, filtered to the one test
    // above.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::string preload = LocalNtpServer::FakeTimeLibrary();
        ::setenv("LD_PRELOAD", preload.c_str(), 1);
        ::setenv("FAKETIME", "+6h", 1);
        ::setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
        ::setenv("WS_GIFT_FOLDER", saves.Str().c_str(), 1);
        ::setenv("WS_GIFT_NTP_PORT", std::to_string(server.port()).c_str(), 1);
        ::execl("/proc/self/exe", "e2e_tests", "--gtest_filter=GiftTimerChild.DISABLED_StartsOnTheSavesAndReports",
                "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit code 127 means that the program could not be started, and a failed child test also
    // gives a code other than 0; both stop here before the report is read.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child game ran";
    std::ifstream report(saves.Path() / "report.txt");
    // Stays at -1 when the report cannot be opened, which fails the check on the remaining time.
    double remaining = -1;
    long long deviceSeconds = 0;
    report >> remaining >> deviceSeconds;
    const long long realSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // The child read its clock a little before this process did, so the difference falls slightly
    // short of 21600 seconds; a minute is allowed for that.
    EXPECT_GT(deviceSeconds - realSeconds, kSixHours - 60) << "the child's device clock was six hours ahead";
    // Six hours credited would have left 0. The limit of 17970 leaves 30 seconds for real time
    // that passed between the two games.
    EXPECT_GT(remaining, kFiveHours - 30) << "and the gift countdown did not move with it";
}

// Going to the background and back: the outside time counts with network
// time and not without it.
TEST(GiftTimer, BackgroundForSixHoursWithAndWithoutNetworkTime) {
    const struct {
        const char* name;
        bool network;
        double giftLeft;
        std::string text;
    } cases[] = {
        {"network time", true, 0.0, ""},
        {"no network time", false, 7200.0, "01:59:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir saves;
        SeedPlayedWallet(saves);
        HeadlessGame game(Options(saves));
        auto& server = *game.timeServer();
        server.now = std::chrono::system_clock::now();
        ASSERT_TRUE(game.RunUntilMenu());
        game.Frames(1);
        auto& g = game.gm();
        // Both countdowns are set by hand once the start has been dealt with, so they begin equal
        // and must end equal.
        g.SyncPlayerData()->getGift_RemaningTime = 7200;  // two hours left
        g.SyncPlayerData()->FB_Share_RemaningTime = 7200;
        g.StartUpdateShareTime();
        game.Frames(2);

        // Clears window events left over from the start, so that the ones pushed below are what
        // the game reacts to.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        // The game has to see the minimise before the clock moves; otherwise the six hours would
        // not fall into its time away.
        game.Frames(1);
        server.Advance(std::chrono::hours(6));
        // An empty time means that the server gives no answer. It must be emptied before the
        // restore, when the game asks for the time.
        if (!c.network) server.now.reset();
        PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        // A little over one second, long enough for the answer to arrive and the text to change.
        game.Frames(70);
        EXPECT_NEAR(g.SyncPlayerData()->getGift_RemaningTime, c.giftLeft, 2.0);
        EXPECT_NEAR(g.SyncPlayerData()->FB_Share_RemaningTime, c.giftLeft, 2.0);
        EXPECT_EQ(GiftText(g).substr(0, c.text.size()), c.text);
        EXPECT_EQ(GiftButton(g).interactable, c.network);
    }
}

TEST(GiftTimer, TimePlayedInTheBackgroundIsNotCountedTwice) {
    TestSupport::TempDir saves;
    SeedPlayedWallet(saves);
    HeadlessGame game(Options(saves));
    auto& server = *game.timeServer();
    server.now = std::chrono::system_clock::now();
    ASSERT_TRUE(game.RunUntilMenu());
    game.Frames(1);
    auto& g = game.gm();
    g.GetGift();
    const double before = g.SyncPlayerData()->getGift_RemaningTime;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Frames take no real time here, so the server is moved by the same ten seconds afterwards to
    // keep the two clocks in step.
    game.Frames(600);  // ten seconds behind another window, still playing
    server.Advance(std::chrono::seconds(10));
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    game.Frames(2);
    // Counting both the frames and the time away would give 20, far outside the margin of 1.1.
    EXPECT_NEAR(before - g.SyncPlayerData()->getGift_RemaningTime, 10.0, 1.1);
}

TEST(GiftTimer, TheTimeKeepingPassWaitsForTheAnswerAndTheFramesGoOn) {
    TestSupport::TempDir saves;
    SeedPlayedWallet(saves);
    HeadlessGame game(Options(saves));
    auto& server = *game.timeServer();
    server.now = std::chrono::system_clock::now();
    // The answer is held back for 30 polls: 20 frames on it is still missing, and after 15 more it
    // has come.
    server.pollsToAnswer = 30;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    // Kept to show that the saved reference is not touched until the answer is in.
    const auto firstStart = g.SyncPlayerData()->gameOff_DateTime;
    EXPECT_FALSE(GiftButton(g).interactable) << "the gift waits for the time";
    game.Frames(20);
    EXPECT_EQ(g.SyncPlayerData()->gameOff_DateTime, firstStart) << "still waiting, the frames go on";
    game.Frames(15);
    EXPECT_TRUE(g.IsNetWork());
    // The new reference lies before the server's present time by the play time so far, so those
    // seconds are not lost when time away is worked out from it.
    EXPECT_NEAR(Tavrino::SecondsBetween(g.SyncPlayerData()->gameOff_DateTime, Tavrino::ToLocalDateTime(*server.now)),
                double(g.Game_PlayTime()), 0.3)
        << "the first start's year-9999 reference became the network time (less the play time so far)";
    EXPECT_EQ(g.SyncPlayerData()->getGift_RemaningTime, 0.0) << "and nothing was credited from it";
    EXPECT_TRUE(GiftButton(g).interactable);
}

TEST(GiftTimer, CountdownTexts) {
    // Fractions are cut off, not rounded: 17999.9 gives 04:59:59, not 05:00:00. Negative values
    // and NaN show as zero, and infinity stops at 99:59:59.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {18000, "05:00:00"}, {17999.9, "04:59:59"}, {3661, "01:01:01"}, {59.99, "00:00:59"},
        {0, "00:00:00"},     {-5, "00:00:00"},      {NAN, "00:00:00"},  {INFINITY, "99:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(Tavrino::CountdownText(c.seconds), c.text) << c.seconds;
}

}  // namespace

namespace {

// The menu with the gift counting down, in both languages.
TEST(GiftShots, TheMenuShowsTheGiftCountdown) {
    // Declared outside the lambda so that the folders last until the shots are drawn. The pointers
    // keep each TempDir in place while the vector grows.
    std::vector<std::unique_ptr<TestSupport::TempDir>> folders;
    // Makes a new folder at each call, so a gift taken for one shot does not leave the next one
    // already counting.
    auto played = [&](HeadlessOptions& _o) {
        folders.push_back(std::make_unique<TestSupport::TempDir>());
        SeedPlayedWallet(*folders.back());
        _o.savesFrom = folders.back()->Str();
    };
    TestSupport::DrawShotsInBothLanguages({
        {"menu_gift_in_flight",
         [](HeadlessGame& _g) {
             _g.Frames(5);
             _g.Tap(_g.gm().Obj_GiftButton());
             // Under a second after the tap, while icons are still in the air.
             _g.Frames(55);
             EXPECT_GT(_g.IconsInFlight(), 0);
         },
         played},
        {"menu_gift_countdown",
         [](HeadlessGame& _g) {
             _g.Frames(5);
             _g.Tap(_g.gm().Obj_GiftButton());
             EXPECT_TRUE(_g.RunUntilIconsLanded());
             _g.Frames(30);
             // Flight and wait together take less than ten seconds, so the first seven characters
             // are the same whatever the exact landing frame.
             EXPECT_EQ(GiftText(_g.gm()).substr(0, 7), "04:59:5");
         },
         played},
    });
}

}  // namespace
