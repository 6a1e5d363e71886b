// Two things going wrong at once: a damaged or missing save together with a
// full disk, or a kill between the steps of putting it right. The wallet and
// the word record come back with their backup's values, the backup is never
// lost, and no temporary file outlives the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "core/GameManager.h"
#include "core/SaveTrouble.h"
#include "platform/files/SafeFile.h"
#include "saves/SaveFormat.h"
#include "saves/WordRecord.h"
#include "support/CrashChild.h"
#include "support/HeadlessGame.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

using Engine::SafeFile;
using Tavrino::AnsyncPlayer;
using Tavrino::PlayerManager;
using Tavrino::WordRecord;
using Source = PlayerManager::Source;
using Step = SafeFile::Step;
namespace fs = std::filesystem;

namespace {

constexpr const char* kWallet = "Ansync_Player.bin";

// A save folder anywhere (a temporary folder or a small disk).
struct Saves {
    std::string folder;
    std::unique_ptr<Engine::Crypto::SaveCipher> cipher = TestSupport::FixtureCipher();
    std::unique_ptr<Engine::PrefsStore> prefs = Engine::CreateMemoryPrefs();

    PlayerManager Manager() {
        return {folder, *cipher, *prefs, {TestSupport::SaveFolder::ICE_KEY, TestSupport::SaveFolder::RUBY_KEY}};
    }
    fs::path File(const std::string& _name) const { return fs::path(folder) / _name; }
    // The ruby balance in a wallet file; -1 when it does not decode.
    int RubyIn(const fs::path& _file) const {
        std::ifstream in(_file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto plain = cipher->Decrypt(bytes.data(), bytes.size());
        if (!plain) return -1;
        const auto wallet = Tavrino::SaveFormat::ReadAnsync(plain->data(), plain->size());
        return wallet ? wallet->Ruby : -1;
    }
    // The wallet at ruby 10 as the backup, at 11 as the file, then the file cut short.
    void DamagedWalletWithAGoodBackup() {
        ASSERT_TRUE(Manager().SetPlayerData(TestSupport::PlayedWallet(10)));
        ASSERT_TRUE(Manager().SetPlayerData(TestSupport::PlayedWallet(11)));
        fs::resize_file(File(kWallet), 100);
    }
    // Temporary files of any save, backup or kept copy.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.find(".tmp.") != std::string::npos) out.push_back(name);
        }
        return out;
    }
};

std::string Read(const fs::path& _p) {
    std::ifstream in(_p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// A damaged wallet on a disk with no room for its replacement: the game plays
// with the backup's wallet, the damaged file stays where it is, the backup
// stays the backup through the saves that fail, and once there is room the
// backup's wallet is what is kept. Never a fresh wallet.
TEST(DoubleFault, ADamagedWalletWithNoRoomForItsReplacementComesBackFromTheBackup) {
    for (const bool realDisk : {true, false}) {
        SCOPED_TRACE(realDisk ? "a full tmpfs" : "writes that fail");
        TestSupport::SmallDisk disk;
        TestSupport::TempDir plain;
        if (realDisk && !disk.Unavailable().empty()) {
            std::printf("[  SKIPPED ] the full disk: %s\n", disk.Unavailable().c_str());
            continue;
        }
        Saves s{realDisk ? disk.Str() : plain.Str()};
        s.DamagedWalletWithAGoodBackup();
        if (realDisk) disk.Fill();
        else
            SafeFile::SetFaultHook([](Step _s) { return _s == Step::WriteTemp; });

        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            auto pm = s.Manager();
            AnsyncPlayer a;
            const auto r = pm.GetPlayerData(a);
            EXPECT_EQ(r.source, Source::Backup);
            EXPECT_EQ(a.Ruby, 10);
            EXPECT_FALSE(r.written);
            if (realDisk) {
                EXPECT_EQ(Tavrino::SaveTrouble::FromErrno(r.writeErrno), Tavrino::SaveTrouble::Cause::StorageFull);
            }
            EXPECT_TRUE(fs::exists(s.File(kWallet))) << "the wallet's path is never empty";
            // The game goes on and its saves fail too: the damaged file must not become the backup.
            a.Ruby = 12;
            EXPECT_FALSE(pm.SetPlayerData(a));
            EXPECT_EQ(s.RubyIn(s.File("Ansync_Player.bin.bak")), 10);
        }
        SafeFile::SetFaultHook(nullptr);
        disk.Free();

        AnsyncPlayer a;
        auto r = s.Manager().GetPlayerData(a);
        EXPECT_EQ(r.source, Source::Backup);
        EXPECT_TRUE(r.written) << r.error;
        EXPECT_EQ(a.Ruby, 10);
        r = s.Manager().GetPlayerData(a);
        EXPECT_EQ(r.source, Source::File);
        EXPECT_EQ(a.Ruby, 10);
        EXPECT_EQ(s.RubyIn(s.File("Ansync_Player.bin.damaged")), -1) << "the damaged file is kept for a look";
        EXPECT_TRUE(s.Leftovers().empty());
    }
}

// Run by the test below in a child process that the fault hook kills at one step.
TEST(DoubleFaultChild, DISABLED_KilledAtAStep) {
    const char* folder = std::getenv("WS_FOLDER");
    const char* step = std::getenv("WS_STEP");
    const char* what = std::getenv("WS_WHAT");
    ASSERT_TRUE(folder && step && what);
    const Step at = Step(std::atoi(step));
    SafeFile::SetFaultHook([at](Step _s) {
        if (_s == at) ::raise(SIGKILL);
        return false;
    });
    if (std::string(what) == "wallet") {
        Saves s{folder};
        AnsyncPlayer a;
        s.Manager().GetPlayerData(a);
    } else if (std::string(what) == "save") {
        Saves s{folder};
        s.Manager().SetPlayerData(TestSupport::PlayedWallet(12));
    } else {
        WordRecord r;
        r.Load((fs::path(folder) / WordRecord::FILE_NAME).string());
        r.NoteAsked("Animals", "dog", "2027-01-02");
        r.Flush();
    }
    SafeFile::SetFaultHook(nullptr);
    std::_Exit(3);  // the step was never reached
}

// A kill at every step of putting a damaged file right, and of a save over a
// good one: the next start finds the backup's values (or the new ones once the
// rename landed), a whole backup, and no temporary file.
TEST(DoubleFault, KilledAtEachStepTheWalletAndTheWordRecordComeBackWhole) {
    const Step steps[] = {Step::KeepCopy,  Step::OpenTemp,   Step::WriteTemp, Step::SyncTemp,
                          Step::CloseTemp, Step::KeepBackup, Step::Rename,    Step::SyncFolder};
    for (const char* what : {"wallet", "save", "record"}) {
        for (const Step step : steps) {
            SCOPED_TRACE(std::string(what) + " at step " + std::to_string(int(step)));
            TestSupport::TempDir dir;
            Saves s{dir.Str()};
            const fs::path record = s.File(WordRecord::FILE_NAME);
            if (std::string(what) == "record") {
                for (int levels : {3, 2}) {  // the backup: 3 levels of "dog", the file: 5
                    WordRecord r;
                    r.Load(record.string());
                    for (int i = 0; i < levels; ++i) r.NoteAsked("Animals", "dog", "2027-01-01");
                    ASSERT_TRUE(r.Flush());
                }
                std::ofstream(record, std::ios::app) << "}";  // one byte too many: not a record
            } else if (std::string(what) == "wallet") {
                s.DamagedWalletWithAGoodBackup();
            } else {
                ASSERT_TRUE(s.Manager().SetPlayerData(TestSupport::PlayedWallet(10)));
                ASSERT_TRUE(s.Manager().SetPlayerData(TestSupport::PlayedWallet(11)));
            }

            const pid_t pid = TestSupport::CrashChild::Start(
                "DoubleFaultChild.DISABLED_KilledAtAStep",
                {{"WS_FOLDER", dir.Str()}, {"WS_STEP", std::to_string(int(step))}, {"WS_WHAT", what}});
            ASSERT_GT(pid, 0);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            EXPECT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 3)) << "status " << status;
            // A step the write does not take (no backup of a damaged file, no
            // damaged copy in a plain save) lets it finish; a damaged file's
            // copy flushes the folder before the write begins.
            const bool landed = !killed || (step == Step::SyncFolder && std::string(what) == "save");

            if (std::string(what) == "record") {
                WordRecord r;
                r.Load(record.string());
                EXPECT_EQ(r.Stats("Animals", "dog").asked, landed ? 4 : 3) << r.Problem();
                EXPECT_NE(Read(fs::path(record.string() + ".bak")).find("\"asked\": 3"), std::string::npos)
                    << "the backup is the good record";
            } else {
                AnsyncPlayer a;
                const auto r = s.Manager().GetPlayerData(a);
                if (std::string(what) == "wallet") {
                    EXPECT_EQ(a.Ruby, 10) << r.error;
                    EXPECT_EQ(s.RubyIn(s.File("Ansync_Player.bin.bak")), 10);
                } else {
                    EXPECT_EQ(r.source, Source::File);
                    EXPECT_EQ(a.Ruby, landed ? 12 : 11);
                    const int backup = s.RubyIn(s.File("Ansync_Player.bin.bak"));
                    EXPECT_TRUE(backup == 10 || backup == 11) << "a whole backup is always there: " << backup;
                }
            }
            EXPECT_TRUE(fs::exists(s.File(std::string(what) == "record" ? WordRecord::FILE_NAME : kWallet)));
            EXPECT_EQ(s.Leftovers(), std::vector<std::string>{});
        }
    }
}

// The real game started on a folder whose wallet is gone and whose word
// record is damaged, both with their backups: it plays on with the backups'
// values, the tutorial is not offered again, and nothing is reset.
TEST(DoubleFault, TheGameStartsWithTheBackupsWalletAndWordRecord) {
    TestSupport::TempDir folder;
    Saves s{folder.Str()};
    AnsyncPlayer older = TestSupport::PlayedWallet(45);
    older.playTutorial = true;
    older.IceCream = 321;
    *older.collect_Topics = {0, 1, 2, 5, 7};
    ASSERT_TRUE(s.Manager().SetPlayerData(older));
    AnsyncPlayer newer = older;
    newer.Ruby = 46;
    ASSERT_TRUE(s.Manager().SetPlayerData(newer));
    fs::remove(s.File(kWallet));
    const fs::path record = s.File(WordRecord::FILE_NAME);
    for (int levels : {4, 1}) {
        WordRecord r;
        r.Load(record.string());
        for (int i = 0; i < levels; ++i) r.NoteAsked("Animals", "dog", "2027-01-01");
        ASSERT_TRUE(r.Flush());
    }
    std::string text = Read(record);
    text[text.size() / 2] = '\x01';  // one flipped byte
    fs::remove(record);
    std::ofstream(record) << text;

    TestSupport::HeadlessOptions o;
    o.savesFrom = folder.Str();
    o.offerTutorial = true;  // as it is: no wallet is seeded in its place
    TestSupport::HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    const AnsyncPlayer w = game.gm().AnsyncPlayerData();
    EXPECT_TRUE(TestSupport::SameAnsync(w, older));
    EXPECT_EQ(w.IceCream, 321);
    EXPECT_EQ(game.gm().Words().Stats("Animals", "dog").asked, 4);
    EXPECT_EQ(s.RubyIn(s.File(kWallet)), 45) << "the wallet file is back";
    EXPECT_FALSE(game.gm().IsPopUp()) << "a restored save is not a failed one";
}

// Leftovers of every file the game writes, from writes killed in an earlier
// run, are gone once the game has started; files of other names stay.
TEST(DoubleFault, NoTemporaryFileIsLeftAfterAStart) {
    TestSupport::TempDir folder;
    {
        TestSupport::HeadlessOptions o;
        o.savesFrom = folder.Str();
        TestSupport::HeadlessGame first(o);
        ASSERT_TRUE(first.RunUntilMenu());
    }
    for (const char* name : {"prefs.json", "Word_Record.json", "Sync_Player.bin", "Ansync_Player.bin"})
        for (const char* kind : {".tmp.", ".bak.tmp.", ".damaged.tmp."})
            std::ofstream(folder.Path() / (std::string(name) + kind + "k1ll3d")) << "half written";
    std::ofstream(folder.Path() / "notes.txt.tmp.abcdef") << "someone else's";
    TestSupport::HeadlessOptions o;
    o.savesFrom = folder.Str();
    TestSupport::HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    Saves s{folder.Str()};
    EXPECT_EQ(s.Leftovers(), std::vector<std::string>{"notes.txt.tmp.abcdef"});
}
