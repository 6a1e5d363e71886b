/*
 * Turns table text into typed records along one path: Load puts an asset's text in csvFile,
 * SplitTable cuts it into string cells, and a Parsing method walks the rows below the header.
 * Topics are built in stages, since the word table creates the list and the sentence and quiz
 * tables then fill it by column position. Every Load replaces csvFile, so rows are copied out of
 * it before another table is read. A missing table shows up as an unset result or unset lists,
 * while a bad cell only costs its own value.
 */
#include "core/Parser.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "core/Defines.h"
#include "platform/files/Resources.h"

namespace Tavrino {
using ReadOnlys::Defines;

namespace {

std::string Trim(const std::string& _s) {
    const char* ws = " \t\r\n\v\f";
    const size_t b = _s.find_first_not_of(ws);
    if (b == std::string::npos) return {};
    const size_t e = _s.find_last_not_of(ws);
    return _s.substr(b, e - b + 1);
}

int IntOr0(const std::vector<std::string>& _row, size_t _i) {
    return _i < _row.size() ? Parser::ParseInt(_row[_i]).value_or(0) : 0;
}

}  // namespace

// Each row has at least one cell, even for a blank line, so callers may read cell 0 unchecked.
// Empty text gives no rows.
std::vector<std::vector<std::string>> Parser::SplitTable(const std::string& _text, char _separator) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        const size_t lf = _text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(_text.substr(start));
            break;
        }
        lines.push_back(_text.substr(start, lf - start));
        start = lf + 1;
    }
    // Text ending in LF leaves an empty piece behind it: "a,b\r\n" splits into "a,b\r" and "", and
    // only the first becomes a row.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();

    std::vector<std::vector<std::string>> rows;
    rows.reserve(lines.size());
    for (const auto& line : lines) {
        std::vector<std::string> cells;
        size_t from = 0;
        while (true) {
            const size_t sep = line.find(_separator, from);
            if (sep == std::string::npos) {
                cells.push_back(line.substr(from));
                break;
            }
            cells.push_back(line.substr(from, sep - from));
            from = sep + 1;
        }
        std::string& last = cells.back();
        const size_t cr = last.find('\r');
        if (cr != std::string::npos) last.erase(cr);
        rows.push_back(std::move(cells));
    }
    return rows;
}

std::optional<int> Parser::ParseInt(const std::string& _cell) {
    const std::string t = Trim(_cell);
    if (t.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The end check refuses trailing characters such as "12a"; errno catches overflow of long, and
    // the range check is needed where long is wider than int.
    if (errno != 0 || end != t.c_str() + t.size() || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return int(v);
}

// Exponents are refused, and a sign or dot without digits gives nothing. "-2.75" builds 2, then
// 2.7, then 2.75, and the sign is applied last.
std::optional<float> Parser::ParseFloat(const std::string& _cell) {
    const std::string t = Trim(_cell);
    if (t.empty()) return std::nullopt;
    // Only digits, one '.', a leading sign: independent of the C locale.
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    bool digits = false, dot = false;
    double whole = 0, scale = 1;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (dot) {
                scale /= 10;
                whole += (c - '0') * scale;
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    return float(t[0] == '-' ? -whole : whole);
}

std::string Parser::ModeTablePath(int _ModeType) {
    static const char* const names[] = {"PracticeMode", "ChallengeMode", "HardMode"};
    // The bound is MODE_TYPE_COUNT, not the array's size, so a new mode needs its name added
    // above. An out-of-range mode gives an empty path, which Load treats as a missing table.
    if (_ModeType < 0 || _ModeType >= Defines::MODE_TYPE_COUNT) return {};
    return std::string(Defines::CSV_MODE_PATH) + names[_ModeType];
}

bool Parser::Load(const std::string& _path) {
    csvFile = _path.empty() ? std::nullopt : resources.LoadText(_path);
    return csvFile.has_value();
}

// Each header cell becomes a topic and the column below it its words.
std::optional<std::vector<TopicData>> Parser::ParsingTopic() {
    if (!Load(Defines::CSV_TOPIC_PATH)) return std::nullopt;
    const auto rows = SplitTable(*csvFile, ',');
    std::vector<TopicData> topics;
    if (rows.empty()) return topics;
    const auto& header = rows[0];
    const int wordRows = int(rows.size()) - 1;
    topics.resize(header.size());
    for (size_t j = 0; j < header.size(); ++j) {
        TopicData& t = topics[j];
        t.Name = header[j];
        t.Level = int32_t(j);
        t.Word_Count = wordRows;
        t.Words.reserve(size_t(wordRows));
        for (int r = 1; r <= wordRows; ++r) {
            const auto& row = rows[size_t(r)];
            // Short rows are padded with empty words, so Words always has Word_Count entries and a
            // row number means the same index in every topic.
            t.Words.push_back(j < row.size() ? row[j] : std::string());
        }
    }
    ParsingSentenceData(topics);
    ParsingQuizData(topics);
    return topics;
}

// Topic j owns columns 2j (Korean) and 2j + 1 (English): topic 1 reads columns 2 and 3. Lists are
// reset before filling, so a repeated call does not append twice. Topics without a full pair in
// the header keep their lists as they were.
void Parser::ParsingPairs(const std::string& _path, std::vector<TopicData>& _topic, bool _sentence) {
    if (!Load(_path)) return;
    const auto rows = SplitTable(*csvFile, '/');
    if (rows.empty()) return;
    // Pairs beyond the topic count have no topic to go to.
    const size_t pairs = std::min(rows[0].size() / 2, _topic.size());
    for (size_t j = 0; j < pairs; ++j) {
        (_sentence ? _topic[j].Sentence : _topic[j].Quiz).emplace();
        (_sentence ? _topic[j].Meanings : _topic[j].QuizKorean).clear();
        if (_sentence) _topic[j].KoreanName = rows[0][2 * j];
    }
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        for (size_t j = 0; j < pairs; ++j) {
            const size_t col = 2 * j + 1;
            auto& list = *(_sentence ? _topic[j].Sentence : _topic[j].Quiz);
            list.push_back(col < row.size() ? row[col] : std::string());
            // The first column of the pair holds the Korean.
            (_sentence ? _topic[j].Meanings : _topic[j].QuizKorean)
                .push_back(col - 1 < row.size() ? row[col - 1] : std::string());
        }
    }
}

void Parser::ParsingSentenceData(std::vector<TopicData>& _topic) {
    ParsingPairs(Defines::CSV_SENTENCE_PATH, _topic, true);
}

void Parser::ParsingQuizData(std::vector<TopicData>& _topic) { ParsingPairs(Defines::CSV_QUIZ_PATH, _topic, false); }

std::optional<std::vector<BallData>> Parser::ParsingBallData() {
    if (!Load(Defines::CSV_BALL_PATH)) return std::nullopt;
    const auto rows = SplitTable(*csvFile, ',');
    std::vector<BallData> balls;
    for (size_t r = 1; r < rows.size(); ++r) {
        BallData b;
        b.Index = IntOr0(rows[r], 0);
        b.Type = IntOr0(rows[r], 1);
        // Flags are numbers, and any nonzero integer is true; a word such as "true" does not parse
        // and counts as false.
        b.Ani_Hit = IntOr0(rows[r], 2) != 0;
        b.isTakeBG = IntOr0(rows[r], 3) != 0;
        balls.push_back(b);
    }
    return balls;
}

ModeData Parser::ParsingModeData(int _ModeType) {
    ModeData mode;
    if (!Load(ModeTablePath(_ModeType))) return mode;
    const auto rows = SplitTable(*csvFile, ',');
    // The lists are created only after a successful load, and each row adds one entry to all four,
    // so one index describes one level.
    mode.Level.emplace();
    mode.BoardCount.emplace();
    mode.MoveType.emplace();
    mode.Velocity.emplace();
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        mode.Level->push_back(IntOr0(row, 0));
        mode.BoardCount->push_back(IntOr0(row, 1));
        mode.MoveType->push_back(IntOr0(row, 2));
        mode.Velocity->push_back(row.size() > 3 ? ParseFloat(row[3]).value_or(0.0f) : 0.0f);
    }
    return mode;
}

// The pointer is never null; a missing table leaves both lists unset.
TutorialDataPtr Parser::ParsingTutorialData() {
    auto data = std::make_shared<TutorialData>();
    if (!Load(Defines::CSV_TUTORIAL_PATH)) return data;
    const auto rows = SplitTable(*csvFile, '/');
    data->Kor.emplace();
    data->En.emplace();
    for (size_t r = 1; r < rows.size(); ++r) {
        data->Kor->push_back(rows[r][0]);
        // A row without a separator has no English entry, which stays distinct from an empty one:
        // "a" gives unset, "a/" gives an empty string.
        data->En->push_back(rows[r].size() > 1 ? std::optional<std::string>(rows[r][1]) : std::nullopt);
    }
    return data;
}

}  // namespace Tavrino
