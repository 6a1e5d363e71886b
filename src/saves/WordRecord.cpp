/*
 * Keeps counts per word and per day in two layers: what the file held at load or the last write,
 * and what the current run has added since. The note methods change only the run layer, while the
 * statistics and weekly sums add both layers together, so answers are current before anything is
 * written. Flush merges the run into copies of the saved maps and adopts them only once the file
 * is written. Load has to come first, because it sets the path and decides whether the file may be
 * written at all.
 */
#include "saves/WordRecord.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Records.h"
#include "core/Saturating.h"
#include "platform/files/SafeFile.h"

namespace Tavrino {

namespace {

using nlohmann::json;

// Missing, non-integer and negative values all read as 0, and the upper cap keeps the narrowing to
// int in range: a stored 5000000000 becomes 1000000000.
int CountOf(const json& _j, const char* _key) {
    const auto it = _j.find(_key);
    if (it == _j.end() || !it->is_number_integer()) return 0;
    const auto v = it->get<int64_t>();
    return v < 0 ? 0 : v > 1000000000 ? 1000000000 : int(v);
}

WordStats StatsFrom(const json& _j) {
    WordStats s;
    s.asked = CountOf(_j, "asked");
    // First-throw successes can't outnumber the levels asked, so an edited file with asked 3 and
    // firstRight 5 reads as 3 and 3.
    s.firstRight = std::min(CountOf(_j, "firstRight"), s.asked);
    s.wrong = CountOf(_j, "wrong");
    if (const auto it = _j.find("mistakenFor"); it != _j.end() && it->is_object())
        for (const auto& [word, count] : it->items())
            if (count.is_number_integer() && count.get<int64_t>() > 0) s.mistakenFor[word] = CountOf(*it, word.c_str());
    if (const auto it = _j.find("last"); it != _j.end() && it->is_string()) s.last = it->get<std::string>();
    return s;
}

json ToJson(const WordStats& _s) {
    json j = {{"asked", _s.asked}, {"firstRight", _s.firstRight}, {"wrong", _s.wrong}, {"mistakenFor", json::object()}};
    for (const auto& [word, count] : _s.mistakenFor) j["mistakenFor"][word] = count;
    if (!_s.last.empty()) j["last"] = _s.last;
    return j;
}

}  // namespace

// The map runs in name order and only a strictly larger count replaces the best, so bat 2 and cat
// 2 give bat.
std::string WordStats::MostMistakenFor() const {
    std::string best;
    int most = 0;
    for (const auto& [word, count] : mistakenFor)
        if (count > most) {
            most = count;
            best = word;
        }
    return best;
}

std::string WordRecord::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &local);
    return day;
}

namespace {

// A word record's topics and days; false when the text is not one.
bool Parse(const std::vector<uint8_t>& _bytes, std::map<std::string, std::map<std::string, WordStats>>& _topics,
           std::map<std::string, DayStats>& _days) {
    // With exceptions switched off, malformed text yields a discarded value, which fails the
    // is_object test below instead of throwing.
    const json doc = json::parse(_bytes.begin(), _bytes.end(), nullptr, false);
    if (!doc.is_object() || !doc.contains("topics") || !doc["topics"].is_object()) return false;
    for (const auto& [topic, words] : doc["topics"].items()) {
        if (!words.is_object()) continue;
        for (const auto& [word, stats] : words.items())
            if (stats.is_object()) _topics[topic][word] = StatsFrom(stats);
    }
    // Days are optional: a file with only topics still reads as a valid record.
    if (const auto days = doc.find("days"); days != doc.end() && days->is_object())
        for (const auto& [day, d] : days->items())
            if (d.is_object()) {
                DayStats& out = _days[day];
                out.runs = CountOf(d, "runs");
                out.levels = CountOf(d, "levels");
                out.firstRight = std::min(CountOf(d, "firstRight"), out.levels);
            }
    return true;
}

}  // namespace

// Both maps are cleared before reading, so a second call for the backup replaces the first attempt
// instead of adding to it. A file over the size limit counts as damaged, which sends Load down the
// same copy-and-backup path as unparsable text.
WordRecord::ReadStatus WordRecord::ReadFile(const std::string& _file, std::string& _why) {
    saved.clear();
    savedDays.clear();
    std::vector<uint8_t> bytes;
    switch (Engine::SafeFile::Read(_file, bytes, MAX_FILE_SIZE, &_why)) {
        case Engine::SafeFile::ReadStatus::Ok:
            break;
        case Engine::SafeFile::ReadStatus::Missing:
            return ReadStatus::Missing;
        case Engine::SafeFile::ReadStatus::Unreadable:
            return ReadStatus::Unreadable;
        case Engine::SafeFile::ReadStatus::TooLarge:
            return ReadStatus::Damaged;
    }
    if (Parse(bytes, saved, savedDays)) return ReadStatus::Ok;
    saved.clear();
    savedDays.clear();
    _why = _file + ": not a word record";
    return ReadStatus::Damaged;
}

void WordRecord::Load(const std::string& _path) {
    path = _path;
    problem.clear();
    held = false;
    mainDamaged = false;
    run.clear();
    runDays.clear();
    // Whatever an interrupted write of an earlier run left behind.
    Engine::SafeFile::RemoveLeftovers(path);
    const std::string backup = Engine::SafeFile::BackupPath(path);
    std::string why;
    const ReadStatus status = ReadFile(path, why);
    if (status == ReadStatus::Ok) return;
    if (status == ReadStatus::Unreadable) {
        // Not damage: keep it as it is for a later start.
        held = true;
        // Control still goes on to the backup below, so statistics can be answered from it
        // although held blocks every write until the next Load.
        problem = why;
    } else if (status == ReadStatus::Damaged) {
        problem = why;
        // A copy is kept; the file itself stays until a write replaces it, and
        // must not become the backup then.
        std::string error;
        if (Engine::SafeFile::KeepCopy(path, DAMAGED_SUFFIX, 3, &error)) {
            mainDamaged = true;
        } else {
            // Without a kept copy, a write would destroy the only trace of the damaged file, so
            // writing is blocked instead.
            held = true;
            problem += "; no copy could be kept: " + error;
        }
    }
    // The backup is the record as it was one write earlier. It is never
    // removed here: while the file is missing or damaged it may be all there is.
    std::string backupWhy;
    // When the main file is missing and the backup can't be read either, as on a first start, the
    // record is empty and problem stays empty too.
    if (ReadFile(backup, backupWhy) == ReadStatus::Ok)
        problem += (problem.empty() ? path + " is missing" : "") + "; read from " + backup;
}

void WordRecord::Merge(WordStats& _into, const WordStats& _from) {
    _into.asked = SaturatingAdd(_into.asked, _from.asked);
    _into.firstRight = SaturatingAdd(_into.firstRight, _from.firstRight);
    _into.wrong = SaturatingAdd(_into.wrong, _from.wrong);
    for (const auto& [word, count] : _from.mistakenFor)
        _into.mistakenFor[word] = SaturatingAdd(_into.mistakenFor[word], count);
    // The later layer's day wins, so callers must merge saved counts first and the run second.
    if (!_from.last.empty()) _into.last = _from.last;
}

void WordRecord::Merge(DayStats& _into, const DayStats& _from) {
    _into.runs = SaturatingAdd(_into.runs, _from.runs);
    _into.levels = SaturatingAdd(_into.levels, _from.levels);
    _into.firstRight = SaturatingAdd(_into.firstRight, _from.firstRight);
}

bool WordRecord::Write(const Topics& _topics, const Days& _days) {
    if (held || path.empty()) return false;
    json doc = {{"version", FORMAT_VERSION}, {"topics", json::object()}, {"days", json::object()}};
    for (const auto& [day, d] : _days)
        doc["days"][day] = {{"runs", d.runs}, {"levels", d.levels}, {"firstRight", d.firstRight}};
    for (const auto& [topic, words] : _topics) {
        json& t = doc["topics"][topic];
        // Makes a topic without words an empty object rather than null, since Parse skips any
        // topic that isn't an object.
        t = json::object();
        for (const auto& [word, stats] : words) t[word] = ToJson(stats);
    }
    const std::string text = doc.dump(1);
    std::string error;
    // The third argument is false while the damaged file is still in place, so that it doesn't
    // displace the good backup. After one successful write the main file is sound and later writes
    // back it up again.
    if (Engine::SafeFile::Write(path, std::vector<uint8_t>(text.begin(), text.end()), !mainDamaged, &error)) {
        mainDamaged = false;
        return true;
    }
    problem = error;
    std::fprintf(stderr, "wordshoot: the word record could not be written: %s\n", error.c_str());
    return false;
}

bool WordRecord::Flush() {
    if (!RunPending()) return true;
    // Merging into copies keeps a failed write from counting twice: with 5 asked saved and 2 in
    // the run, a failure leaves 5 and 2 for the next try, and a success leaves 7 and an empty run.
    Topics merged = saved;
    for (const auto& [topic, words] : run)
        for (const auto& [word, stats] : words) Merge(merged[topic][word], stats);
    Days days = savedDays;
    for (const auto& [day, d] : runDays) Merge(days[day], d);
    if (!Write(merged, days)) return false;
    saved = std::move(merged);
    savedDays = std::move(days);
    DropRun();
    return true;
}

// The gathered run is dropped even if the write then fails; the saved counts are cleared only
// after it succeeds.
bool WordRecord::Reset() {
    DropRun();
    if (!Write({}, {})) return false;
    saved.clear();
    savedDays.clear();
    return true;
}

void WordRecord::NoteRun(const std::string& _day) { runDays[_day].runs += 1; }

void WordRecord::NoteAsked(const std::string& _topic, const std::string& _word, const std::string& _day) {
    WordStats& s = run[_topic][_word];
    s.asked += 1;
    s.last = _day;
    // Remembered so that a right answer after midnight is credited to the day its level was
    // counted on. DropRun leaves it set, so this also holds when a flush falls between the two
    // notes.
    runDay = _day;
    runDays[_day].levels += 1;
}

void WordRecord::NoteFirstRight(const std::string& _topic, const std::string& _word) {
    run[_topic][_word].firstRight += 1;
    if (!runDay.empty()) runDays[runDay].firstRight += 1;
}

std::vector<DayStats> WordRecord::Weeks(const std::string& _today, int _weeks) const {
    using namespace std::chrono;
    std::vector<DayStats> out(size_t(std::max(_weeks, 0)));
    const auto dayNumber = [](const std::string& _d) -> std::optional<int> {
        int y = 0;
        unsigned m = 0, d = 0;
        if (std::sscanf(_d.c_str(), "%d-%u-%u", &y, &m, &d) != 3) return std::nullopt;
        const year_month_day ymd{year{y}, month{m}, day{d}};
        // Rejects impossible dates such as 2026-02-30, whose entries are then skipped.
        if (!ymd.ok()) return std::nullopt;
        return int(sys_days{ymd}.time_since_epoch().count());
    };
    const auto today = dayNumber(_today);
    if (!today) return out;
    for (const Days* days : {&savedDays, &runDays})
        for (const auto& [name, d] : *days) {
            const auto n = dayNumber(name);
            // Days after today are left out, as after the clock was set back. Without this test,
            // -1 / 7 would truncate to 0 and put tomorrow in the current week.
            if (!n || *n > *today) continue;
            // For today 2026-12-23, the 17th is 6 days back and falls in the last slot; the 16th
            // is 7 days back and falls in the slot before it.
            const int weeksAgo = (*today - *n) / 7;
            if (weeksAgo < _weeks) Merge(out[size_t(_weeks - 1 - weeksAgo)], d);
        }
    return out;
}

void WordRecord::NoteWrong(const std::string& _topic, const std::string& _word, const std::string& _chosen) {
    WordStats& s = run[_topic][_word];
    s.wrong += 1;
    // The basket counts as wrong even when no other word is named, so the mistakenFor counts may
    // add up to less than wrong.
    if (!_chosen.empty() && _chosen != _word) s.mistakenFor[_chosen] += 1;
}

// Looks words up with find, so asking about an unknown word returns zeros without creating an
// entry that would later be written.
WordStats WordRecord::Stats(const std::string& _topic, const std::string& _word) const {
    WordStats s;
    for (const Topics* t : {&saved, &run}) {
        const auto topic = t->find(_topic);
        if (topic == t->end()) continue;
        const auto word = topic->second.find(_word);
        if (word != topic->second.end()) Merge(s, word->second);
    }
    return s;
}

// Shares are compared by multiplying, which avoids rounding. With 6 asked, 2 wrong gives 6 >= 6
// and KeepsMissing; with 7 asked it doesn't. With 5 asked, 4 right at first and 1 wrong, both
// Mastered limits are met exactly. One standing needs at least a third wrong and the other at most
// a fifth, so they can't both apply.
WordRecord::Standing WordRecord::StandingOf(const WordStats& _s) {
    if (_s.asked <= 0) return Standing::Unasked;
    // Wide enough for counts up to the largest int.
    const int64_t asked = _s.asked, wrong = _s.wrong, firstRight = _s.firstRight;
    // Chose another board at least twice, and in at least a third of its levels.
    if (wrong >= 2 && wrong * 3 >= asked) return Standing::KeepsMissing;
    // Right at the first throw at least three times and in four levels of five, seldom a wrong board.
    if (firstRight >= 3 && firstRight * 5 >= asked * 4 && wrong * 5 <= asked) return Standing::Mastered;
    return Standing::Learning;
}

std::vector<std::string> WordRecord::MostMissed(const TopicData& _topic, size_t _max) const {
    struct Missed {
        std::string word;
        WordStats stats;
    };
    std::vector<Missed> missed;
    for (const std::string& word : _topic.Words) {
        WordStats s = Stats(_topic.Name, word);
        if (s.wrong > 0) missed.push_back({word, std::move(s)});
    }
    // Most wrong baskets first; on a tie the larger share of its levels.
    std::stable_sort(missed.begin(), missed.end(), [](const Missed& a, const Missed& b) {
        if (a.stats.wrong != b.stats.wrong) return a.stats.wrong > b.stats.wrong;
        // Cross-multiplied form of wrong / asked, with asked raised to at least 1. For two words
        // with 3 wrong each, asked 4 and 10 times, 3 * 10 > 3 * 4 puts the first ahead. Full ties
        // keep the topic's own word order because the sort is stable.
        return int64_t(a.stats.wrong) * std::max(b.stats.asked, 1) >
               int64_t(b.stats.wrong) * std::max(a.stats.asked, 1);
    });
    std::vector<std::string> out;
    for (size_t i = 0; i < missed.size() && i < _max; ++i) out.push_back(missed[i].word);
    return out;
}

}  // namespace Tavrino
