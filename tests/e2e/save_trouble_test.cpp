// Saves that fail while the game runs are told to a parent once, in the
// game's language and with the reason, between runs; every later save tries
// again, and the one that lands keeps everything since the last good one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/stat.h>

#include "core/GameManager.h"
#include "core/SaveTrouble.h"
#include "platform/files/SafeFile.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "support/SmallDisk.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

using Engine::SafeFile;
using Tavrino::SaveTrouble;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

namespace {

struct SaveTroubleTest : ::testing::Test {
    void TearDown() override { SafeFile::SetFaultHook(nullptr); }

    static Tavrino::PopUpWindow& PopUp(HeadlessGame& _g) { return *_g.gm().Main_UI()->PopUpWnd; }
    static bool NoticeUp(HeadlessGame& _g) { return PopUp(_g).NoticeWndTr->activeSelf(); }
    static std::string NoticeText(HeadlessGame& _g) { return PopUp(_g).Notice_Text->text; }
    // The ruby balance of the wallet a next start would read.
    static int RubyOnDisk(const std::string& _folder) {
        TestSupport::SaveFolder f;
        auto pm = Tavrino::PlayerManager(_folder, *f.cipher, *f.prefs, {"a", "b"});
        Tavrino::AnsyncPlayer a;
        pm.GetPlayerData(a);
        return a.Ruby;
    }
};

}  // namespace

TEST_F(SaveTroubleTest, FailedSavesAreToldOnceAndTriedAgainAtTheNextSave) {
    for (const char* language : {"English", "Korean"}) {
        SCOPED_TRACE(language);
        HeadlessOptions o;
        o.language = language;
        HeadlessGame game(o);
        ASSERT_TRUE(game.RunUntilMenu());
        auto& g = game.gm();
        const int ruby = g.AnsyncPlayerData().Ruby;
        game.Frames(5);
        ASSERT_FALSE(NoticeUp(game));

        SafeFile::SetFaultHook([](SafeFile::Step _s) { return _s == SafeFile::Step::WriteTemp; });
        g.AddRuby(5, true);  // a watched video: the wallet is written and fails
        game.Frames(2);
        ASSERT_TRUE(NoticeUp(game));
        const bool korean = std::string(language) == "Korean";
        EXPECT_EQ(NoticeText(game).rfind(korean ? SaveTrouble::NOTICE_KOR : SaveTrouble::NOTICE_EN, 0), 0u)
            << NoticeText(game);
        EXPECT_NE(NoticeText(game).find(korean ? "부모님께" : "For parents: "), std::string::npos);
        PopUp(game).NoticeOk();
        game.Frames(2);
        EXPECT_FALSE(g.IsPopUp());

        // Still failing: not told again.
        g.AddRuby(1, true);
        g.SaveSettings();
        game.Frames(5);
        EXPECT_FALSE(NoticeUp(game));
        EXPECT_EQ(RubyOnDisk(game.DataFolder()), ruby) << "nothing landed";

        // Room again: the next saves keep all of it, and once both files are
        // saved, later trouble is news again.
        SafeFile::SetFaultHook(nullptr);
        g.AddRuby(1, true);
        EXPECT_EQ(RubyOnDisk(game.DataFolder()), ruby + 7);
        EXPECT_TRUE(g.SaveSettings());
        game.Frames(5);
        EXPECT_FALSE(NoticeUp(game));
        SafeFile::SetFaultHook([](SafeFile::Step _s) { return _s == SafeFile::Step::Rename; });
        g.AddRuby(1, true);
        game.Frames(2);
        EXPECT_TRUE(NoticeUp(game));
        SafeFile::SetFaultHook(nullptr);
    }
}

TEST_F(SaveTroubleTest, NotToldInTheMiddleOfARunButWhenItIsOver) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    game.StartRun(0, 0);
    game.Frames(20);
    SafeFile::SetFaultHook([](SafeFile::Step _s) { return _s == SafeFile::Step::WriteTemp; });
    EXPECT_FALSE(g.SaveWallet());
    game.Frames(30);
    EXPECT_FALSE(g.IsPopUp()) << "a throw is never interrupted";
    SafeFile::SetFaultHook(nullptr);
    // The run is left through its quit question, and the menu is back.
    g.Main_UI()->BackButtonClick();
    g.Main_UI()->PopUpWnd->GameQuitWndTr->GetChild(0)->GetComponent<Engine::Button>()->Click();
    EXPECT_TRUE(game.RunUntil([&] { return NoticeUp(game); }, 600)) << "told once the menu is back";
    EXPECT_FALSE(g.IsPlayGame());
}

// The reasons a parent reads: a full disk (a real one, when the tests may
// mount it), a save folder the game may not write, a file it could not read.
TEST_F(SaveTroubleTest, TheReasonNamesWhatIsWrong) {
    {
        TestSupport::SmallDisk disk;
        if (!disk.Unavailable().empty()) {
            std::printf("[  SKIPPED ] the full disk: %s\n", disk.Unavailable().c_str());
        } else {
            HeadlessOptions o;
            o.savesFrom = disk.Str();
            HeadlessGame game(o);
            ASSERT_TRUE(game.RunUntilMenu());
            const int ruby = game.gm().AnsyncPlayerData().Ruby;
            disk.Fill();
            game.gm().AddRuby(3, true);
            game.Frames(2);
            ASSERT_TRUE(NoticeUp(game));
            EXPECT_NE(NoticeText(game).find("The device's storage is full."), std::string::npos) << NoticeText(game);
            disk.Free();
            PopUp(game).NoticeOk();
            game.gm().AddRuby(1, true);
            EXPECT_EQ(RubyOnDisk(disk.Str()), ruby + 4) << "kept at the next save";
        }
    }
    {
        // A file the game could not read at start-up is never written over.
        TestSupport::TempDir folder;
        {
            HeadlessOptions o;
            o.savesFrom = folder.Str();
            HeadlessGame first(o);
            ASSERT_TRUE(first.RunUntilMenu());
        }
        std::filesystem::remove(folder.Path() / "Sync_Player.bin");
        std::filesystem::create_directory(folder.Path() / "Sync_Player.bin");
        HeadlessOptions o;
        o.savesFrom = folder.Str();
        HeadlessGame game(o);
        ASSERT_TRUE(game.RunUntilMenu());
        game.Frames(2);
        ASSERT_TRUE(NoticeUp(game)) << "told at once: this run's settings will not be kept";
        EXPECT_NE(NoticeText(game).find("could not be read when the game started"), std::string::npos)
            << NoticeText(game);
    }
    EXPECT_EQ(SaveTrouble::FromErrno(EACCES), SaveTrouble::Cause::NotAllowed);
    EXPECT_EQ(SaveTrouble::FromErrno(EROFS), SaveTrouble::Cause::NotAllowed);
    EXPECT_EQ(SaveTrouble::FromErrno(EDQUOT), SaveTrouble::Cause::StorageFull);
    EXPECT_NE(SaveTrouble::Text(SaveTrouble::Cause::NotAllowed, false).find("permissions"), std::string::npos);
}
