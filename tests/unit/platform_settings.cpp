// Build settings: the shipped file holds what the game needs, and a broken
// file names where it broke.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <sys/stat.h>

#include "platform/files/Settings.h"
#include "support/TempDir.h"

using Engine::Settings;

namespace {

// The path is built by joining two adjacent string literals, so the macro must expand to a
// literal. The values that follow are compared exactly, so an edit to one of them in the settings
// file has to be repeated here.
TEST(Settings, ShippedFileHoldsTheBuildValues) {
    const Settings s = Settings::LoadFile(WORDSHOOT_SOURCE_ASSETS "/config/settings.toml");
    EXPECT_EQ(s.GetString("save.password"), "wordshoot-save-v1");
    EXPECT_EQ(s.GetString("save.salt_hex"), "576F726453686F6F7453616C74303121");
    EXPECT_EQ(s.GetInt("save.key_size"), 32);
    EXPECT_EQ(s.GetInt("save.iv_size"), 16);
    EXPECT_EQ(s.GetInt("save.block_size"), 128);
    EXPECT_EQ(s.GetInt("save.iterations"), 1000);
    EXPECT_EQ(s.GetString("prefs.ice_cream_mirror_key"), "IceCreamMirror");
    EXPECT_EQ(s.GetString("prefs.ruby_mirror_key"), "RubyMirror");
    EXPECT_EQ(s.GetString("time.NTP_SERVER_PATH"), "pool.ntp.org");
    EXPECT_GT(s.GetInt("time.timeout_ms"), 0);
    // Ties the file to the version compiled into the test, so raising one without the other fails.
    EXPECT_EQ(s.GetString("game.version"), WORDSHOOT_VERSION);

    // The draw needs 0 <= unique <= rare <= 1 and a small bonus.
    const double unique = s.GetDouble("sticker.unique_point", -1);
    // The default of -1 lies outside the valid range, so an absent key fails the checks: a lost
    // rare_point gives unique <= -1, which cannot hold once unique >= 0.
    const double rare = s.GetDouble("sticker.rare_point", -1);
    const double bonus = s.GetDouble("sticker.plus_unique_point", -1);
    EXPECT_GE(unique, 0.0);
    EXPECT_LE(unique, rare);
    // Together with bonus >= 0 this also keeps rare itself at or below 1.
    EXPECT_LE(rare + bonus, 1.0);
    EXPECT_GE(bonus, 0.0);

    // These values may change freely; an empty one fails, and the key is printed to tell which.
    for (const char* key : {"ads.interstitial_unit", "ads.reward_unit", "share.url", "share.app_id", "share.link",
                            "share.name", "share.caption", "share.description", "share.picture", "share.redirect_uri",
                            "store.page_url", "store.app_link"})
        EXPECT_FALSE(s.GetString(key).empty()) << key;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(s.GetString("store.app_link").rfind("market://details?id=", 0), 0u);
}

TEST(Settings, LookupsByKindWithDefaults) {
    const Settings s = Settings::FromString(R"(
        top = "t"
        [a]
        i = 7
        f = 0.25
        b = true
        ints = [1, 2, 3]
        mixed = [1, 2.5, "x"]
        [a.deep]
        s = "v"
    )");
    EXPECT_EQ(s.GetString("top"), "t");
    EXPECT_EQ(s.GetString("a.deep.s"), "v");
    EXPECT_EQ(s.GetInt("a.i"), 7);
    EXPECT_DOUBLE_EQ(s.GetDouble("a.f"), 0.25);
    // Widening goes one way: a.i reads as 7.0 here, while GetInt on a.f is refused below.
    EXPECT_DOUBLE_EQ(s.GetDouble("a.i"), 7.0) << "whole numbers read as decimals";
    EXPECT_TRUE(s.GetBool("a.b"));
    EXPECT_EQ(s.GetIntArray("a.ints"), (std::vector<long long>{1, 2, 3}));
    // Has also answers for a table, not just for a single value.
    EXPECT_TRUE(s.Has("a.deep"));
    EXPECT_FALSE(s.Has("a.nothing"));
    // Missing keys give the default; keys of another kind name themselves.
    EXPECT_EQ(s.GetInt("no.such", 5), 5);
    EXPECT_TRUE(s.GetIntArray("no.such").empty());
    // Each getter is wrapped in a lambda so that it runs inside the try below rather than while
    // the table is built. Passing "d" or -1 shows that a default does not hide a key of another
    // kind. In a.mixed, 1 and 2.5 both pass as numbers, so the text is what gets reported.
    const struct {
        std::function<void()> get;
        const char* message;
    } wrong[] = {
        {[&] { s.GetString("a.i", "d"); }, "settings: a.i must be a text, not a whole number"},
        {[&] { s.GetInt("a.f", -1); }, "settings: a.f must be a whole number, not a decimal number"},
        {[&] { s.GetBool("a.i"); }, "settings: a.i must be a true or false, not a whole number"},
        {[&] { s.GetDouble("a.b"); }, "settings: a.b must be a number, not a true or false"},
        {[&] { s.GetIntArray("top"); }, "settings: top must be a list of whole numbers, not a text"},
        {[&] { s.GetDoubleArray("a.mixed"); }, "settings: a.mixed must be a list of numbers, but holds a text"},
    };
    for (const auto& w : wrong) {
        try {
            w.get();
            // Reached when the getter returned normally; ADD_FAILURE records that and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for: " << w.message;
        } catch (const Engine::SettingsError& e) {
            EXPECT_STREQ(e.what(), w.message);
        }
    }
    // A default-constructed settings object answers with defaults.
    EXPECT_EQ(Settings().GetString("x", "d"), "d");
}

TEST(Settings, SyntaxErrorNamesFileAndLine) {
    try {
        // The second argument is the name used in the error. The doubled equals sign sits on the
        // third line, after [save] and password, hence the prefix settings.toml:3: below.
        Settings::FromString("[save]\npassword = \"ok\"\niterations = = 3\n", "settings.toml");
        FAIL() << "expected a parse error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("settings.toml:3:", 0), 0u) << e.what();
    }
}

TEST(Settings, FileErrorsNameThePath) {
    const std::string path = ::testing::TempDir() + "ws-broken-settings.toml";
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadFile opens it. The closing quote is left out on purpose.
    std::ofstream(path) << "# build settings\n[time]\nserver = \"pool.ntp.org\n";
    // One file fails in parsing and the other in opening; both errors must start with the path and
    // a colon.
    for (const std::string& file : {path, std::string("/nonexistent/settings.toml")}) {
        try {
            Settings::LoadFile(file);
            ADD_FAILURE() << "expected an error for " << file;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(file + ":", 0), 0u) << e.what();
        }
    }
    // No failure is recorded here if nothing is thrown, because the loop above has already done so
    // for this path.
    try {
        Settings::LoadFile(path);
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ":3:", 0), 0u)
            << "the unterminated text is on line 3: " << e.what();
    }
    std::remove(path.c_str());
}

// Opened as the saves are: a pipe, a folder or a huge sparse file is refused
// at once with the file named, never waited on or read through.
TEST(Settings, OnlyASettingsSizedRegularFileIsRead) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system under the browser build makes no pipes";
#endif
    TestSupport::TempDir dir;
    const std::string fifo = (dir.Path() / "fifo.toml").string();
    // Opening a pipe for plain reading blocks until a writer appears, and none ever does here, so
    // a loader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = (dir.Path() / "folder.toml").string();
    std::filesystem::create_directory(folder);
    const std::string sparse = (dir.Path() / "sparse.toml").string();
    {
        std::ofstream(sparse) << "";
        // 2 << 30 is 2147483648, the size quoted in the expected message. The ull suffix matters,
        // as the value does not fit a 32-bit int. Growing the file this way writes no data.
        std::filesystem::resize_file(sparse, 2ull << 30);
    }
    struct Case {
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {fifo, "is not a regular file"},
        {folder, "is not a regular file"},
        {sparse, "is 2147483648 bytes, more than 1048576"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            Settings::LoadFile(c.file);
            ADD_FAILURE() << "expected an error";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.file + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
    // A link to a settings file is fine: an installed game may link its assets.
    const std::string real = (dir.Path() / "real.toml").string();
    std::ofstream(real) << "[time]\nport = 123\n";
    const std::string link = (dir.Path() / "link.toml").string();
    // The regular-file rule therefore applies to what the link points to, not to the link itself.
    std::filesystem::create_symlink(real, link);
    EXPECT_EQ(Settings::LoadFile(link).GetInt("time.port"), 123);
}

// The browser build lays a few keys over the shared file: only those change.
TEST(Settings, OverridesReplaceOnlyTheKeysTheySet) {
    const Settings base = Settings::FromString(
        "[store]\npage_url = \"https://example.org\"\nskip_version_check = false\n[time]\nport = 123\n",
        "settings.toml");
    // The merge works inside tables: both sides have [store], yet page_url survives next to the
    // replaced skip_version_check. Swapping whole tables would lose it. [time] is absent from the
    // overrides and stays, and [display] is new and gets added.
    const Settings web = base.WithOverrides(Settings::FromString(
        "[store]\nskip_version_check = true\n[display]\nmax_frame_rate = 30\n", "settings.web.toml"));
    EXPECT_TRUE(web.GetBool("store.skip_version_check"));
    EXPECT_EQ(web.GetString("store.page_url"), "https://example.org");
    EXPECT_EQ(web.GetInt("time.port"), 123);
    EXPECT_EQ(web.GetInt("display.max_frame_rate"), 30);
    EXPECT_FALSE(base.GetBool("store.skip_version_check")) << "the shared settings stay as they were";
}

}  // namespace
