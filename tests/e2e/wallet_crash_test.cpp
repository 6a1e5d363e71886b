// A balance and its mirror key are never out of step after a crash: the real
// game buys topics, takes rewards, exchanges and banks ice cream in a child
// process that is killed at a random moment; the next start must find the
// wallet and the mirror keys in one of the states the game passed through.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/GameManager.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "saves/SaveFormat.h"
#include "support/CrashChild.h"
#include "support/HeadlessGame.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"
#include "ui/TopicWindow.h"

using Tavrino::AnsyncPlayer;
using TestSupport::HeadlessGame;

namespace {

namespace fs = std::filesystem;

// Ice cream, rubies, their two mirror keys and the number of topics owned.
using State = std::tuple<int, int, int, int, int>;

std::string Line(const State& _s) {
    std::ostringstream out;
    out << std::get<0>(_s) << " " << std::get<1>(_s) << " " << std::get<2>(_s) << " " << std::get<3>(_s) << " "
        << std::get<4>(_s);
    return out.str();
}

int Mirror(const char* _key) { return Engine::Services::Get().prefs->GetInt(_key, 0); }

// Run by the test below in a child process it kills.
TEST(WalletCrashChild, DISABLED_SpendsAndEarnsUntilKilled) {
    const char* folder = std::getenv("WS_CRASH_FOLDER");
    ASSERT_TRUE(folder);
    TestSupport::HeadlessOptions o;
    o.savesFrom = folder;
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    TestSupport::Journal journal(fs::path(folder) / "journal.txt");
    auto state = [&](int _ice, int _ruby, int _mirrorIce, int _mirrorRuby, int _topics) {
        const auto w = g.AnsyncPlayerData();
        return State{w.IceCream + _ice, w.Ruby + _ruby, Mirror(TestSupport::SaveFolder::ICE_KEY) + _mirrorIce,
                     Mirror(TestSupport::SaveFolder::RUBY_KEY) + _mirrorRuby, int(w.collect_Topics->size()) + _topics};
    };
    journal.Add(Line(state(0, 0, 0, 0, 0)));
    auto* topics = g.Main_UI()->TopicWnd;
    auto* pop = g.Main_UI()->PopUpWnd;
    std::mt19937 random(uint32_t(std::atoi(std::getenv("WS_CRASH_SEED"))));
    for (;;) {
        const int pick = int(random() % 4);
        int locked = -1;
        for (int i = 0; i < Tavrino::Defines::TOPIC_COUNT && locked < 0; ++i)
            if (!topics->Owns(i)) locked = i;
        if (pick == 0 && locked >= 0 && g.AnsyncPlayerData().Ruby >= Tavrino::TopicWindow::TOPIC_PRICE) {
            // A topic bought through the window, as a finger would.
            journal.Add(Line(state(0, -Tavrino::TopicWindow::TOPIC_PRICE, 0, 0, 1)));
            g.Main_UI()->MainWnd->TopicButton();
            topics->SetTopic(locked, false);
            pop->NoticeOk();
            game.RunUntil([&] { return !topics->isBuyTopic; }, 200);
            pop->ClickOK();
            topics->TopicWindowBackButton();
        } else if (pick == 1) {
            const int reward = 1 + int(random() % 3);  // a watched video
            journal.Add(Line(state(0, reward, 0, reward, 0)));
            g.AddRuby(reward, true);
        } else if (pick == 2 && g.AnsyncPlayerData().Ruby >= 1) {
            // The exchange: ice cream in, then the rubies out, which writes the wallet.
            journal.Add(Line(state(50, -1, 50, -1, 0)));
            g.AddIceCream(50);
            g.AddRuby(-1, true);
        } else {
            // Ice cream earned in play, written when the last icon of a batch lands.
            const int earned = 1 + int(random() % 10);
            journal.Add(Line(state(earned, 0, earned, 0, 0)));
            g.AddIceCream(earned);
            g.SaveWallet();
        }
        game.Frames(1);
    }
}

TEST(WalletCrash, KilledAtRandomMomentsTheWalletAndItsMirrorsAgree) {
    TestSupport::TempDir saves;
    AnsyncPlayer wallet = TestSupport::AnsyncFromJson(TestSupport::ReadFixtureJson("ansync-played"));
    wallet.IceCream = 0;  // so that the ice-cream mirror, a sum of all changes, is the balance
    wallet.Ruby = 100;    // enough for topics from the first round on
    *wallet.collect_Topics = {0, 1, 2};
    TestSupport::WriteWallet(saves.Str(), wallet);
    const fs::path journalFile = saves.Path() / "journal.txt";
    std::mt19937 random(11);
    int purchases = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove(journalFile);
        const pid_t pid = TestSupport::CrashChild::Start(
            "WalletCrashChild.DISABLED_SpendsAndEarnsUntilKilled",
            {{"WS_CRASH_FOLDER", saves.Str()}, {"WS_CRASH_SEED", std::to_string(round)}});
        ASSERT_GE(pid, 0);
        // Once the game has started changing its wallet, anywhere in the next 150 ms.
        for (int i = 0; i < 3000 && TestSupport::CrashChild::Lines(journalFile).size() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 150000));
        ASSERT_TRUE(TestSupport::CrashChild::Kill(pid)) << "the child was still playing when killed";

        std::set<State> passed;
        std::ifstream in(journalFile);
        for (State s; in >> std::get<0>(s) >> std::get<1>(s) >> std::get<2>(s) >> std::get<3>(s) >> std::get<4>(s);)
            passed.insert(s);
        ASSERT_GT(passed.size(), 1u) << "the game got to change its wallet";
        // What the next start finds: the wallet and the mirror keys as the game reads them.
        TestSupport::HeadlessOptions o;
        o.savesFrom = saves.Str();
        HeadlessGame after(o);
        ASSERT_TRUE(after.RunUntilMenu());
        const auto w = after.gm().AnsyncPlayerData();
        const State found{w.IceCream, w.Ruby, Mirror(TestSupport::SaveFolder::ICE_KEY),
                          Mirror(TestSupport::SaveFolder::RUBY_KEY), int(w.collect_Topics->size())};
        EXPECT_TRUE(passed.count(found)) << "found " << Line(found);
        EXPECT_EQ(std::get<0>(found), std::get<2>(found)) << "the ice-cream mirror is the balance";
        purchases = std::get<4>(found) - 3;
    }
    EXPECT_GT(purchases, 0) << "topics were bought along the way";
}

}  // namespace
