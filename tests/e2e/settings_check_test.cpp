// A build setting of the wrong kind or out of range stops start-up with a
// message naming the file and the key, before any save is read or written;
// a save value out of range is set back when it is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/GameManager.h"
#include "platform/files/Prefs.h"
#include "platform/ui/Ui.h"
#include "saves/PlayerManager.h"
#include "support/HeadlessGame.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

// Takes a snapshot of a folder as relative path to raw bytes, so comparing two snapshots reveals
// added, removed and changed files alike. The lock file is left out because it isn't save data.
// Reading in binary keeps the bytes exact.
std::map<std::string, std::string> Files(const fs::path& _dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(_dir)) {
        if (!e.is_regular_file() || e.path().filename() == "wordshoot.lock") continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        out[fs::relative(e.path(), _dir).string()] = s.str();
    }
    return out;
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete when the function returns.
void PutFixture(const fs::path& _to, const std::string& _name) {
    const auto bytes = TestSupport::ReadFixture(_name);
    std::ofstream(_to, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Each case puts two played saves into a new folder, starts the game with one setting replaced and
// expects the constructor to throw. The message must name the settings file and contain the case's
// text, and the folder must be unchanged afterwards.
TEST(SettingsCheck, EachBadSettingStopsStartUpAndNamesFileAndKey) {
    struct Case {
        const char* key;
        const char* value;
        const char* says;
    };
    // Values are written as they would stand in the settings file: 123 is a number, while the
    // escaped quotes make "123" a text. That separates wrong-kind rows from out-of-range ones. For
    // example, 2000000000 still fits a 32-bit int and is refused only by the limit of 1000000.
    const Case cases[] = {
        {"save.password", "123", "save.password must be a text, not a whole number"},
        {"save.password", "\"\"", "save.password is empty"},
        {"save.salt_hex", "\"0102\"", "save.salt_hex holds 2 bytes"},
        {"save.salt_hex", "\"not hex at all\"", "save.salt_hex is not hexadecimal"},
        {"save.key_size", "20", "save.key_size is 20"},
        {"save.key_size", "\"32\"", "save.key_size must be a whole number, not a text"},
        {"save.iv_size", "8", "save.iv_size is 8"},
        {"save.block_size", "256", "save.block_size is 256"},
        {"save.iterations", "2000000000", "save.iterations is 2000000000; it must be 1 to 1000000"},
        {"save.iterations", "0", "save.iterations is 0"},
        {"prefs.ruby_mirror_key", "7", "prefs.ruby_mirror_key must be a text"},
        {"prefs.ruby_mirror_key", "\"IceCreamMirror\"", "prefs.ruby_mirror_key is the same key"},
        {"sticker.rare_point", "\"high\"", "sticker.rare_point must be a number, not a text"},
        {"time.port", "\"123\"", "time.port must be a whole number"},
    };
    for (const auto& c : cases) {
        // Names the row in any failure below, since all rows share the same checks.
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        TestSupport::TempDir saves;
        PutFixture(saves.Path() / "Ansync_Player.bin", "ansync-played.bin");
        PutFixture(saves.Path() / "Sync_Player.bin", "sync-played-local.bin");
        const auto before = Files(saves.Path());
        HeadlessOptions o;
        o.savesFrom = saves.Str();
        o.settings = {{c.key, c.value}};
        try {
            HeadlessGame game(o);
            // Reached only when construction didn't throw. The failure is non-fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "the game started";
        } catch (const std::exception& e) {
            const std::string said = e.what();
            EXPECT_NE(said.find("settings.toml: "), std::string::npos) << said;
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
        EXPECT_EQ(Files(saves.Path()), before) << "no save was read into a fresh one or written";
    }
}

// The counterpart to the table above: with nothing replaced, start-up has to reach the menu.
TEST(SettingsCheck, TheShippedSettingsStartTheGame) {
    HeadlessGame game;
    EXPECT_TRUE(game.RunUntilMenu());
}

}  // namespace

namespace {

// A settings record that decodes but holds a mode and a topic the game does
// not have: the game starts in Practice on the first topic and plays a run
// with a prompt, instead of showing one mode and playing another.
TEST(SaveRangesInGame, AnOutOfRangeModeAndTopicStartOnTheFirstOnes) {
    TestSupport::TempDir saves;
    {
        // Writes the record through the real save code, so it decodes properly and only its values
        // are wrong. The inner block ends the manager's life before the game opens the folder.
        auto cipher = TestSupport::FixtureCipher();
        auto prefs = Engine::CreateMemoryPrefs();
        Tavrino::PlayerManager pm(saves.Str(), *cipher, *prefs, {"IceCreamMirror", "RubyMirror"});
        Tavrino::SyncPlayer s = TestSupport::SyncFromJson(TestSupport::ReadFixtureJson("sync-played-local"));
        // Modes run from 0 to 2 and there are 20 topics, so both values lie past the end.
        s.current_Mode = 7;
        s.current_Topic = 99;
        ASSERT_TRUE(pm.SetPlayerData(s));
    }
    HeadlessOptions o;
    o.savesFrom = saves.Str();
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    auto& gm = game.gm();
    EXPECT_EQ(gm.SyncPlayerData()->current_Mode, 0);
    EXPECT_EQ(gm.SyncPlayerData()->current_Topic, 0);
    // Starts with the values read back from the game, so the run uses the corrected mode and
    // topic.
    game.StartRun(gm.SyncPlayerData()->current_Mode, gm.SyncPlayerData()->current_Topic);
    game.Frames(2);
    EXPECT_FALSE(gm.Main_UI()->QrestionText->text->empty()) << "the run has a prompt";
    // Correcting the selection must leave the per-topic results at their full length.
    EXPECT_EQ(gm.SyncPlayerData()->list_TopicSuccess.size(), 20u);
}

}  // namespace
