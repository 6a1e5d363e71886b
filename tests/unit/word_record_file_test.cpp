// The word record's file over real files in a temporary folder: a damaged or
// missing file falls back to its backup, the backup is never lost while the
// file is missing or damaged, and hand-edited counts at their limit do not wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "core/Records.h"
#include "platform/files/SafeFile.h"
#include "saves/WordRecord.h"
#include "support/TempDir.h"

using Tavrino::DayStats;
using Tavrino::WordRecord;
using Tavrino::WordStats;
namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& _p) {
    std::ifstream in(_p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A record with one run of _levels levels of "dog", written twice so that
// the backup holds the first and the file the second.
struct Folder {
    TestSupport::TempDir dir;
    fs::path file = dir.Path() / WordRecord::FILE_NAME;
    fs::path backup = Engine::SafeFile::BackupPath(file.string());

    void Played(int _levels) {
        WordRecord r;
        r.Load(file.string());
        r.NoteRun("2027-01-01");
        for (int i = 0; i < _levels; ++i) r.NoteAsked("Animals", "dog", "2027-01-01");
        ASSERT_TRUE(r.Flush());
    }
    int Asked() {
        WordRecord r;
        r.Load(file.string());
        return r.Stats("Animals", "dog").asked;
    }
};

}  // namespace

TEST(WordRecordBackup, TheBackupStandsInAndIsNeverLost) {
    struct Case {
        const char* what;
        void (*harm)(const fs::path& _file);
        int asked;     // what the next start reads of "dog"
        bool damaged;  // a copy kept as NAME.damaged
    };
    const Case cases[] = {
        {"one flipped byte",
         [](const fs::path& _f) {
             std::string text = Read(_f);
             text[text.find(':')] = ';';
             fs::remove(_f);
             std::ofstream(_f) << text;
         },
         3, true},
        {"cut short", [](const fs::path& _f) { fs::resize_file(_f, 20); }, 3, true},
        {"not a record",
         [](const fs::path& _f) {
             fs::remove(_f);
             std::ofstream(_f) << "[1, 2, 3]";
         },
         3, true},
        {"missing", [](const fs::path& _f) { fs::remove(_f); }, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Folder f;
        f.Played(3);
        f.Played(2);  // the file: 5 levels; the backup: 3
        const std::string backupBefore = Read(f.backup);
        c.harm(f.file);

        WordRecord r;
        r.Load(f.file.string());
        EXPECT_EQ(r.Stats("Animals", "dog").asked, c.asked) << r.Problem();
        EXPECT_NE(r.Problem().find(".bak"), std::string::npos) << "says where the record came from: " << r.Problem();
        EXPECT_EQ(fs::exists(f.file.string() + WordRecord::DAMAGED_SUFFIX), c.damaged);
        if (c.damaged) {
            EXPECT_TRUE(fs::exists(f.file)) << "the damaged file stays until it is replaced";
        }
        EXPECT_EQ(Read(f.backup), backupBefore) << "loading leaves the backup alone";

        // The next run is written over it, and the backup is still the good record.
        r.NoteAsked("Animals", "dog", "2027-01-02");
        ASSERT_TRUE(r.Flush());
        EXPECT_EQ(Read(f.backup), backupBefore) << "the damaged or missing file never became the backup";
        EXPECT_EQ(f.Asked(), c.asked + 1);
        // From then on the backup follows the file again.
        f.Played(1);
        EXPECT_NE(Read(f.backup), backupBefore);
    }
}

TEST(WordRecordBackup, AnUnreadableFileIsLeftAloneAndTheBackupReadInItsPlace) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "node's file system under the browser build makes no pipes";
#endif
    Folder f;
    f.Played(3);
    f.Played(2);
    // A pipe where the record was: not damage, perhaps a record of its own.
    const fs::path aside = f.dir.Path() / "aside.json";
    fs::rename(f.file, aside);
    ASSERT_EQ(::mkfifo(f.file.c_str(), 0644), 0);
    WordRecord r;
    r.Load(f.file.string());
    EXPECT_EQ(r.Stats("Animals", "dog").asked, 3);
    r.NoteAsked("Animals", "dog", "2027-01-02");
    EXPECT_FALSE(r.Flush()) << "a file it could not read is not written over";
    EXPECT_TRUE(fs::is_fifo(f.file));
    EXPECT_FALSE(fs::exists(f.file.string() + WordRecord::DAMAGED_SUFFIX));
    fs::remove(f.file);
    fs::rename(aside, f.file);
    EXPECT_EQ(f.Asked(), 5);
}

TEST(WordRecordBackup, NoTemporaryFileOfAnEarlierWriteIsLeftAfterALoad) {
    Folder f;
    f.Played(1);
    for (const char* leftover : {".tmp.a1b2c3", ".bak.tmp.Zz09Yy", ".damaged.tmp.qwerty"})
        std::ofstream(f.file.string() + leftover) << "half a record";
    std::ofstream(f.dir.Path() / "Word_Record.json.tmp.keep-me") << "not one of ours: the name is longer";
    WordRecord r;
    r.Load(f.file.string());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(f.dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Word_Record.json", "Word_Record.json.tmp.keep-me"}));
}

// Counts a hand-edited file may hold (each is read up to 10^9): sums of days
// and of a word's numbers stop at the largest int, and the standings compare
// them without overflow.
TEST(WordRecordLimits, CountsAtTheirLimitNeitherWrapNorFlipTheStanding) {
    Folder f;
    std::ofstream(f.file) << R"({"version": 1, "topics": {"Animals": {
        "dog": {"asked": 1000000000, "firstRight": 1000000000, "wrong": 0},
        "cat": {"asked": 1000000000, "firstRight": 0, "wrong": 1000000000, "mistakenFor": {"dog": 1000000000}}}},
      "days": {"2026-12-28": {"runs": 1000000000, "levels": 1000000000, "firstRight": 1000000000},
               "2026-12-29": {"runs": 1000000000, "levels": 1000000000, "firstRight": 1000000000},
               "2026-12-30": {"runs": 1000000000, "levels": 1000000000, "firstRight": 1000000000}}})";
    WordRecord r;
    r.Load(f.file.string());
    ASSERT_TRUE(r.Problem().empty()) << r.Problem();
    const auto weeks = r.Weeks("2026-12-31", 1);
    ASSERT_EQ(weeks.size(), 1u);
    EXPECT_EQ(weeks[0], (DayStats{INT_MAX, INT_MAX, INT_MAX}));

    EXPECT_EQ(WordRecord::StandingOf(r.Stats("Animals", "dog")), WordRecord::Standing::Mastered);
    EXPECT_EQ(WordRecord::StandingOf(r.Stats("Animals", "cat")), WordRecord::Standing::KeepsMissing);
    WordStats most{INT_MAX, INT_MAX, INT_MAX, {}, ""};
    EXPECT_EQ(WordRecord::StandingOf(most), WordRecord::Standing::KeepsMissing);

    // A run on top of them: the sums stay at the limit.
    r.NoteRun("2026-12-31");
    r.NoteAsked("Animals", "cat", "2026-12-31");
    r.NoteWrong("Animals", "cat", "dog");
    EXPECT_EQ(r.Weeks("2026-12-31", 1)[0].runs, INT_MAX);
    EXPECT_EQ(r.Stats("Animals", "cat").mistakenFor.at("dog"), 1000000001);
    ASSERT_TRUE(r.Flush());
    EXPECT_EQ(f.Asked(), 1000000000);
}
