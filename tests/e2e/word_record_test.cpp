// The word record, played by the bot: wrong baskets and first-throw answers
// land in the record when the run is left or ends (never during play), it
// survives a restart, a reset empties it, practising missed words brings a
// missed word first, and a damaged, newer or outdated record never stops the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "saves/WordRecord.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

using Tavrino::Board;
using Tavrino::GameManager;
using Tavrino::WordRecord;
using Tavrino::WordStats;
using TestSupport::Bot;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;
using TestSupport::TempDir;
using TestSupport::ThrowOutcome;

namespace {

enum : int { Practice = 0 };
// The first level of the run with two boards standing still.
constexpr int kTwoStillBoards = 2;
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

std::string RecordPath(const std::string& _folder) { return _folder + "/" + WordRecord::FILE_NAME; }

std::string ReadText(const std::string& _path) {
    std::ifstream in(_path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::unique_ptr<HeadlessGame> StartOn(const std::string& _folder) {
    HeadlessOptions o;
    o.savesFrom = _folder;
    auto game = std::make_unique<HeadlessGame>(o);
    EXPECT_TRUE(game->RunUntilMenu());
    return game;
}

// Plays one game on a folder: its word choice can be driven by hand.
struct Player {
    explicit Player(const std::string& _folder) : game(StartOn(_folder)), g(game->gm()), bot(*game) {}

    const std::string& Topic() const { return g.Topics()[0].Name; }
    std::string Answer() const { return g.AnswerData().Word; }
    std::string SlotWord(int _slot) const {
        for (Board* b : g.ActiveBoards())
            if (b->BoardIndex == _slot) return b->Word;
        return {};
    }
    ThrowOutcome Aim(const std::function<bool(const ThrowOutcome&)>& _want) {
        auto o = bot.FindAndThrow(_want, kWaits);
        EXPECT_TRUE(o.has_value()) << "no flick found after " << bot.trials << " trials";
        return o.value_or(ThrowOutcome{});
    }
    void NextLevel() {
        ASSERT_TRUE(game->RunUntil([&] { return g.IsPlayControl(); }, 400));
        game->Frames(15);
    }
    // The quit question's "yes".
    void Leave() {
        g.Main_UI()->BackButtonClick();
        g.Main_UI()->PopUpWnd->GameQuitWndTr->Find("Yes")->GetComponent<Engine::Button>()->Click();
        game->Frames(2);
    }
    // Plays a wrong basket then the right one; returns the word chosen instead.
    std::string MissOnce() {
        const auto o = Aim([](const ThrowOutcome& t) { return t.wrong && !t.success; });
        const std::string chosen = SlotWord(o.enteredSlot);
        Aim([](const ThrowOutcome& t) { return t.success; });
        return chosen;
    }

    std::unique_ptr<HeadlessGame> game;
    GameManager& g;
    Bot bot;
};

WordStats Stats(int _asked, int _firstRight, int _wrong, std::map<std::string, int> _for) {
    WordStats s;
    s.asked = _asked;
    s.firstRight = _firstRight;
    s.wrong = _wrong;
    s.mistakenFor = std::move(_for);
    s.last = WordRecord::Today();
    return s;
}

TEST(WordRecordPlay, PlannedWrongBasketsAreRecordedWhenTheRunIsLeftAndSurviveARestart) {
    TempDir folder;
    std::string missed, chosen, known;
    {
        Player p(folder.Str());
        p.game->StartRun(Practice, 0, kTwoStillBoards);
        p.game->Frames(15);
        missed = p.Answer();
        chosen = p.MissOnce();
        ASSERT_FALSE(chosen.empty());
        ASSERT_NE(chosen, missed);
        p.NextLevel();
        known = p.Answer();
        p.Aim([](const ThrowOutcome& t) { return t.success; });
        EXPECT_FALSE(std::filesystem::exists(RecordPath(folder.Str()))) << "nothing is written during play";
        p.NextLevel();
        const std::string unanswered = p.Answer();
        p.Leave();
        ASSERT_TRUE(std::filesystem::exists(RecordPath(folder.Str())));
        EXPECT_EQ(p.g.Words().Stats(p.Topic(), unanswered).asked, 0)
            << "a level left before its first throw was not asked";
    }
    Player again(folder.Str());
    EXPECT_EQ(again.g.Words().Stats(again.Topic(), missed), Stats(1, 0, 1, {{chosen, 1}}));
    EXPECT_EQ(again.g.Words().Stats(again.Topic(), missed).MostMistakenFor(), chosen);
    EXPECT_EQ(again.g.Words().Stats(again.Topic(), known), Stats(1, 1, 0, {}));
    EXPECT_EQ(again.g.Words().Weeks(WordRecord::Today(), 8).back(), (Tavrino::DayStats{1, 2, 1}))
        << "this week: one run, two levels, one right at the first throw";

    // A reset empties the record on disk too.
    ASSERT_TRUE(again.g.Words().Reset());
    again.game.reset();
    Player third(folder.Str());
    EXPECT_EQ(third.g.Words().Stats(third.Topic(), missed).asked, 0);
    EXPECT_EQ(third.g.Words().Stats(third.Topic(), known).asked, 0);
}

// The answers of _levels word choices in a row, as a run's levels would make them.
std::vector<std::string> Answers(GameManager& _g, int _levels) {
    _g.ChoiceMode(Practice);
    std::vector<std::string> out;
    for (int i = 0; i < _levels; ++i) {
        _g.SetRandomChoicesInPriority(0);
        out.push_back(_g.AnswerData().Word);
    }
    return out;
}

// A record where the last word of the first topic was missed many times and a
// few others once or never.
void WriteMissedRecord(const std::string& _folder, const Tavrino::TopicData& _topic) {
    const size_t n = _topic.Words.size();
    std::ostringstream j;
    j << "{\"version\":1,\"topics\":{\"" << _topic.Name << "\":{"
      << "\"" << _topic.Words[n - 1] << "\":{\"asked\":6,\"firstRight\":0,\"wrong\":6,\"mistakenFor\":{\""
      << _topic.Words[0] << "\":6},\"last\":\"2026-12-01\"},"
      << "\"" << _topic.Words[1] << "\":{\"asked\":5,\"firstRight\":5,\"wrong\":0}}}}";
    std::ofstream(RecordPath(_folder)) << j.str();
}

TEST(WordRecordPlay, PractisingMissedWordsAsksThemFirstAndOffLeavesTheWordChoiceAsItWas) {
    TempDir fresh, played;
    std::vector<std::string> before;
    Tavrino::TopicData topic;
    {
        Player p(fresh.Str());
        topic = p.g.Topics()[0];
        before = Answers(p.g, 8);
    }
    WriteMissedRecord(played.Str(), topic);
    {
        Player p(played.Str());
        EXPECT_FALSE(p.g.PractiseMissedWords()) << "off by default";
        EXPECT_EQ(Answers(p.g, 8), before) << "off: the same words with the same seed, record or not";
        p.g.SetPractiseMissedWords(true);
    }
    Player p(played.Str());
    ASSERT_TRUE(p.g.PractiseMissedWords()) << "the setting outlives a restart";
    const auto on = Answers(p.g, 8);
    EXPECT_EQ(on[0], topic.Words.back()) << "the missed word is the first level's";
    EXPECT_NE(on, before);
    for (size_t i = 1; i < on.size(); ++i) EXPECT_NE(on[i], on[i - 1]) << "no word twice in a row";
}

TEST(WordRecordPlay, AMissedWordComesInTheFirstLevelOfTheNextRunWithTheSettingOn) {
    TempDir folder;
    std::string missed;
    {
        Player p(folder.Str());
        p.g.SetPractiseMissedWords(true);
        p.game->StartRun(Practice, 0, kTwoStillBoards);
        p.game->Frames(15);
        missed = p.Answer();
        p.MissOnce();
        p.NextLevel();
        p.Leave();
    }
    Player p(folder.Str());
    p.game->StartRun(Practice, 0);
    p.game->Frames(2);
    EXPECT_EQ(p.Answer(), missed);
}

TEST(WordRecordWeeks, SumsTheDaysOfEachWeekEndingToday) {
    WordRecord r;
    const auto day = [&](const char* _day, int _levels, int _first) {
        r.NoteRun(_day);
        for (int i = 0; i < _levels; ++i) r.NoteAsked("Animals", "dog", _day);
        for (int i = 0; i < _first; ++i) r.NoteFirstRight("Animals", "dog");
    };
    day("2026-12-23", 4, 3);  // today
    day("2026-12-17", 2, 1);  // six days ago: this week still
    day("2026-12-16", 5, 5);  // a week ago
    day("2026-10-28", 3, 0);  // eight weeks ago: out of the chart
    day("2026-12-24", 9, 9);  // tomorrow (a clock set back): left out
    day("not a day", 9, 9);
    const auto w = r.Weeks("2026-12-23", 8);
    ASSERT_EQ(w.size(), 8u);
    EXPECT_EQ(w[7], (Tavrino::DayStats{2, 6, 4}));
    EXPECT_EQ(w[6], (Tavrino::DayStats{1, 5, 5}));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w[size_t(i)], Tavrino::DayStats{}) << i;
}

struct FileCase {
    const char* name;
    std::string text;  // $W: the first word of the first topic, $T: that topic
    int asked;         // what the record then says of $W
    bool movedAside;   // kept as NAME.damaged
};

std::string Fill(std::string _s, const std::string& _topic, const std::string& _word) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"$T", _topic}, {"$W", _word}})
        for (size_t at; (at = _s.find(key)) != std::string::npos;) _s.replace(at, key.size(), value);
    return _s;
}

class WordRecordFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(WordRecordFile, NeverStopsTheGameAndKeepsWhatItCan) {
    const FileCase c = GetParam();
    TempDir folder;
    std::string topic, word;
    {
        Player p(folder.Str());
        topic = p.Topic();
        word = p.g.Topics()[0].Words[0];
    }
    std::filesystem::remove(RecordPath(folder.Str()));
    std::ofstream(RecordPath(folder.Str())) << Fill(c.text, topic, word);
    Player p(folder.Str());
    EXPECT_EQ(p.g.Words().Stats(topic, word).asked, c.asked);
    EXPECT_EQ(std::filesystem::exists(RecordPath(folder.Str()) + WordRecord::DAMAGED_SUFFIX), c.movedAside);
    // Words no longer in the topic are never offered as missed.
    for (const auto& w : p.g.Words().MostMissed(p.g.Topics()[0], 10))
        EXPECT_NE(std::find(p.g.Topics()[0].Words.begin(), p.g.Topics()[0].Words.end(), w),
                  p.g.Topics()[0].Words.end());
    // And a run still plays and is written.
    p.game->StartRun(Practice, 0);
    p.game->Frames(15);
    const std::string asked = p.Answer();
    p.Aim([](const ThrowOutcome& t) { return t.ended; });
    p.Leave();
    EXPECT_GE(p.g.Words().Stats(topic, asked).asked, 1);
    EXPECT_NE(ReadText(RecordPath(folder.Str())).find(asked), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WordRecordFile,
    ::testing::Values(
        FileCase{"damaged", "{\"version\":1,\"topics\":{\"$T\":{\"$W\":{\"asked\":", 0, true},
        FileCase{"not_a_record", "[1,2,3]", 0, true},
        FileCase{
            "newer_with_extra_fields",
            "{\"version\":7,\"child\":{\"name\":\"x\"},\"topics\":{\"$T\":{\"$W\":{\"asked\":4,\"firstRight\":1,"
            "\"wrong\":3,\"seconds\":[1.5,2],\"mistakenFor\":{\"zebra\":3},\"last\":\"2027-01-02\",\"mood\":\"ok\"}}}}",
            4, false},
        FileCase{"unknown_words_and_topics",
                 "{\"version\":1,\"topics\":{\"$T\":{\"no-such-word\":{\"asked\":9,\"wrong\":9},\"$W\":{\"asked\":2}},"
                 "\"No Such Topic\":{\"x\":{\"asked\":5,\"wrong\":5}}}}",
                 2, false},
        FileCase{"wrong_kinds", "{\"topics\":{\"$T\":{\"$W\":{\"asked\":\"many\",\"wrong\":-4,\"mistakenFor\":[]}}}}",
                 0, false}),
    [](const ::testing::TestParamInfo<FileCase>& _i) { return std::string(_i.param.name); });

}  // namespace
