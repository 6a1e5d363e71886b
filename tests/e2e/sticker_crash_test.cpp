// A sticker draw never leaves the wallet and its mirror keys out of step: the
// real game draws stickers in a child process that is killed at a random
// moment, and the next start must find the wallet and the mirror keys in a
// state the game went through.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include "core/GameManager.h"
#include "platform/FakeDevice.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "support/CrashChild.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "support/TempDir.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using TestSupport::CrashChild;
using TestSupport::HeadlessGame;

namespace {

namespace fs = std::filesystem;

// Ice cream, rubies, the two mirror keys and the number of balls owned.
using State = std::tuple<int, int, int, int, int>;

std::string Line(const State& _s) {
    std::ostringstream out;
    out << std::get<0>(_s) << " " << std::get<1>(_s) << " " << std::get<2>(_s) << " " << std::get<3>(_s) << " "
        << std::get<4>(_s);
    return out.str();
}

int Mirror(const char* _key) { return Engine::Services::Get().prefs->GetInt(_key, 0); }

State Now(Tavrino::GameManager& _g, int _ice = 0, int _ruby = 0, int _balls = 0) {
    const auto w = _g.AnsyncPlayerData();
    return {w.IceCream + _ice, w.Ruby + _ruby, Mirror(TestSupport::SaveFolder::ICE_KEY) + _ice,
            Mirror(TestSupport::SaveFolder::RUBY_KEY), int(w.collect_Stikers->size()) + _balls};
}

// Run by the test below in a child process it kills.
TEST(StickerCrashChild, DISABLED_DrawsUntilKilled) {
    const char* folder = std::getenv("WS_CRASH_FOLDER");
    ASSERT_TRUE(folder);
    TestSupport::HeadlessOptions o;
    o.savesFrom = folder;
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    TestSupport::Journal journal(fs::path(folder) / "journal.txt");
    journal.Add(Line(Now(g)));
    g.Main_UI()->MainWnd->StikerButton();
    g.Main_UI()->CustomWnd->GoStikerWindow();
    auto& window = *g.Main_UI()->GetStikerWnd;
    std::mt19937 random(uint32_t(std::atoi(std::getenv("WS_CRASH_SEED"))));
    for (;;) {
        game.device().tickCount = int32_t(random() % 1000000);
        // Either a duplicate (a ruby) or a new ball, for 100 ice cream; the ruby mirror never moves.
        journal.Add(Line(Now(g, -100, 1, 0)));
        journal.Add(Line(Now(g, -100, 0, 1)));
        window.GetItem();
        g.Main_UI()->PopUpWnd->ClickOK();
        game.Frames(1);
    }
}

TEST(StickerCrash, KilledAtRandomMomentsTheWalletAndItsMirrorsAgree) {
    TestSupport::TempDir saves;
    {
        // A wallet with plenty to spend; the ice-cream mirror, a sum of all changes, is the balance.
        TestSupport::HeadlessOptions o;
        o.savesFrom = saves.Str();
        HeadlessGame first(o);
        ASSERT_TRUE(first.RunUntilMenu());
        first.gm().AddIceCream(1000000);
        ASSERT_TRUE(first.gm().SaveWallet());
    }
    const fs::path journalFile = saves.Path() / "journal.txt";
    std::mt19937 random(23);
    int draws = 0;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(journalFile);
        const pid_t pid =
            CrashChild::Start("StickerCrashChild.DISABLED_DrawsUntilKilled",
                              {{"WS_CRASH_FOLDER", saves.Str()}, {"WS_CRASH_SEED", std::to_string(round)}});
        ASSERT_GE(pid, 0);
        // Once the game is up, anywhere in the next 20 to 300 ms.
        CrashChild::WaitForJournal(journalFile);
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 280));
        ASSERT_TRUE(CrashChild::Kill(pid)) << "the child was still drawing when killed";

        std::set<std::string> passed;
        for (const auto& l : CrashChild::Lines(journalFile)) passed.insert(l);
        ASSERT_FALSE(passed.empty()) << "the game came up";
        TestSupport::HeadlessOptions o;
        o.savesFrom = saves.Str();
        HeadlessGame after(o);
        ASSERT_TRUE(after.RunUntilMenu());
        const State found = Now(after.gm());
        EXPECT_TRUE(passed.count(Line(found))) << "found " << Line(found);
        EXPECT_EQ(std::get<0>(found), std::get<2>(found)) << "the ice-cream mirror is the balance";
        EXPECT_EQ(std::get<3>(found), 0) << "duplicate rubies leave the ruby mirror alone";
        // Every draw is 100 ice cream for a ruby or a ball.
        const int made = (1000000 - std::get<0>(found)) / 100;
        EXPECT_EQ(std::get<1>(found) + std::get<4>(found) - 1, made) << "found " << Line(found);
        draws = made;
    }
    EXPECT_GT(draws, 10) << "the children got to draw";
}

}  // namespace
