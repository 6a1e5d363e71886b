// The ice-cream mirror key follows every change, so a wallet file that can
// no longer be read comes back with its balance.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/GameManager.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

void Damage(const fs::path& _file) {
    if (!fs::exists(_file)) return;
    fs::resize_file(_file, fs::file_size(_file) / 2);
}

TEST(WalletMirror, DamagedWalletIsRebuiltWithTheMirroredBalance) {
    TestSupport::TempDir saves;
    {
        TestSupport::HeadlessOptions o;
        o.savesFrom = saves.Str();
        TestSupport::HeadlessGame first(o);
        ASSERT_TRUE(first.RunUntilMenu());
        first.gm().AddIceCream(30);
        first.gm().AddIceCream(-5);
        ASSERT_TRUE(first.gm().SaveWallet());
        EXPECT_EQ(first.gm().AnsyncPlayerData().IceCream, 25);
    }
    const fs::path folder = saves.Path();
    Damage(folder / "Ansync_Player.bin");
    Damage(folder / "Ansync_Player.bin.bak");

    TestSupport::HeadlessOptions again;
    again.savesFrom = saves.Str();
    TestSupport::HeadlessGame second(again);
    const auto wallet = second.gm().AnsyncPlayerData();
    EXPECT_EQ(wallet.IceCream, 25);
    EXPECT_TRUE(wallet.playTutorial) << "a rebuilt wallet counts the tutorial as done";
}

}  // namespace
