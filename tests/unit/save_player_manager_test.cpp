// PlayerManager over real files in a temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files/SafeFile.h"
#include "saves/SaveFormat.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"

using namespace Tavrino;
using namespace TestSupport;
using Engine::SafeFile;
using Source = PlayerManager::Source;

namespace {

AnsyncPlayer PlayedWallet() { return AnsyncFromJson(ReadFixtureJson("ansync-played")); }
SyncPlayer PlayedSettings() { return SyncFromJson(ReadFixtureJson("sync-played-local")); }

// Holds one start-up's outcome: both records and the two results that say where they came from.
// Tests compare Loaded values from successive starts to see what reached the disk.
struct Loaded {
    SyncPlayer sync;
    AnsyncPlayer ansync;
    PlayerManager::LoadResult syncResult, ansyncResult;
};

// Start-up order: the wallet first, then the settings.
Loaded Load(SaveFolder& _f) {
    Loaded l;
    // A new manager per call stands for a new process: what carries over from an earlier Load is
    // what lies in the folder and in the preferences.
    auto pm = _f.Manager();
    l.ansyncResult = pm.GetPlayerData(l.ansync);
    l.syncResult = pm.GetPlayerData(l.sync);
    return l;
}

class SaveFiles : public ::testing::Test {
protected:
    // The fault hook is static, shared by the whole test program. Clearing it here keeps a test
    // that leaves early with a hook set from making the file writes of later tests fail.
    void TearDown() override { SafeFile::SetFaultHook(nullptr); }
    SaveFolder f;
};

}  // namespace

TEST_F(SaveFiles, FirstRunWritesFreshRecordsInTheRuntimesFormat) {
    const Loaded l = Load(f);
    EXPECT_EQ(l.ansyncResult.source, Source::Fresh);
    EXPECT_EQ(l.syncResult.source, Source::Fresh);
    EXPECT_TRUE(l.ansyncResult.written && l.syncResult.written);
    EXPECT_FALSE(l.ansync.playTutorial);
    EXPECT_EQ(*l.ansync.collect_Topics, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(*l.ansync.collect_Stikers, (std::vector<int32_t>{0}));
    EXPECT_EQ(*l.ansync.GetBallCount, (std::array<int32_t, 3>{1, 0, 0}));
    // Ticks are 100 ns units counted from 0001-01-01. 9999-01-01 is 3651694 days later, and at
    // 864000000000 ticks a day that gives this number.
    EXPECT_EQ(l.sync.gameOff_DateTime.Ticks, 3155063616000000000LL);  // 9999-01-01
    EXPECT_EQ(l.sync.list_TopicSuccess.size(), 20u);
    // The fresh files are exactly what the runtime writes for fresh records.
    EXPECT_EQ(f.Bytes(f.Sync()), ReadFixture("sync-fresh.bin"));
    EXPECT_EQ(f.Bytes(f.Ansync()), ReadFixture("ansync-fresh.bin"));

    // The second start has to find the files written by the first, so the source changes from
    // Fresh to File while the values stay the same.
    const Loaded again = Load(f);
    EXPECT_EQ(again.ansyncResult.source, Source::File);
    EXPECT_EQ(again.syncResult.source, Source::File);
    EXPECT_TRUE(SameSync(again.sync, l.sync));
    EXPECT_TRUE(SameAnsync(again.ansync, l.ansync));
}

TEST_F(SaveFiles, FixtureFilesLoadToTheirValues) {
    f.Put(f.Sync(), ReadFixture("sync-played-local.bin"));
    f.Put(f.Ansync(), ReadFixture("ansync-played.bin"));
    const Loaded l = Load(f);
    EXPECT_EQ(l.syncResult.source, Source::File);
    EXPECT_EQ(l.ansyncResult.source, Source::File);
    EXPECT_TRUE(SameSync(l.sync, PlayedSettings()));
    EXPECT_TRUE(SameAnsync(l.ansync, PlayedWallet()));
}

// Saving settings may change the caller's record: SetPlayerData sets a negative gift time to 0 in
// the record it is given before writing it. That is why the tests pass it a named SyncPlayer,
// while wallets can be passed as temporaries.
TEST_F(SaveFiles, NegativeGiftTimeIsWrittenAsZero) {
    auto pm = f.Manager();
    SyncPlayer s = PlayedSettings();
    s.getGift_RemaningTime = -12.5;
    ASSERT_TRUE(pm.SetPlayerData(s));
    EXPECT_EQ(s.getGift_RemaningTime, 0.0) << "the live record is set too";
    SyncPlayer back;
    EXPECT_EQ(pm.GetPlayerData(back).source, Source::File);
    EXPECT_EQ(back.getGift_RemaningTime, 0.0);
    // The other timer must come back exactly, fraction included. 17999.25 has an exact binary
    // form, so plain equality works here.
    EXPECT_EQ(back.FB_Share_RemaningTime, 17999.25);
}

TEST_F(SaveFiles, UnreadableFilesWithoutBackupRecoverAsTheGameDefines) {
    // A cipher made from a different pass phrase, used below to write files that are well formed
    // but do not belong to this folder's key.
    const auto foreign = FixtureCipher("another build's pass phrase");
    struct Damage {
        const char* what;
        void (*apply)(SaveFolder&, const std::filesystem::path&, const Engine::Crypto::SaveCipher&);
    };
    const Damage damages[] = {
        {"cut in half", [](SaveFolder& _f, const std::filesystem::path& _p,
                           const Engine::Crypto::SaveCipher&) { _f.Cut(_p, std::filesystem::file_size(_p) / 2); }},
        {"cut by one block",
         [](SaveFolder& _f, const std::filesystem::path& _p, const Engine::Crypto::SaveCipher&) {
             _f.Cut(_p, std::filesystem::file_size(_p) - 16);
         }},
        {"empty",
         [](SaveFolder& _f, const std::filesystem::path& _p, const Engine::Crypto::SaveCipher&) { _f.Cut(_p, 0); }},
        {"another key",
         [](SaveFolder& _f, const std::filesystem::path& _p, const Engine::Crypto::SaveCipher& _c) {
             // Decrypting with the folder's own cipher and encrypting again with the other one
             // leaves the record itself intact, so the key is all that is wrong. Both Bytes
             // temporaries live until the end of the full expression, which keeps the data pointer
             // valid during Decrypt.
             auto plain = _f.cipher->Decrypt(_f.Bytes(_p).data(), _f.Bytes(_p).size());
             _f.Put(_p, *_c.Encrypt(*plain));
         }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        SaveFolder g;
        // These two preferences are where a rebuilt wallet gets its balances from: 345 and 12 are
        // expected again below, while the collections and ball counts fall back to their starting
        // values.
        g.prefs->SetInt(SaveFolder::ICE_KEY, 345);
        g.prefs->SetInt(SaveFolder::RUBY_KEY, 12);
        {
            auto pm = g.Manager();
            SyncPlayer s = PlayedSettings();
            ASSERT_TRUE(pm.SetPlayerData(s));
            ASSERT_TRUE(pm.SetPlayerData(PlayedWallet()));
        }
        // With a backup present the load would return Source::Backup and not reach the recovery
        // tested here. remove returns false for a missing file instead of throwing, so it does not
        // matter whether the single save above made one.
        std::filesystem::remove(SafeFile::BackupPath(g.Sync()));
        std::filesystem::remove(SafeFile::BackupPath(g.Ansync()));
        d.apply(g, g.Sync(), *foreign);
        d.apply(g, g.Ansync(), *foreign);

        const Loaded l = Load(g);
        EXPECT_EQ(l.syncResult.source, Source::Fresh);
        // The same damage has different outcomes: settings start over as Fresh, but a wallet file
        // that exists and does not decode gives Rebuilt, which keeps the balances and carries an
        // error text.
        EXPECT_EQ(l.ansyncResult.source, Source::Rebuilt);
        EXPECT_FALSE(l.ansyncResult.error.empty());
        SyncPlayer fresh;
        PlayerManager::InitPlayerData(fresh);
        EXPECT_TRUE(SameSync(l.sync, fresh));
        // playTutorial tells the two kinds of new wallet apart: true after a rebuild, false on a
        // first run.
        EXPECT_TRUE(l.ansync.playTutorial);
        EXPECT_EQ(l.ansync.IceCream, 345);
        EXPECT_EQ(l.ansync.Ruby, 12);
        EXPECT_EQ(*l.ansync.collect_Topics, (std::vector<int32_t>{0, 1, 2}));
        EXPECT_EQ(*l.ansync.collect_Stikers, (std::vector<int32_t>{0}));
        EXPECT_EQ(*l.ansync.GetBallCount, (std::array<int32_t, 3>{1, 0, 0}));
        // Written at once: the next start reads the recovered records.
        const Loaded next = Load(g);
        EXPECT_EQ(next.syncResult.source, Source::File);
        EXPECT_EQ(next.ansyncResult.source, Source::File);
        EXPECT_TRUE(SameAnsync(next.ansync, l.ansync));
    }
}

TEST_F(SaveFiles, RebuiltWalletWithoutMirrorKeysHasNoBalance) {
    // Three bytes are no wallet, but the file exists, so the result is Rebuilt and not Fresh. With
    // neither preference key set, both balances come out as 0.
    f.Put(f.Ansync(), {1, 2, 3});
    AnsyncPlayer a;
    EXPECT_EQ(f.Manager().GetPlayerData(a).source, Source::Rebuilt);
    EXPECT_TRUE(a.playTutorial);
    EXPECT_EQ(a.IceCream, 0);
    EXPECT_EQ(a.Ruby, 0);
}

TEST_F(SaveFiles, DeletingOnlyTheWalletGivesAFreshWallet) {
    // The balance preference is set on purpose. A missing wallet means a fresh start, so the
    // expected IceCream is 0 and not 345; the preference counts when a wallet file is there but
    // damaged.
    f.prefs->SetInt(SaveFolder::ICE_KEY, 345);
    {
        auto pm = f.Manager();
        SyncPlayer s = PlayedSettings();
        ASSERT_TRUE(pm.SetPlayerData(s));
        ASSERT_TRUE(pm.SetPlayerData(PlayedWallet()));
        ASSERT_TRUE(pm.SetPlayerData(PlayedWallet()));  // now with a backup beside it
    }
    // The wallet and its backup: a backup alone brings the wallet back.
    std::filesystem::remove(f.Ansync());
    std::filesystem::remove(SafeFile::BackupPath(f.Ansync()));
    const Loaded l = Load(f);
    EXPECT_EQ(l.ansyncResult.source, Source::Fresh);
    EXPECT_FALSE(l.ansync.playTutorial);
    EXPECT_EQ(l.ansync.IceCream, 0);
    EXPECT_EQ(l.ansync.Ruby, 0);
    EXPECT_EQ(l.syncResult.source, Source::File);
    EXPECT_TRUE(SameSync(l.sync, PlayedSettings()));
    // Damaging the fresh file later must not bring the deleted wallet back.
    f.Cut(f.Ansync(), 10);
    AnsyncPlayer a;
    // Rebuilt and not Backup: the fresh wallet was the first file written at this path after the
    // removal, so there was no earlier file to keep beside it.
    EXPECT_EQ(f.Manager().GetPlayerData(a).source, Source::Rebuilt);
}

TEST_F(SaveFiles, CutFileWithAGoodBackupLoadsTheBackup) {
    auto pm = f.Manager();
    AnsyncPlayer older = PlayedWallet();
    ASSERT_TRUE(pm.SetPlayerData(older));
    AnsyncPlayer newer = PlayedWallet();
    newer.Ruby = 99;
    // A save keeps the file it replaces as the backup. After these two saves the main file holds
    // Ruby 99 and the backup holds the older wallet; the settings below go through the same two
    // steps with current_Topic.
    ASSERT_TRUE(pm.SetPlayerData(newer));
    SyncPlayer s = PlayedSettings();
    ASSERT_TRUE(pm.SetPlayerData(s));
    s.current_Topic = 3;
    ASSERT_TRUE(pm.SetPlayerData(s));

    f.Cut(f.Ansync(), 100);
    f.Cut(f.Sync(), 0);
    const Loaded l = Load(f);
    EXPECT_EQ(l.ansyncResult.source, Source::Backup);
    EXPECT_TRUE(SameAnsync(l.ansync, older));
    EXPECT_EQ(l.syncResult.source, Source::Backup);
    EXPECT_TRUE(SameSync(l.sync, PlayedSettings()));
    // The main file is restored, and the damaged one did not become the backup.
    const Loaded next = Load(f);
    EXPECT_EQ(next.ansyncResult.source, Source::File);
    EXPECT_TRUE(SameAnsync(next.ansync, older));
    // Damaging the main file a second time shows that the backup survived the first recovery. Had
    // the cut file been rotated into its place, this load would have nothing good to return.
    f.Cut(f.Ansync(), 5);
    AnsyncPlayer a;
    EXPECT_EQ(f.Manager().GetPlayerData(a).source, Source::Backup);
    EXPECT_TRUE(SameAnsync(a, older));
}

TEST_F(SaveFiles, AWriteFailingAtAnyStepKeepsThePreviousFile) {
    using Step = SafeFile::Step;
    struct Case {
        Step step;
        bool reported;   // SetPlayerData returns false
        bool newValues;  // the file holds the new record afterwards
    };
    // Up to and including Rename a failure leaves the old file in place. For SyncFolder the save
    // returns false with an error, and yet the read-back finds Ruby 1000, so a false result does
    // not prove that the old record is still there.
    const Case cases[] = {
        {Step::OpenTemp, true, false},
        {Step::WriteTemp, true, false},
        {Step::SyncTemp, true, false},
        {Step::CloseTemp, true, false},
        {Step::Rename, true, false},
        // The backup is a second chance; without it the write still goes through.
        {Step::KeepBackup, false, true},
        // Already renamed; the caller hears the file may not be on disk yet.
        {Step::SyncFolder, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        SaveFolder g;
        auto pm = g.Manager();
        const AnsyncPlayer old = PlayedWallet();
        ASSERT_TRUE(pm.SetPlayerData(old));
        AnsyncPlayer changed = PlayedWallet();
        changed.Ruby = 1000;
        // The hook is asked at each step and fails the one for which it returns true. It is set
        // after the first save, so there is an old file to preserve, and cleared before reading
        // back, so that the load runs undisturbed.
        SafeFile::SetFaultHook([&](Step _s) { return _s == c.step; });
        std::string error;
        EXPECT_EQ(pm.SetPlayerData(changed, &error), !c.reported);
        SafeFile::SetFaultHook(nullptr);
        EXPECT_EQ(error.empty(), !c.reported);
        EXPECT_EQ(changed.Ruby, 1000) << "the record in memory is unchanged";
        EXPECT_EQ(g.TempFiles(g.Ansync()), 0u) << "no temporary file left";
        AnsyncPlayer back;
        // A new manager reads back, so the comparison rests on the file and not on anything the
        // writing manager may remember.
        EXPECT_EQ(g.Manager().GetPlayerData(back).source, Source::File);
        EXPECT_TRUE(SameAnsync(back, c.newValues ? changed : old));
    }
}

TEST_F(SaveFiles, AFolderThatCannotBeWrittenReportsTheFailure) {
    // A folder that is gone (storage removed) fails as a read-only one does.
    const auto cipher = FixtureCipher();
    PlayerManager pm((f.dir.Path() / "gone").string(), *cipher, *f.prefs, {});
    AnsyncPlayer a;
    const auto result = pm.GetPlayerData(a);
    // A load that cannot write still hands over a usable fresh record. The failure shows in
    // written and error, not in source, so callers have to look at those as well.
    EXPECT_EQ(result.source, Source::Fresh);
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.empty());
    std::string error;
    EXPECT_FALSE(pm.SetPlayerData(a, &error));
    EXPECT_NE(error.find("Ansync_Player.bin"), std::string::npos) << error;

    if (::geteuid() == 0) return;  // permissions do not bind root
    // Making and renaming files needs write permission on the folder, not on the file. Mode 0500
    // therefore blocks the save while the old wallet stays readable, and 0700 is put back before
    // the wallet is read.
    auto writable = f.Manager();
    const AnsyncPlayer old = PlayedWallet();
    ASSERT_TRUE(writable.SetPlayerData(old));
    ::chmod(f.dir.Str().c_str(), 0500);
    AnsyncPlayer changed = PlayedWallet();
    changed.IceCream = 1;
    EXPECT_FALSE(writable.SetPlayerData(changed, &error));
    ::chmod(f.dir.Str().c_str(), 0700);
    AnsyncPlayer back;
    f.Manager().GetPlayerData(back);
    EXPECT_TRUE(SameAnsync(back, old));
}

TEST(SavePaths, FilesGoIntoTheGivenFolder) {
    const auto cipher = FixtureCipher();
    auto prefs = Engine::CreateMemoryPrefs();
    struct Case {
        const char* folder;
        const char* path;
    };
    // Trailing slashes are dropped before the name is joined on, but the root stays the root, and
    // an empty folder means the current one: "/data/app//" gives "/data/app/Sync_Player.bin" and
    // "" gives "./Sync_Player.bin".
    for (const auto& c :
         {Case{"/data/app", "/data/app/Sync_Player.bin"}, Case{"/data/app//", "/data/app/Sync_Player.bin"},
          Case{"/", "/Sync_Player.bin"}, Case{"", "./Sync_Player.bin"}}) {
        PlayerManager pm(c.folder, *cipher, *prefs, {});
        EXPECT_EQ(pm.pathForDocumentsFile("Sync_Player.bin"), c.path) << c.folder;
    }
    PlayerManager pm("/data", *cipher, *prefs, {});
    // A name that climbs out of the folder, or an empty one, is a caller's mistake and throws,
    // unlike a failed write, which is reported through the result.
    EXPECT_THROW(pm.pathForDocumentsFile("../x.bin"), std::invalid_argument);
    EXPECT_THROW(pm.pathForDocumentsFile(""), std::invalid_argument);

    // The save folder is the parent of the given one, with or without a trailing slash. When no
    // parent is named, "/files" gives "/" and "files" gives ".".
    EXPECT_EQ(PlayerManager::SaveFolderFor("/data/user/0/game/files/"), "/data/user/0/game");
    EXPECT_EQ(PlayerManager::SaveFolderFor("/data/user/0/game/files"), "/data/user/0/game");
    EXPECT_EQ(PlayerManager::SaveFolderFor("/files"), "/");
    EXPECT_EQ(PlayerManager::SaveFolderFor("files"), ".");
    EXPECT_EQ(PlayerManager::TicksOfYear(1), 0);
    EXPECT_EQ(PlayerManager::TicksOfYear(9999), 3155063616000000000LL);
}
