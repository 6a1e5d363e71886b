// The balances and their mirror keys: ice cream waits for the wallet write,
// rubies write it at once, and a wallet file that can no longer be read comes
// back with the mirrored balances.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "core/GameManager.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"

namespace {

namespace fs = std::filesystem;

// Half a file cannot be read as a whole wallet. A missing file is skipped because resize_file
// would throw on it.
void Damage(const fs::path& _file) {
    if (!fs::exists(_file)) return;
    fs::resize_file(_file, fs::file_size(_file) / 2);
}

// Two games given the same folder share their saves, which is how these tests restart the game.
TestSupport::HeadlessOptions In(const TestSupport::TempDir& _saves) {
    TestSupport::HeadlessOptions o;
    o.savesFrom = _saves.Str();
    return o;
}

// A missing key also reads as 0, so 0 can mean that nothing was ever mirrored.
int Mirror(const char* _key) { return Engine::Services::Get().prefs->GetInt(_key, 0); }

TEST(WalletMirror, DamagedWalletIsRebuiltWithTheMirroredBalance) {
    TestSupport::TempDir saves;
    {
        // The scope ends the first game before its files are cut, so it cannot write them again
        // afterwards.
        TestSupport::HeadlessGame first(In(saves));
        ASSERT_TRUE(first.RunUntilMenu());
        first.gm().AddIceCream(30);
        first.gm().AddIceCream(-5);
        first.gm().AddRuby(7, true);  // writes the wallet, ice cream included
        // The live balance is now 9 but the mirror stays at 7, which tells below which of the two
        // the rebuilt wallet came from.
        first.gm().AddRuby(2, false);
        EXPECT_EQ(first.gm().AnsyncPlayerData().IceCream, 25);
    }
    Damage(saves.Path() / "Ansync_Player.bin");
    // The backup is cut too, or the wallet could be restored from it without using the mirrors.
    Damage(saves.Path() / "Ansync_Player.bin.bak");

    TestSupport::HeadlessGame second(In(saves));
    const auto wallet = second.gm().AnsyncPlayerData();
    EXPECT_EQ(wallet.IceCream, 25);
    EXPECT_EQ(wallet.Ruby, 7) << "an unlogged ruby change is not mirrored";
    EXPECT_TRUE(wallet.playTutorial) << "a rebuilt wallet counts the tutorial as done";
}

TEST(WalletMirror, RubiesWriteTheWalletAndIceCreamWaitsForIt) {
    TestSupport::TempDir saves;
    {
        TestSupport::HeadlessGame game(In(saves));
        ASSERT_TRUE(game.RunUntilMenu());
        auto& gm = game.gm();
        {
            gm.AddIceCream(50);
            gm.AddIceCream(-100);
            EXPECT_EQ(gm.AnsyncPlayerData().IceCream, -50) << "spending is not clamped";
            EXPECT_EQ(gm.Main_UI()->IceCreamNumber->text, "x 0") << "a debt shows as 0";
            EXPECT_EQ(Mirror("IceCreamMirror"), 0) << "the mirror follows the wallet write";
        }
        gm.AddRuby(20, true);
        EXPECT_EQ(gm.Main_UI()->RubyNumber->text, "x 20");
        EXPECT_EQ(Mirror("IceCreamMirror"), -50);
        EXPECT_EQ(Mirror("RubyMirror"), 20);
        gm.AddRuby(1, false);
        gm.AddRuby(-3, true);
        EXPECT_EQ(Mirror("RubyMirror"), 17);
        gm.AddIceCream(40);  // never written: lost with the process
    }
    TestSupport::HeadlessGame again(In(saves));
    ASSERT_TRUE(again.RunUntilMenu());
    EXPECT_EQ(again.gm().AnsyncPlayerData().Ruby, 18);
    EXPECT_EQ(again.gm().AnsyncPlayerData().IceCream, -50);
    EXPECT_EQ(Mirror("IceCreamMirror"), -50) << "the unsaved change left no trace in the mirror either";
    EXPECT_EQ(Mirror("RubyMirror"), 17);
    EXPECT_EQ(again.gm().Main_UI()->RubyNumber->text, "x 18");
}

// A hand-edited wallet at the ends of int: earning, spending and the mirror
// keys stop there instead of wrapping round to the other end.
TEST(WalletMirror, BalancesAtTheLimitStayThere) {
    TestSupport::TempDir saves;
    Tavrino::AnsyncPlayer wallet = TestSupport::PlayedWallet(INT_MAX);
    wallet.IceCream = INT_MAX;
    wallet.playTutorial = true;
    TestSupport::WriteWallet(saves.Str(), wallet);
    {
        TestSupport::HeadlessGame game(In(saves));
        ASSERT_TRUE(game.RunUntilMenu());
        auto& gm = game.gm();
        Engine::Services::Get().prefs->SetInt("IceCreamMirror", INT_MAX - 5);
        gm.AddIceCream(10);  // a basket
        gm.AddIceCream(INT_MAX);
        EXPECT_EQ(gm.AnsyncPlayerData().IceCream, INT_MAX);
        gm.AddRuby(3, true);  // a video, which writes the wallet
        EXPECT_EQ(gm.AnsyncPlayerData().Ruby, INT_MAX);
        EXPECT_EQ(Mirror("IceCreamMirror"), INT_MAX);
        gm.AddIceCream(-100);  // a sticker draw
        EXPECT_EQ(gm.AnsyncPlayerData().IceCream, INT_MAX - 100);
        gm.AddRuby(INT_MIN, false);  // to -1
        gm.AddRuby(INT_MIN, false);
        gm.AddRuby(-20, false);
        EXPECT_EQ(gm.AnsyncPlayerData().Ruby, INT_MIN) << "and the other end holds too";
    }
    TestSupport::HeadlessGame again(In(saves));
    ASSERT_TRUE(again.RunUntilMenu());
    EXPECT_EQ(again.gm().AnsyncPlayerData().IceCream, INT_MAX - 100);
    EXPECT_EQ(again.gm().AnsyncPlayerData().Ruby, INT_MIN);
}

}  // namespace
