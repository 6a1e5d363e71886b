// Every way out of the game writes the settings record once: the quit
// question, a window close, SIGTERM and SIGINT; going to the background
// writes it too and moves the time reference on by the play time.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/GameManager.h"
#include "platform/App.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

using Tavrino::Defines;
using Tavrino::SyncPlayer;
using Tavrino::ReadOnlys::ToInt;
using TestSupport::HeadlessGame;

namespace {

namespace fs = std::filesystem;

// Decodes a settings file (the record itself or its backup) with the build's key.
SyncPlayer ReadSettings(const fs::path& _file) {
    // Loads a copy in a folder of its own, so reading cannot touch the game's files. The copy
    // takes the record's usual name, which is why a backup can be read the same way.
    TestSupport::SaveFolder folder;
    fs::copy_file(_file, folder.Sync());
    SyncPlayer record;
    const auto loaded = folder.Manager().GetPlayerData(record);
    // The folder holds just this one file, so any other source means that it could not be read,
    // and the values checked afterwards would not be the saved ones.
    EXPECT_EQ(loaded.source, Tavrino::PlayerManager::Source::File) << _file;
    return record;
}

fs::path SettingsFile(const std::string& _folder) { return fs::path(_folder) / "Sync_Player.bin"; }
fs::path SettingsBackup(const std::string& _folder) { return fs::path(_folder) / "Sync_Player.bin.bak"; }

// The event may be a local, since SDL copies it into its queue. The window code is used for window
// events only.
void Push(Uint32 _type, Uint8 _window = 0) {
    SDL_Event e{};
    e.type = _type;
    if (_type == SDL_WINDOWEVENT) e.window.event = _window;
    SDL_PushEvent(&e);
}

enum class WayOut { QuitQuestion, WindowClose, Signal, TwoSignals };

struct QuitCase {
    const char* name;
    WayOut way;
};

class QuitSaves : public ::testing::TestWithParam<QuitCase> {};

// Changes settings, leaves by one of the ways, then reads the files back. The record shows what
// was saved and the backup how often: a save turns the previous record into the backup, so a
// second one would push out the start-up's.
TEST_P(QuitSaves, TheSettingsRecordIsWrittenOnceWithWhatThePlayerChose) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    const SyncPlayer atStart = ReadSettings(SettingsFile(game.DataFolder()));
    ASSERT_EQ(atStart.current_Mode, 0);
    // Needed for the count at the end: a backup already here would mean more than one save before
    // the way out was taken.
    ASSERT_FALSE(fs::exists(SettingsBackup(game.DataFolder()))) << "only the start-up's fresh record so far";

    // A mode, a flag and one entry in a list, all different from the start-up's values, so an old
    // record cannot pass for the new one.
    g.ChoiceMode(ToInt(Defines::ModeType::Hard));
    g.SyncPlayerData()->effectSoundOff = true;
    g.SyncPlayerData()->list_TopicSuccess[0].Success[2] = 85;
    game.Frames(30);
    // Taken just before the way out; the little that is played after it is covered by the 0.05
    // seconds of tolerance below.
    const float played = g.Game_PlayTime();
    ASSERT_GT(played, 0.0f);

    // Drops what is still queued, so that only the events pushed below can end the game.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    switch (GetParam().way) {
        case WayOut::QuitQuestion: {
            game.PressBack();
            game.Frames(1);
            auto* pop = g.Main_UI()->PopUpWnd;
            ASSERT_TRUE(pop->GameQuitWndTr->activeSelf());
            // Only the answer is given here; the game ends in the RunFrame after the switch, as
            // for the other ways.
            pop->GameQuitWndTr->Find("Yes")->GetComponent<Engine::Button>()->Click();  // yes
            break;
        }
        case WayOut::WindowClose:
            // Closing the last window: SDL sends the window's close, then SDL_QUIT.
            Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
            // Both events are handled in the same frame and both mean the end, so a save made for
            // each would show in the backup.
            Push(SDL_QUIT);
            break;
        case WayOut::Signal:
            Push(SDL_QUIT);
            break;  // what SDL makes of SIGTERM and SIGINT
        case WayOut::TwoSignals:
            // The same risk with two equal events, as when a signal is sent again before the game
            // has ended.
            Push(SDL_QUIT);
            Push(SDL_QUIT);
            break;
    }
    EXPECT_FALSE(game.app().RunFrame()) << "the app ends";
    // A further frame after the end must not save again either; the files are read only after it.
    EXPECT_FALSE(game.app().RunFrame()) << "and stays ending";
    EXPECT_TRUE(g.IsQuit());

    const SyncPlayer saved = ReadSettings(SettingsFile(game.DataFolder()));
    EXPECT_EQ(saved.current_Mode, ToInt(Defines::ModeType::Hard));
    EXPECT_TRUE(saved.effectSoundOff);
    EXPECT_EQ(saved.list_TopicSuccess[0].Success[2], 85);
    // Ticks are 100 nanoseconds, so 1e7 make a second: half a second of play moves the reference
    // on by 5,000,000. Adding the play time twice would double the difference and miss the
    // tolerance.
    EXPECT_NEAR(double(saved.gameOff_DateTime.Ticks - atStart.gameOff_DateTime.Ticks) / 1e7, double(played), 0.05)
        << "the time reference moved on by the play time, once";
    // Written once: the backup is still the start-up's record.
    const SyncPlayer before = ReadSettings(SettingsBackup(game.DataFolder()));
    // The backup must match the start-up's record in both mode and time; after a second save it
    // would hold Hard and the later time.
    EXPECT_EQ(before.current_Mode, 0);
    EXPECT_EQ(before.gameOff_DateTime.Ticks, atStart.gameOff_DateTime.Ticks);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, QuitSaves,
                         ::testing::Values(QuitCase{"QuitQuestion", WayOut::QuitQuestion},
                                           QuitCase{"WindowClose", WayOut::WindowClose},
                                           QuitCase{"Signal", WayOut::Signal},
                                           QuitCase{"TwoSignals", WayOut::TwoSignals}),
                         [](const ::testing::TestParamInfo<QuitCase>& _i) { return std::string(_i.param.name); });

// Follows the time reference over two saves, one on going to the background and one on quitting.
// Each must add only the play time since the save before it.
TEST(LifecycleSaves, GoingToTheBackgroundSavesAndCountsThePlayTimeOnce) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    const SyncPlayer atStart = ReadSettings(SettingsFile(game.DataFolder()));
    g.ChoiceMode(ToInt(Defines::ModeType::Challenge));
    game.Frames(20);
    const float first = g.Game_PlayTime();

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Losing the focus and being minimized arrive together and both mean the background; the
    // backup checked below shows that they led to one save.
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(game.app().RunFrame()) << "the background does not end the app";
    const SyncPlayer away = ReadSettings(SettingsFile(game.DataFolder()));
    EXPECT_EQ(away.current_Mode, ToInt(Defines::ModeType::Challenge));
    EXPECT_NEAR(double(away.gameOff_DateTime.Ticks - atStart.gameOff_DateTime.Ticks) / 1e7, double(first), 0.05);
    EXPECT_EQ(ReadSettings(SettingsBackup(game.DataFolder())).current_Mode, 0) << "written once";
    EXPECT_LT(g.Game_PlayTime(), 0.05f) << "counted from the save on";

    const int hides = game.device().hideNavigationBarCalls;
    // Cleared by hand, so that finding it true afterwards proves that the return set it again. The
    // navigation bar calls are compared with a count taken before for the same reason.
    game.device().keptAwake = false;
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED);
    Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    game.app().RunFrame();
    EXPECT_GT(game.device().hideNavigationBarCalls, hides);
    EXPECT_TRUE(game.device().keptAwake);

    game.Frames(20);
    // Counts from the background save on, so the difference between the two records must equal
    // this alone; if the first stretch were added again, it would be first plus second.
    const float second = g.Game_PlayTime();
    Push(SDL_QUIT);
    EXPECT_FALSE(game.app().RunFrame());
    const SyncPlayer quit = ReadSettings(SettingsFile(game.DataFolder()));
    EXPECT_NEAR(double(quit.gameOff_DateTime.Ticks - away.gameOff_DateTime.Ticks) / 1e7, double(second), 0.05)
        << "the time before the background is not counted twice";
}

// The real executable, ended by a signal while a run is going on.
class SignalQuit : public ::testing::TestWithParam<int> {};

// Starts the game as a child process, waits until it is in its run, sends the signal and reads the
// saved files once the child has ended.
TEST_P(SignalQuit, TheGameSavesTheSettingsAndEndsCleanly) {
    TestSupport::TempDir data, shots;
    // The strings are made before the fork, so the child has only to set the signals and call
    // execl.
    const std::string dataDir = data.Str();
    const std::string shotDir = shots.Str();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // As a terminal starts it: neither signal inherited as ignored.
        signal(SIGINT, SIG_DFL);
        signal(SIGTERM, SIG_DFL);
        // Frame 300 is well into the run that --play starts once the menu is up.
        execl(WORDSHOOT_BINARY, WORDSHOOT_BINARY, "--headless", "--data", dataDir.c_str(), "--play", "hard,3",
              "--screenshot", shotDir.c_str(), "--shot-at", "300", static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves at once, without running the test program's
        // exit handlers or writing out its buffers a second time.
        _exit(127);
    }
    // The screenshot serves as the sign that the run is on: frame 300 is written with five digits,
    // as 00300.
    const fs::path ready = shots.Path() / "frame_00300.png";
    bool seen = false;
    // Looks every 50 ms up to 1200 times, so it waits about 60 seconds at most and goes on as soon
    // as the file is there.
    for (int i = 0; i < 1200 && !seen; ++i) {
        seen = fs::exists(ready);
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Comes before the ASSERT, which leaves the function on failure and would let the child run
    // on.
    if (!seen) kill(pid, SIGKILL);
    ASSERT_TRUE(seen) << "the game did not reach its run";
    ASSERT_EQ(kill(pid, GetParam()), 0);
    int status = 0;
    bool ended = false;
    // At most about 30 seconds. With WNOHANG waitpid gives 0 while the child runs and its pid once
    // it has ended; the loop then stops, because a child can be collected only once.
    for (int i = 0; i < 600 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A child that ignores the signal is killed and collected, so it neither lives on nor stays
    // behind as a zombie.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(ended) << "the game did not end on the signal";
    // False when the signal's default action ended the process, which is what happens if the game
    // does not catch it.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without saving";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    const SyncPlayer saved = ReadSettings(SettingsFile(dataDir));
    // Mode and topic are those given by "hard,3" on the command line, so the record saved is that
    // of the run the signal interrupted.
    EXPECT_EQ(saved.current_Mode, ToInt(Defines::ModeType::Hard));
    EXPECT_EQ(saved.current_Topic, 3);
    const SyncPlayer before = ReadSettings(SettingsBackup(dataDir));
    EXPECT_EQ(before.current_Mode, 0) << "written once: the backup is the start-up's record";
    EXPECT_EQ(before.current_Topic, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalQuit, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& _i) {
                             // The parameter is a plain int, so this gives each case the signal's
                             // name instead of a number.
                             return std::string(_i.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
