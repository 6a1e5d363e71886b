// A save written by one build of the game and read by the other: the browser
// build (under node) and the desktop build share the folder that
// WORDSHOOT_CROSS_SAVE_DIR names; the first to run writes the played wallet
// and settings there, the second reads them back. `scripts/web.sh --test`
// runs it both ways; without the variable there is nothing to compare.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files/Prefs.h"
#include "saves/PlayerManager.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"

using namespace Tavrino;
using namespace TestSupport;

TEST(SaveAcrossBuilds, WhatOneBuildWritesTheOtherReads) {
    const char* dir = std::getenv("WORDSHOOT_CROSS_SAVE_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "run by scripts/web.sh --test with a folder both builds share";
    auto cipher = FixtureCipher();
    auto prefs = Engine::CreateMemoryPrefs();
    PlayerManager pm(dir, *cipher, *prefs, {SaveFolder::ICE_KEY, SaveFolder::RUBY_KEY});
    AnsyncPlayer wallet = AnsyncFromJson(ReadFixtureJson("ansync-played"));
    SyncPlayer settings = SyncFromJson(ReadFixtureJson("sync-played-local"));

    if (!std::filesystem::exists(std::filesystem::path(dir) / "Ansync_Player.bin")) {
        ASSERT_TRUE(pm.SetPlayerData(wallet));
        ASSERT_TRUE(pm.SetPlayerData(settings));
        return;
    }
    AnsyncPlayer readWallet;
    SyncPlayer readSettings;
    const auto w = pm.GetPlayerData(readWallet);
    const auto s = pm.GetPlayerData(readSettings, &readWallet);
    ASSERT_EQ(w.source, PlayerManager::Source::File) << w.error;
    ASSERT_EQ(s.source, PlayerManager::Source::File) << s.error;
    EXPECT_EQ(readWallet.IceCream, wallet.IceCream);
    EXPECT_EQ(readWallet.Ruby, wallet.Ruby);
    EXPECT_EQ(*readWallet.collect_Topics, *wallet.collect_Topics);
    EXPECT_EQ(*readWallet.collect_Stikers, *wallet.collect_Stikers);
    EXPECT_EQ(readSettings.current_Mode, settings.current_Mode);
    EXPECT_EQ(readSettings.current_Topic, settings.current_Topic);
    EXPECT_EQ(readSettings.list_TopicSuccess.size(), settings.list_TopicSuccess.size());
}
