#pragma once
// What the child knows and misses, word by word, kept on the device beside
// the saves in a file of its own (never sent anywhere). A run's throws are
// gathered in memory and merged into the file when the run ends or is left,
// never during play.
//
// A missing or damaged file falls back to its backup (NAME.bak, the record one
// write earlier), else to an empty record, and never stops the game; a damaged
// one is kept as NAME.damaged too. A file that cannot be read is left alone
// and not written this run. Fields a newer game added are
// skipped, and words no longer in a topic are left out of every answer.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Tavrino {

struct TopicData;

struct WordStats {
    int asked = 0;                           // levels that asked the word
    int firstRight = 0;                      // ... answered right by the level's first throw
    int wrong = 0;                           // baskets in another word's board while it was asked
    std::map<std::string, int> mistakenFor;  // that other word, by count
    std::string last;                        // the day it was last asked, YYYY-MM-DD

    bool operator==(const WordStats&) const = default;
    // The word chosen instead most often (the first by name on a tie); empty when none.
    std::string MostMistakenFor() const;
};

// Runs and levels of one day (or of a week, summed).
struct DayStats {
    int runs = 0;
    int levels = 0;      // levels asked
    int firstRight = 0;  // ... answered right by their first throw

    bool operator==(const DayStats&) const = default;
};

class WordRecord {
public:
    static constexpr const char* FILE_NAME = "Word_Record.json";
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    static constexpr size_t MAX_FILE_SIZE = 1024 * 1024;
    static constexpr int FORMAT_VERSION = 1;

    enum class Standing { Unasked, Mastered, Learning, KeepsMissing };

    // Reads _path; any trouble leaves the record empty and says why in Problem().
    void Load(const std::string& _path);
    // Merges the run gathered so far into the record and writes the file
    // (nothing when the run had nothing). False when the write failed or the
    // file is held; the run then stays gathered for the next try.
    bool Flush();
    // Empties the record and writes the empty file.
    bool Reset();

    // The run being played.
    void NoteRun(const std::string& _day);
    void NoteAsked(const std::string& _topic, const std::string& _word, const std::string& _day);
    void NoteFirstRight(const std::string& _topic, const std::string& _word);
    void NoteWrong(const std::string& _topic, const std::string& _word, const std::string& _chosen);
    // Throws away what the run gathered (the tutorial, a run that must not count).
    void DropRun() {
        run.clear();
        runDays.clear();
    }
    bool RunPending() const { return !run.empty() || !runDays.empty(); }
    // The last _weeks weeks up to _today (YYYY-MM-DD), oldest first; week
    // _weeks - 1 ends on _today.
    std::vector<DayStats> Weeks(const std::string& _today, int _weeks) const;

    // A word's numbers, the run gathered so far included.
    WordStats Stats(const std::string& _topic, const std::string& _word) const;
    static Standing StandingOf(const WordStats& _s);
    // The words of _topic the child chose another board for, most wrong
    // baskets first, at most _max. A throw that went into no basket is the
    // hand's miss, not the word's.
    std::vector<std::string> MostMissed(const TopicData& _topic, size_t _max) const;

    const std::string& Path() const { return path; }
    const std::string& Problem() const { return problem; }

    // Today as YYYY-MM-DD (local time).
    static std::string Today();

private:
    using Topics = std::map<std::string, std::map<std::string, WordStats>>;
    using Days = std::map<std::string, DayStats>;
    static void Merge(WordStats& _into, const WordStats& _from);
    static void Merge(DayStats& _into, const DayStats& _from);
    bool Write(const Topics& _topics, const Days& _days);
    enum class ReadStatus { Ok, Missing, Unreadable, Damaged };
    // Reads _file into saved and savedDays (left empty unless Ok).
    ReadStatus ReadFile(const std::string& _file, std::string& _why);

    std::string path;
    std::string problem;
    bool held = false;
    bool mainDamaged = false;  // the file is still the damaged one found at Load
    Topics saved;
    Topics run;
    Days savedDays;
    Days runDays;
    std::string runDay;  // the day of the level being played
};

}  // namespace Tavrino
