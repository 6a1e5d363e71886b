/*
 * Checks the data tables and gathers what is wrong into one list, so a single start reports every
 * problem found and not just the first. The topic table is read first because its column and row
 * counts are the measure for the sentence and quiz tables. The ball, mode and tutorial tables are
 * then checked on their own. RequireValidTables turns a list that is not empty into one
 * StartupError.
 */
#include "core/TableCheck.h"

#include <filesystem>

#include "core/Defines.h"
#include "core/Parser.h"
#include "platform/files/Resources.h"

namespace Tavrino {
using ReadOnlys::Defines;

std::string TableProblem::ToString() const {
    return file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
}

namespace {

struct Table {
    std::string file;
    std::vector<std::vector<std::string>> rows;
};

class Checker {
public:
    explicit Checker(Engine::Resources& _res) : res(_res) {}

    // On true, _out has at least one row, so callers may read rows[0] and take 1 from the row
    // count without wrapping below zero. On false the problem is already noted and the rows must
    // not be used. A missing table is named by its path plus ".csv", as there may be no resolved
    // file to take the name from.
    bool Load(const std::string& _path, char _sep, Table& _out) {
        auto full = res.Resolve(_path);
        auto text = res.LoadText(_path);
        if (!full || !text) {
            Add(_path + ".csv", 0, "missing table");
            return false;
        }
        _out.file = std::filesystem::relative(*full, res.Root()).string();
        _out.rows = Parser::SplitTable(*text, _sep);
        if (_out.rows.empty()) {
            Add(_out.file, 0, "empty table");
            return false;
        }
        return true;
    }

    void Add(const std::string& _file, int _line, const std::string& _what) {
        problems.push_back({_file, _line, _what});
    }

    // A cell past the end of the row is reported like an unreadable one. _r must be a valid row;
    // it counts from 0 with the header as row 0, so the reported line is _r + 1.
    void IntCell(const Table& _t, size_t _r, size_t _c, const char* _name) {
        if (_c >= _t.rows[_r].size() || !Parser::ParseInt(_t.rows[_r][_c]))
            Add(_t.file, int(_r) + 1, std::string(_name) + " is not a whole number");
    }

    std::vector<TableProblem> problems;

private:
    Engine::Resources& res;
};

}  // namespace

std::vector<TableProblem> CheckTables(Engine::Resources& _resources) {
    Checker ck(_resources);

    Table topics;
    // These stay 0 when the topic table cannot be loaded, which switches off the comparisons that
    // depend on them.
    size_t topicCount = 0, wordRows = 0;
    if (ck.Load(Defines::CSV_TOPIC_PATH, ',', topics)) {
        topicCount = topics.rows[0].size();
        wordRows = topics.rows.size() - 1;
        if (wordRows == 0) ck.Add(topics.file, 1, "no word rows below the topic names");
        for (size_t j = 0; j < topicCount; ++j)
            if (topics.rows[0][j].empty()) ck.Add(topics.file, 1, "topic " + std::to_string(j) + " has no name");
        for (size_t r = 1; r < topics.rows.size(); ++r) {
            // The match is exact here: a surplus cell would be a word without a topic. The
            // sentence and quiz rows below may be longer than needed.
            if (topics.rows[r].size() != topicCount)
                ck.Add(topics.file, int(r) + 1,
                       "has " + std::to_string(topics.rows[r].size()) + " cells, the header has " +
                           std::to_string(topicCount));
            for (const auto& w : topics.rows[r])
                if (w.empty()) ck.Add(topics.file, int(r) + 1, "empty word");
        }
    }

    for (const char* path : {Defines::CSV_SENTENCE_PATH, Defines::CSV_QUIZ_PATH}) {
        Table t;
        // Load comes first in the test, so a missing sentence or quiz table is still reported when
        // there are no topics to compare it with.
        if (!ck.Load(path, '/', t) || topicCount == 0) continue;
        // Each topic takes two columns, and the halving rounds down: 7 columns serve 3 topics but
        // are too few for 4.
        if (t.rows[0].size() / 2 < topicCount)
            ck.Add(t.file, 1,
                   "header has " + std::to_string(t.rows[0].size()) + " columns, " + std::to_string(topicCount) +
                       " topics need " + std::to_string(topicCount * 2));
        if (t.rows.size() - 1 != wordRows)
            ck.Add(t.file, 0,
                   "has " + std::to_string(t.rows.size() - 1) + " rows, the topic table " + std::to_string(wordRows));
        for (size_t r = 1; r < t.rows.size(); ++r)
            if (t.rows[r].size() < topicCount * 2)
                ck.Add(t.file, int(r) + 1,
                       "has " + std::to_string(t.rows[r].size()) + " cells, needs " + std::to_string(topicCount * 2));
    }

    Table balls;
    if (ck.Load(Defines::CSV_BALL_PATH, ',', balls)) {
        if (balls.rows.size() < 2) ck.Add(balls.file, 0, "no ball rows");
        for (size_t r = 1; r < balls.rows.size(); ++r) {
            if (balls.rows[r].size() < 4) {
                ck.Add(balls.file, int(r) + 1, "needs 4 cells (Index, Type, Ani_Hit, isTakeBG)");
                // The checks below index cells 0 to 3 directly, so a short row must not reach
                // them.
                continue;
            }
            ck.IntCell(balls, r, 0, "Index");
            ck.IntCell(balls, r, 1, "Type");
            ck.IntCell(balls, r, 2, "Ani_Hit");
            ck.IntCell(balls, r, 3, "isTakeBG");
            // The Index must equal the row's place after the header: the first ball row, r = 1,
            // needs Index 0. An unreadable Index was already noted by IntCell and is not reported
            // twice.
            if (auto idx = Parser::ParseInt(balls.rows[r][0]); idx && *idx != int(r) - 1)
                ck.Add(balls.file, int(r) + 1,
                       "Index " + std::to_string(*idx) + " differs from the row position " + std::to_string(r - 1));
            if (auto type = Parser::ParseInt(balls.rows[r][1]); type && (*type < 0 || *type > 2))
                ck.Add(balls.file, int(r) + 1, "Type must be 0, 1 or 2");
        }
    }

    for (int m = 0; m < Defines::MODE_TYPE_COUNT; ++m) {
        Table t;
        if (!ck.Load(Parser::ModeTablePath(m), ',', t)) continue;
        if (int(t.rows.size()) - 1 != Defines::MODE_MAX_LEVEL)
            ck.Add(t.file, 0,
                   "has " + std::to_string(t.rows.size() - 1) + " levels, needs " +
                       std::to_string(Defines::MODE_MAX_LEVEL));
        for (size_t r = 1; r < t.rows.size(); ++r) {
            const auto& row = t.rows[r];
            if (row.size() < 4) {
                ck.Add(t.file, int(r) + 1, "needs 4 cells (Level, BoardCount, MoveType, Velocity)");
                continue;
            }
            ck.IntCell(t, r, 0, "Level");
            const auto count = Parser::ParseInt(row[1]);
            if (!count || (*count != 1 && *count != 2 && *count != 3 && *count != 6))
                ck.Add(t.file, int(r) + 1, "BoardCount must be 1, 2, 3 or 6");
            const auto move = Parser::ParseInt(row[2]);
            // The upper limit follows the enum while the message spells out 6, so a move type
            // added at the end needs both changed.
            if (!move || *move < 0 || *move > int(Defines::MoveType::Multi_Horizontal))
                ck.Add(t.file, int(r) + 1, "MoveType must be 0 to 6");
            if (!Parser::ParseFloat(row[3])) ck.Add(t.file, int(r) + 1, "Velocity is not a number");
        }
    }

    Table tut;
    if (ck.Load(Defines::CSV_TUTORIAL_PATH, '/', tut)) {
        // End has a text row of its own, so the count is its value plus one. Further rows are
        // allowed, but they too need both texts.
        const int steps = int(Defines::Tutorial::End) + 1;
        if (int(tut.rows.size()) - 1 < steps)
            ck.Add(tut.file, 0, "has " + std::to_string(tut.rows.size() - 1) + " rows, needs " + std::to_string(steps));
        for (size_t r = 1; r < tut.rows.size(); ++r)
            if (tut.rows[r].size() < 2) ck.Add(tut.file, int(r) + 1, "needs a Korean and an English text");
    }
    return ck.problems;
}

// Nothing is thrown until all tables are checked; the message then carries one indented line per
// problem.
void RequireValidTables(Engine::Resources& _resources) {
    const auto problems = CheckTables(_resources);
    if (problems.empty()) return;
    std::string msg = "damaged game data:";
    for (const auto& p : problems) msg += "\n  " + _resources.Root() + p.ToString();
    throw StartupError(msg);
}

}  // namespace Tavrino
