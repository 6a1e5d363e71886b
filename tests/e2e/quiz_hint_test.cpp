// The quiz's Korean hint: in Korean a Challenge quiz offers the riddle's
// Korean text behind a button under the English riddle, which stays the
// question; the tap costs no throw and the next level takes the hint away.
// In English there is no hint.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "support/ShotTable.h"
#include "ui/MainUI.h"

using Tavrino::GameManager;
using Tavrino::MainUI;
using TestSupport::Bot;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;
using TestSupport::ThrowOutcome;

namespace {

constexpr int CHALLENGE = 1;
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

// Straight into the first quiz of a Challenge run of topic _topic.
void StartAtQuiz(HeadlessGame& _game, int _topic) {
    _game.StartRun(CHALLENGE, _topic, 0, [](GameManager& _g) { _g.SetCurrentModeLevel(_g.GetQuizLevel1()); });
    _game.Frames(15);
}

// The riddle's Korean as the quiz table holds it, for the asked word.
std::string TableKorean(GameManager& _g) {
    const auto& t = _g.Topics()[size_t(_g.SyncPlayerData()->current_Topic)];
    const auto at = std::find(t.Words.begin(), t.Words.end(), _g.AnswerData().Word);
    return at == t.Words.end() ? std::string() : t.QuizKorean.at(size_t(at - t.Words.begin()));
}

TEST(QuizHint, InKoreanTheButtonRevealsTheRiddlesKoreanAndTheEnglishStaysTheQuestion) {
    for (int topic : {0, 5, 16}) {
        HeadlessOptions o;
        o.language = "Korean";
        HeadlessGame game(o);
        ASSERT_TRUE(game.RunUntilMenu());
        StartAtQuiz(game, topic);
        GameManager& g = game.gm();
        MainUI& ui = *g.Main_UI();
        ASSERT_TRUE(g.IsQuizMode());
        const std::string english = "QUIZ TIME !\n" + g.AnswerData().Quiz;
        EXPECT_EQ(ui.QrestionText->text, english);
        ASSERT_TRUE(ui.QuizHintOffered()) << "topic " << topic;
        EXPECT_FALSE(ui.QuizHintShown()) << "the Korean waits behind the button";
        const std::string korean = TableKorean(g);
        ASSERT_FALSE(korean.empty());
        EXPECT_NE(korean, g.AnswerData().Quiz);

        const int hp = g.HP();
        game.Tap(ui.QuizHintButton());
        EXPECT_TRUE(ui.QuizHintShown());
        EXPECT_EQ(ui.QuizHintText->text, korean);
        EXPECT_FALSE(ui.QuizHintButton()->activeSelf()) << "the button gives way to the text";
        EXPECT_EQ(ui.QrestionText->text, english) << "the English riddle stays the question";
        EXPECT_FALSE(g.GetBall()->bShooting) << "the tap throws nothing";
        EXPECT_EQ(g.HP(), hp);
        EXPECT_TRUE(g.IsQuizMode());

        // The quiz played: its own level follows without a hint.
        Bot bot(game);
        ASSERT_TRUE(bot.FindAndThrow([](const ThrowOutcome& t) { return t.success; }, kWaits).has_value());
        game.RunUntil([&] { return !g.IsQuizMode() && g.IsPlayControl(); }, 600);
        EXPECT_FALSE(g.IsQuizMode());
        EXPECT_FALSE(ui.QuizHintOffered()) << "a normal level has no hint";
    }
}

TEST(QuizHint, EnglishHasNone) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    StartAtQuiz(game, 0);
    ASSERT_TRUE(game.gm().IsQuizMode());
    EXPECT_FALSE(game.gm().Main_UI()->QuizHintOffered());
    EXPECT_FALSE(game.gm().Main_UI()->QuizHint->activeSelf());
}

TEST(QuizHint, LeavingTheRunTakesItAway) {
    HeadlessOptions o;
    o.language = "Korean";
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    StartAtQuiz(game, 0);
    ASSERT_TRUE(game.gm().Main_UI()->QuizHintOffered());
    game.gm().InitGame();
    game.Frames(2);
    EXPECT_FALSE(game.gm().Main_UI()->QuizHintOffered());
}

TEST(QuizHint, DrawsInBothLanguages) {
    TestSupport::DrawShotsInBothLanguages({
        {"quiz_hint", [](HeadlessGame& _g) { StartAtQuiz(_g, 0); }},
        {"quiz_hint_open",
         [](HeadlessGame& _g) {
             StartAtQuiz(_g, 0);
             if (_g.gm().Main_UI()->QuizHintOffered()) _g.Tap(_g.gm().Main_UI()->QuizHintButton());
             _g.Frames(2);
         }},
    });
}

}  // namespace
