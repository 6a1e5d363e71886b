// Save files that exist but cannot be read, or read but do not decode, and
// values a decodable file should not hold: nothing is destroyed on a guess.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files/SafeFile.h"
#include "saves/RecordLimits.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"

using namespace Tavrino;
using namespace TestSupport;
using Engine::SafeFile;
using Source = PlayerManager::Source;
namespace fs = std::filesystem;

namespace {

// Runs _body in a child process, as the unprivileged user when the tests run
// as root (permissions do not bind root), and returns what it printed.
template <class Body>
std::string AsUnprivilegedChild(Body _body) {
    // out[0] is the reading end, kept by the parent, and out[1] the writing end, kept by the
    // child. After fork the child works on a copy of memory, so its answer has to come back as
    // text; changes it makes to captured objects are lost to the parent.
    int out[2];
    if (::pipe(out) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        // The group is dropped before the user, because a process that has given up root may no
        // longer change its group. A failed drop exits with 3, so the body does not run with
        // permissions that would falsify the result.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        const std::string text = _body();
        // The child leaves through _exit, which skips destructors and exit handlers. Otherwise it
        // could run clean-up that belongs to the parent, such as that of the test's own objects.
        [[maybe_unused]] const ssize_t n = ::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buf[256];
    // read returns 0 once no writing end is open, which is why the parent closes its own copy
    // first; otherwise this loop would wait forever. Reading to the end before waitpid also keeps
    // a child with much to say from blocking on a full pipe.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed or exited with an error replaces the text, so the caller's comparison
    // fails with the raw wait status in view. On Linux exit code 3 shows up as 768, that is 3
    // times 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed: " + std::to_string(status);
    return text;
}

// Gives the source as a word for the child's one-line answer. The switch has no default, so
// compilers that check enum switches can point out a new Source; the return after it covers values
// outside the enum.
const char* Name(Source _s) {
    switch (_s) {
        case Source::File:
            return "File";
        case Source::Backup:
            return "Backup";
        case Source::Fresh:
            return "Fresh";
        case Source::Rebuilt:
            return "Rebuilt";
    }
    return "?";
}

}  // namespace

// Something at the wallet's path that cannot be read: the game plays from the
// backup (or the rebuilt wallet) and never writes over it.
TEST(SaveUnreadable, AFileThatCannotBeReadIsLeftAsItIs) {
    struct Case {
        const char* what;
        bool backupReadable;
        void (*make)(const fs::path& _main, const fs::path& _elsewhere);
        const char* expected;  // source, held, whether a later save went through, the ruby played with
    };
    // The rows differ in how reading goes wrong. Opening a pipe for reading normally blocks until
    // a writer comes, so a loader that did so would hang here. The link leads to a readable,
    // intact save with ruby 11, and the expected 10 shows that it is not followed.
    const Case cases[] = {
        {"a pipe", true, [](const fs::path& _m, const fs::path&) { ::mkfifo(_m.c_str(), 0666); },
         "Backup held=1 saved=0 ruby=10"},
        {"a folder", true, [](const fs::path& _m, const fs::path&) { fs::create_directory(_m); },
         "Backup held=1 saved=0 ruby=10"},
        {"a link to a save elsewhere", true, [](const fs::path& _m, const fs::path& _e) { fs::create_symlink(_e, _m); },
         "Backup held=1 saved=0 ruby=10"},
        {"no permission to read", true,
         [](const fs::path& _m, const fs::path& _e) {
             fs::copy_file(_e, _m);
             ::chmod(_m.c_str(), 0);
         },
         "Backup held=1 saved=0 ruby=10"},
        {"no permission, backup neither", false,
         [](const fs::path& _m, const fs::path& _e) {
             fs::copy_file(_e, _m);
             ::chmod(_m.c_str(), 0);
         },
         "Rebuilt held=1 saved=0 ruby=7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolder f;
        // Three sources get three different ruby values, so the number alone tells which one was
        // played: 11 in the intact wallet, 10 in the backup, 7 in the preferences.
        f.prefs->SetInt(SaveFolder::RUBY_KEY, 7);
        // The intact newer wallet (ruby 11) lives elsewhere; the backup is older (ruby 10).
        const fs::path elsewhere = f.File("intact.bin");
        {
            auto pm = f.Manager();
            ASSERT_TRUE(pm.SetPlayerData(PlayedWallet(11)));
            // Moving the first save away empties the main path, so the second save has no previous
            // file to keep. Renaming that second one to the backup path then leaves a backup and
            // no main file, and each row can put its own obstacle there.
            fs::rename(f.Ansync(), elsewhere);
            ASSERT_TRUE(pm.SetPlayerData(PlayedWallet(10)));
            fs::rename(f.Ansync(), SafeFile::BackupPath(f.Ansync()));
        }
        if (!c.backupReadable) ::chmod(SafeFile::BackupPath(f.Ansync()).c_str(), 0);
        c.make(f.Ansync(), elsewhere);
        ::chmod(f.dir.Str().c_str(), 0777);  // the unprivileged player may write the folder
        // Both snapshots are taken after the obstacle and the modes are in place, so a later
        // difference comes from the child's load or save.
        const auto before = f.Entries();
        const auto intact = f.Bytes(elsewhere);

        // Load and save run in a child without root rights, because root could read a file of mode
        // 0 and the two permission rows would then test nothing.
        const std::string got = AsUnprivilegedChild([&] {
            auto pm = f.Manager();
            AnsyncPlayer a;
            const auto r = pm.GetPlayerData(a);
            std::string error;
            AnsyncPlayer next = a;
            // The later save carries a different balance, so it is a real change that has to be
            // refused. The text reports a.Ruby, the value from before the 100 was added.
            next.Ruby += 100;
            const bool saved = pm.SetPlayerData(next, &error);
            // " unnamed" is added when the load error does not mention the wallet's file, and "
            // silent" when the save left no error text. No expected string contains either, so the
            // one comparison below checks the messages too.
            return std::string(Name(r.source)) + " held=" + std::to_string(r.held) + " saved=" + std::to_string(saved) +
                   " ruby=" + std::to_string(a.Ruby) +
                   (r.error.find("Ansync_Player.bin") == std::string::npos ? " unnamed" : "") +
                   (error.empty() ? " silent" : "");
        });
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(f.Entries(), before) << "nothing was added, moved or removed";
        EXPECT_EQ(f.Bytes(elsewhere), intact);
        // symlink_status looks at the entry itself and not at what a link leads to, so this holds
        // just for the two permission rows. They need their mode back before a parent without root
        // rights can read the bytes; a pipe must not be read at all.
        if (fs::is_regular_file(fs::symlink_status(f.Ansync()))) {
            ::chmod(f.Ansync().c_str(), 0644);
            EXPECT_EQ(f.Bytes(f.Ansync()), intact) << "the unreadable wallet is unchanged";
        }
    }
}

TEST(SaveUnreadable, ALinkAtATemporaryNameIsNeverWrittenThrough) {
    SaveFolder f;
    const fs::path victim = f.File("victim.txt");
    f.Put(victim, {'k', 'e', 'e', 'p'});
    // Where a fixed temporary name used to be, and a guess at the pattern.
    fs::create_symlink(victim, f.File("Ansync_Player.bin.tmp"));
    // The X's are literal characters of the file name here.
    fs::create_symlink(victim, f.File("Ansync_Player.bin.tmp.XXXXXX"));
    auto pm = f.Manager();
    ASSERT_TRUE(pm.SetPlayerData(PlayedWallet(5)));
    // The second save also makes a backup, so both the main and the backup path are checked for
    // being regular files and not links.
    ASSERT_TRUE(pm.SetPlayerData(PlayedWallet(6)));
    EXPECT_EQ(f.Bytes(victim), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(f.Ansync()))) << "the save is a file, not a link";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(SafeFile::BackupPath(f.Ansync()))));
    AnsyncPlayer a;
    EXPECT_EQ(f.Manager().GetPlayerData(a).source, Source::File);
    EXPECT_EQ(a.Ruby, 6);
}

TEST(SaveDamaged, FilesThatDoNotDecodeAreMovedAsideAndTheLastThreeKept) {
    SaveFolder f;
    std::vector<std::vector<uint8_t>> damaged;
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(round)));
        // A decodable older file next to a damaged main one.
        f.Cut(f.Ansync(), size_t(16 * (round + 1)));
        damaged.push_back(f.Bytes(f.Ansync()));
        AnsyncPlayer a;
        const auto r = f.Manager().GetPlayerData(a);
        // A damaged file could be read, so the loader knows what it is replacing: it sets the file
        // aside and writes at once, with held false. A file that cannot be read gives held true
        // and stays where it is.
        EXPECT_TRUE(r.written);
        EXPECT_FALSE(r.held);
        EXPECT_FALSE(r.error.empty());
    }
    // Newest first: .damaged, .damaged.1, .damaged.2; older ones went.
    EXPECT_EQ(f.Bytes(f.File("Ansync_Player.bin.damaged")), damaged[4]);
    EXPECT_EQ(f.Bytes(f.File("Ansync_Player.bin.damaged.1")), damaged[3]);
    EXPECT_EQ(f.Bytes(f.File("Ansync_Player.bin.damaged.2")), damaged[2]);
    // Five rounds with three places: rounds 4, 3 and 2 remain, and those of rounds 0 and 1 have
    // dropped off the end.
    EXPECT_FALSE(fs::exists(f.File("Ansync_Player.bin.damaged.3")));
}

TEST(SaveDamaged, AFileFarTooLargeIsDamageNotASave) {
    SaveFolder f;
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(3)));
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(4)));
    // Here Cut makes the file longer: it ends up 16 bytes past the limit. The backup from the
    // first save, ruby 3, is loaded instead, and the oversized file is moved aside at its full
    // length.
    f.Cut(f.Ansync(), PlayerManager::MAX_FILE_SIZE + 16);
    AnsyncPlayer a;
    EXPECT_EQ(f.Manager().GetPlayerData(a).source, Source::Backup);
    EXPECT_EQ(a.Ruby, 3);
    EXPECT_EQ(fs::file_size(f.File("Ansync_Player.bin.damaged")), PlayerManager::MAX_FILE_SIZE + 16);
}

// A backup whose main file is gone is the player's progress: it comes back
// and stays the backup. One that does not decode is kept aside, and the
// player starts fresh; the lost progress can still be brought back by hand.
TEST(SaveMissing, ABackupWithoutItsFileBringsTheWalletBack) {
    SaveFolder f;
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(20)));
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(21)));
    const auto backup = f.Bytes(SafeFile::BackupPath(f.Ansync()));
    // At this point the backup holds ruby 20, the first of the two saves, and the newer 21 goes
    // with the main file.
    fs::remove(f.Ansync());
    AnsyncPlayer a;
    const auto r = f.Manager().GetPlayerData(a);
    EXPECT_EQ(r.source, Source::Backup);
    EXPECT_TRUE(r.written);
    EXPECT_EQ(a.Ruby, 20);
    EXPECT_EQ(f.Bytes(f.Ansync()), backup) << "restored at once";
    EXPECT_EQ(f.Bytes(SafeFile::BackupPath(f.Ansync())), backup) << "and the backup is still there";
    // The comma expression loads into a first and then yields its Ruby, so this checks the
    // restored file in a later start.
    EXPECT_EQ((f.Manager().GetPlayerData(a), a.Ruby), 20);
}

TEST(SaveMissing, ABackupThatDoesNotDecodeIsKeptAside) {
    SaveFolder f;
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(20)));
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(21)));
    fs::remove(f.Ansync());
    f.Cut(SafeFile::BackupPath(f.Ansync()), 40);
    const auto backup = f.Bytes(SafeFile::BackupPath(f.Ansync()));
    AnsyncPlayer a;
    // With the main file missing, a backup that does not decode leads to Fresh and not Rebuilt. A
    // rebuild is for a main file that is there and damaged.
    EXPECT_EQ(f.Manager().GetPlayerData(a).source, Source::Fresh);
    EXPECT_EQ(a.Ruby, 0);
    EXPECT_EQ(f.Bytes(f.File("Ansync_Player.bin.bak.kept")), backup);
    // It stays through later saves of the fresh wallet.
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(1)));
    // Two saves are needed: the second replaces a file and so makes a new backup, which must not
    // land on the one kept aside.
    ASSERT_TRUE(f.Manager().SetPlayerData(PlayedWallet(2)));
    EXPECT_EQ(f.Bytes(f.File("Ansync_Player.bin.bak.kept")), backup);
}

TEST(SaveRanges, OutOfRangeValuesAreSetBackAtLoad) {
    struct Case {
        const char* what;
        void (*change)(SyncPlayer&);
        void (*check)(const SyncPlayer&);
    };
    // A mode or topic outside its range goes back to 0, with 19 the last of the 20 topics. Timers
    // are held between 0 and 18000, so 1e12 becomes 18000 and minus infinity 0, while NaN, which
    // has no nearest bound, also becomes 0. Rows marked "stays" guard the values just inside.
    const Case cases[] = {
        {"mode 7", [](SyncPlayer& _s) { _s.current_Mode = 7; },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.current_Mode, 0); }},
        {"mode -1", [](SyncPlayer& _s) { _s.current_Mode = -1; },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.current_Mode, 0); }},
        {"topic 99", [](SyncPlayer& _s) { _s.current_Topic = 99; },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.current_Topic, 0); }},
        {"topic 19 stays", [](SyncPlayer& _s) { _s.current_Topic = 19; },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.current_Topic, 19); }},
        {"ball not owned", [](SyncPlayer& _s) { _s.current_CustomBall = 30; },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.current_CustomBall, 0); }},
        {"gift NaN", [](SyncPlayer& _s) { _s.getGift_RemaningTime = std::numeric_limits<double>::quiet_NaN(); },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.getGift_RemaningTime, 0.0); }},
        {"gift past its period", [](SyncPlayer& _s) { _s.getGift_RemaningTime = 1e12; },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.getGift_RemaningTime, 18000.0); }},
        {"share -inf", [](SyncPlayer& _s) { _s.FB_Share_RemaningTime = -std::numeric_limits<double>::infinity(); },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.FB_Share_RemaningTime, 0.0); }},
        {"share in range stays", [](SyncPlayer& _s) { _s.FB_Share_RemaningTime = 17999.25; },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.FB_Share_RemaningTime, 17999.25); }},
        {"short rate list", [](SyncPlayer& _s) { _s.list_TopicSuccess.resize(3); },
         [](const SyncPlayer& _s) { EXPECT_EQ(_s.list_TopicSuccess.size(), 20u); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SaveFolder f;
        SyncPlayer s = SyncFromJson(ReadFixtureJson("sync-played-local"));
        c.change(s);
        auto pm = f.Manager();
        // Written as they are: the file format keeps any value.
        ASSERT_TRUE(pm.SetPlayerData(s));
        // The wallet is saved as well because whether a ball skin is valid depends on what the
        // wallet owns.
        ASSERT_TRUE(pm.SetPlayerData(PlayedWallet(1)));
        AnsyncPlayer a;
        SyncPlayer back;
        auto reader = f.Manager();
        reader.GetPlayerData(a);
        // The wallet is loaded first and handed in here, so the settings' ball skin can be checked
        // against it. The source remains File: a value out of range is corrected and does not make
        // the file count as damaged.
        const auto r = reader.GetPlayerData(back, &a);
        EXPECT_EQ(r.source, Source::File);
        c.check(back);
    }
}

TEST(SaveRanges, WalletValuesOutOfRangeAreSetBack) {
    AnsyncPlayer a = PlayedWallet(5);
    a.IceCream = -1;
    *a.collect_Topics = {0, 1, 2, 99, -3, 7};
    *a.collect_Stikers = {0, -2, 12};
    const auto notes = RecordLimits::KeepInRange(a);
    EXPECT_EQ(a.IceCream, -1) << "a debt is the game's own";
    EXPECT_EQ(*a.collect_Topics, (std::vector<int32_t>{0, 1, 2, 7}));
    EXPECT_EQ(*a.collect_Stikers, (std::vector<int32_t>{0, 12}));
    // Three notes match the three dropped entries: 99 and -3 from the topics and -2 from the
    // stickers. The entries that remain keep their order.
    EXPECT_EQ(notes.size(), 3u);
    // The ball skin follows the wallet: an owned one stays, another falls back.
    SyncPlayer s;
    // The list gets its full 20 entries beforehand, as a short one is corrected too and the result
    // below would not be empty.
    s.list_TopicSuccess.resize(20);
    s.current_CustomBall = 12;
    EXPECT_TRUE(RecordLimits::KeepInRange(s, &a).empty());
    *a.collect_Stikers = {12, 14};
    s.current_CustomBall = 3;
    // The wallet now owns 12 and 14. Skin 3 is not among them, and neither is the usual fallback
    // 0, so the choice moves on to 12.
    RecordLimits::KeepInRange(s, &a);
    EXPECT_EQ(s.current_CustomBall, 12) << "the first owned ball when skin 0 is not owned";
}
