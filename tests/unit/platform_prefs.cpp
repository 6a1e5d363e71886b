// Preference store: values survive a reload, a failed save keeps the old file,
// a damaged file starts empty instead of stopping the game.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/files/Prefs.h"

namespace fs = std::filesystem;
using Engine::CreateFilePrefs;
using Engine::CreateMemoryPrefs;

namespace {

class PrefsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "ws-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        path = (dir / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string ReadFile() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& _text) const { std::ofstream(path, std::ios::binary) << _text; }
    size_t FilesInDir() const {
        size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
        return n;
    }

    fs::path dir;
    std::string path;
};

TEST_F(PrefsFile, ValuesSurviveReload) {
    {
        auto prefs = CreateFilePrefs(path);
        EXPECT_FALSE(prefs->HasKey("RewardAdAvticeCount"));
        prefs->SetInt("RewardAdAvticeCount", 3);
        prefs->SetInt("Negative", -2147483647 - 1);
        prefs->SetString("ShowRewardAdTime", "2026-12-23 01:02:03");
        prefs->SetString("Korean", "아이스크림 \"quoted\"\n");
        prefs->SetString("Gone", "x");
        prefs->DeleteKey("Gone");
        ASSERT_TRUE(prefs->Save());
    }
    auto prefs = CreateFilePrefs(path);
    EXPECT_EQ(prefs->GetInt("RewardAdAvticeCount"), 3);
    EXPECT_EQ(prefs->GetInt("Negative"), -2147483647 - 1);
    EXPECT_EQ(prefs->GetString("ShowRewardAdTime"), "2026-12-23 01:02:03");
    EXPECT_EQ(prefs->GetString("Korean"), "아이스크림 \"quoted\"\n");
    EXPECT_FALSE(prefs->HasKey("Gone"));
    // A key of the other kind answers with the default.
    EXPECT_EQ(prefs->GetInt("ShowRewardAdTime", 7), 7);
    EXPECT_EQ(prefs->GetString("RewardAdAvticeCount", "d"), "d");
    EXPECT_EQ(FilesInDir(), 1u) << "no temporary file may be left behind";
}

TEST_F(PrefsFile, UnsavedChangesAreWrittenWhenTheStoreCloses) {
    CreateFilePrefs(path)->SetInt("RubyMirror", 12);
    EXPECT_EQ(CreateFilePrefs(path)->GetInt("RubyMirror"), 12);
}

TEST_F(PrefsFile, FailedWriteKeepsTheOldFile) {
    {
        auto prefs = CreateFilePrefs(path);
        prefs->SetInt("IceCreamMirror", 100);
        ASSERT_TRUE(prefs->Save());
    }
    const std::string before = ReadFile();

    auto prefs = CreateFilePrefs(path);
    prefs->SetString("Big", std::string(64 * 1024, 'x'));

    // Limit the size of files a child process may write, so the save fails
    // in the middle of writing (root ignores folder permissions, not this).
    // The limit stays in the child: in this process it would break every
    // later write to a redirected stderr.
    const pid_t child = ::fork();
    if (child == 0) {
        rlimit small{};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 1024;
        std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        ::_exit(prefs->Save() ? 1 : 0);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    const bool saved = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(), before);
    EXPECT_EQ(FilesInDir(), 1u) << "the temporary file must be removed";
    // Once writing works again the change goes through.
    EXPECT_TRUE(prefs->Save());
    EXPECT_EQ(CreateFilePrefs(path)->GetString("Big").size(), 64u * 1024u);
}

TEST_F(PrefsFile, MissingFolderFailsTheSave) {
    auto prefs = CreateFilePrefs((dir / "no" / "such" / "prefs.json").string());
    prefs->SetInt("a", 1);
    EXPECT_FALSE(prefs->Save());
    EXPECT_EQ(prefs->GetInt("a"), 1) << "the value stays in memory";
}

TEST_F(PrefsFile, DamagedFileStartsEmptyAndIsReportedOnce) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"truncated", "{\"IceCreamMirror\": 10, \"Ruby"},
        {"not an object", "[1, 2, 3]"},
        {"binary", "\x01\x02\xff\xfe"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(c.text);
        ::testing::internal::CaptureStderr();
        auto prefs = CreateFilePrefs(path);
        EXPECT_FALSE(prefs->HasKey("IceCreamMirror"));
        EXPECT_EQ(prefs->GetInt("IceCreamMirror", -1), -1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_EQ(err.find(path), err.rfind(path)) << "reported more than once: " << err;
        // The store is usable and replaces the damaged file on save.
        prefs->SetInt("IceCreamMirror", 5);
        ASSERT_TRUE(prefs->Save());
        EXPECT_EQ(CreateFilePrefs(path)->GetInt("IceCreamMirror"), 5);
    }
}

// Something at the store's path that is not a readable store of a sane size:
// a pipe must not stall start-up, and what might be whole is not written over.
TEST_F(PrefsFile, PipesLinksAndHugeFilesAreNotReadOrLost) {
    struct Case {
        const char* what;
        void (*make)(const std::string& _path);
        bool savesOver;   // a later Save replaces it
        bool movedAside;  // kept as prefs.json.damaged
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& _p) { ::mkfifo(_p.c_str(), 0666); }, false, false},
        {"a link", [](const std::string& _p) { fs::create_symlink("/etc/hostname", _p); }, false, false},
        {"300 MB",
         [](const std::string& _p) {
             std::ofstream(_p) << "{\"a\": 1}";
             fs::resize_file(_p, 300u << 20);
         },
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        ::testing::internal::CaptureStderr();
        auto prefs = CreateFilePrefs(path);
        EXPECT_FALSE(prefs->HasKey("a"));
        prefs->SetInt("b", 2);
        EXPECT_EQ(prefs->Save(), c.savesOver);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(path), std::string::npos) << err;
        EXPECT_EQ(fs::exists(path + ".damaged"), c.movedAside);
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(path)), c.savesOver);
    }
}

TEST_F(PrefsFile, ForeignValuesAreDroppedAndTheRestKept) {
    WriteFile(R"({"a": 1, "b": "t", "c": 1.5, "d": [1], "e": 99999999999, "f": null})");
    ::testing::internal::CaptureStderr();
    auto prefs = CreateFilePrefs(path);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(prefs->GetInt("a"), 1);
    EXPECT_EQ(prefs->GetString("b"), "t");
    for (const char* key : {"c", "d", "e", "f"}) EXPECT_FALSE(prefs->HasKey(key)) << key;
}

TEST(PrefsMemory, KeepsValuesWithoutAFile) {
    auto prefs = CreateMemoryPrefs();
    prefs->SetInt("k", 4);
    prefs->SetString("s", "v");
    EXPECT_TRUE(prefs->Save());
    EXPECT_EQ(prefs->GetInt("k"), 4);
    EXPECT_EQ(prefs->GetString("s"), "v");
    prefs->SetString("k", "now text");
    EXPECT_EQ(prefs->GetInt("k", -1), -1);
    prefs->DeleteKey("k");
    EXPECT_FALSE(prefs->HasKey("k"));
}

}  // namespace
