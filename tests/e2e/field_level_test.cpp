// Whole levels of the real game, headless, aimed by the bot: each throw is
// first tried on a forked copy of the game, then played for real.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"

using Tavrino::GameManager;
using TestSupport::Bot;
using TestSupport::HeadlessGame;
using TestSupport::ThrowOutcome;

namespace {

// Plays levels from start to result and checks the hearts, counters, texts and answer that
// GameManager reports after each throw. A test first calls Start, since the game, the GameManager
// pointer and the bot do not exist before it. It then describes the throw it needs as a condition
// on the outcome, and Aim has the bot find and play one that fits. After a win the tests wait for
// the level line to change, and 15 frames more for the ball, before they aim again.
// CurrentModeLevel counts from 0 and the line on screen from 1, so the two differ by one during a
// level.
enum : int { Practice = 0, Challenge = 1, Hard = 2 };
// Steps of 6 up to 30, then of 10 up to 60. Aim passes this one list to the bot, so a change here
// affects which throws the tests can find and how many trials a failed search costs.
const std::vector<int> kWaits{0, 6, 12, 18, 24, 30, 40, 50, 60};

class Level : public ::testing::Test {
protected:
    // Returns void because ASSERT_TRUE can only be used in a function without a result. _level
    // counts from 0: Start(Hard, 0, 5) begins on the sixth level. _before goes to StartRun and
    // lets a test change the level or the word list before the first question is set up.
    void Start(int _mode, int _topic = 0, int _level = 0, const std::function<void(GameManager&)>& _before = {}) {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        game->StartRun(_mode, _topic, _level, _before);
        // Points into the object that game owns, so it is valid only until game is replaced or
        // destroyed.
        g = &game->gm();
        bot = std::make_unique<Bot>(*game);
        game->Frames(15);  // the ball's fade-in
    }
    // Index of the right board in ActiveBoards. It has to be read again for a new question; on a
    // two-board level, 1 minus this is the wrong board.
    int AnswerSlot() const { return g->GetAnswerIndex(); }
    std::string LevelLine() const { return g->Main_UI()->LevelText->text; }
    std::string Prompt() const { return g->Main_UI()->QrestionText->text; }
    // A failed search is reported but does not stop the test: the caller gets a default
    // ThrowOutcome, so the expectations that follow may fail as well. The message about the
    // missing flick is the one to look at first.
    ThrowOutcome Aim(const std::function<bool(const ThrowOutcome&)>& _want) {
        auto o = bot->FindAndThrow(_want, kWaits);
        EXPECT_TRUE(o.has_value()) << "no flick found after " << bot->trials << " trials";
        return o.value_or(ThrowOutcome{});
    }
    // Success without touching a rim is the pair of conditions that turns burning mode on.
    ThrowOutcome ScoreClean() {
        return Aim([](const ThrowOutcome& o) { return o.success && !o.rim; });
    }
    // Frames until the level line changes.
    int FramesToNextLine() {
        // Must be taken while the old line is still showing, so call this straight after the
        // throw.
        const std::string before = LevelLine();
        int n = 0;
        // The comma expression adds one and yields false, so n counts the checks that still saw
        // the old line. The result of RunUntil is dropped: a line that does not change within the
        // limit of 600 gives a large count, not a failure here.
        game->RunUntil([&] { return LevelLine() != before || (++n, false); }, 600);
        return n;
    }

    // Declared before bot, so it is destroyed after it; the bot is built on a reference to this
    // game.
    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    std::unique_ptr<Bot> bot;
};

struct FadeCase {
    int mode;
    int frames;  // 0.8 s or 1.5 s at 60 frames a second
};
// Level is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class RightBoard : public Level, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(RightBoard, TheLevelAdvancesAfterTheBoardsFade) {
    Start(GetParam().mode);
    EXPECT_EQ(LevelLine(), "LEVEL ( 1 / 20 )");
    // Copied before the throw, to compare with the next level's word at the end.
    const std::string answer = g->AnswerData().Word;
    const auto o = Aim([](const ThrowOutcome& t) { return t.success; });
    EXPECT_TRUE(o.ended);
    EXPECT_EQ(o.enteredSlot, AnswerSlot());
    EXPECT_EQ(o.hpAfter, 5) << "a right basket at full hearts changes nothing";
    // The win is counted at once while the line still reads 1 / 20; the line follows when the
    // board has faded.
    EXPECT_EQ(g->CurrentModeLevel(), 1);
    EXPECT_FALSE(g->IsPlayControl()) << "no more throws once the level is won";
    const int frames = FramesToNextLine();
    // Three frames either way: 45 to 51 for Practice, 87 to 93 for Hard.
    EXPECT_NEAR(frames, GetParam().frames, 3);
    EXPECT_EQ(LevelLine(), "LEVEL ( 2 / 20 )");
    EXPECT_TRUE(g->IsPlayControl());
    EXPECT_NE(g->AnswerData().Word, answer);
}

INSTANTIATE_TEST_SUITE_P(Modes, RightBoard, ::testing::Values(FadeCase{Practice, 48}, FadeCase{Hard, 90}));

TEST_F(Level, AWrongBoardCostsAHeartAndCountsAndTheLevelGoesOn) {
    Start(Practice, 0, 2);  // two still boards
    ASSERT_EQ(g->ActiveBoards().size(), 2u);
    const std::string answer = g->AnswerData().Word;
    const int wrongSlot = 1 - AnswerSlot();
    // The slot is checked as well as the wrong flag, so the throw has to go through the other
    // board's hoop.
    const auto o = Aim([&](const ThrowOutcome& t) { return t.wrong && t.enteredSlot == wrongSlot; });
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.hpAfter, 4);
    EXPECT_EQ(g->WrongCount(), 1);
    EXPECT_FALSE(g->IsWrong()) << "cleared at the end of the throw";
    EXPECT_EQ(g->CurrentModeLevel(), 2);
    EXPECT_EQ(g->AnswerData().Word, answer) << "same boards, same word";
    EXPECT_TRUE(g->IsPlayControl());
    EXPECT_EQ(g->GetBall()->node().Position().y, -3.5f) << "the ball is back at rest";
}

TEST_F(Level, AMissCostsAHeartButCountsNoWrongAnswer) {
    Start(Practice);
    // A negative enteredSlot means that the ball went through no hoop. Rims are left out to keep
    // this a plain miss.
    const auto o = Aim([](const ThrowOutcome& t) { return t.ended && t.enteredSlot < 0 && !t.rim; });
    EXPECT_EQ(o.hpAfter, 4);
    EXPECT_EQ(g->WrongCount(), 0);
    EXPECT_EQ(g->CurrentModeLevel(), 0);
}

TEST_F(Level, ARimBeforeTheBasketStartsNoBurningMode) {
    Start(Practice);
    const auto o = Aim([](const ThrowOutcome& t) { return t.success && t.rim; });
    EXPECT_FALSE(g->IsBurningMode());
    EXPECT_EQ(g->GetIce_Count(), 1);
    EXPECT_EQ(g->CurrentModeLevel(), 1);
    EXPECT_FALSE(g->IsNotCleanShout()) << "cleared when the ball is put back";
    (void)o;
}

TEST_F(Level, ACleanBasketStartsBurningModeAndTheNextCleanOnePaysExtra) {
    Start(Practice);
    ScoreClean();
    EXPECT_TRUE(g->IsBurningMode());
    EXPECT_EQ(g->GetIce_Count(), 1);
    FramesToNextLine();
    game->Frames(15);
    ScoreClean();
    EXPECT_TRUE(g->IsBurningMode());
    // The first clean basket pays 1 and switches the mode on; the second pays 1 plus the bonus.
    // The bonus therefore depends on the mode being on before the throw.
    EXPECT_EQ(g->GetIce_Count(), 1 + 1 + Tavrino::ReadOnlys::Defines::BURRNIG_ICECREAM_BOUNUS);
    // A miss leaves burning mode on; only a rim ends it.
    FramesToNextLine();
    game->Frames(15);
    Aim([](const ThrowOutcome& t) { return t.ended && t.enteredSlot < 0 && !t.rim; });
    EXPECT_TRUE(g->IsBurningMode());
    // No wait for a new line here, because the miss before it left the level where it was. Success
    // is excluded so that the rim alone accounts for the end of burning mode.
    Aim([](const ThrowOutcome& t) { return t.rim && !t.success; });
    EXPECT_FALSE(g->IsBurningMode());
}

TEST_F(Level, ASecondRowRimSpoilsAFirstRowBasket) {
    // A six-board level whose boards are stopped and arranged so that a
    // second-row board hangs above the answer's board and its rim can deflect
    // the ball into the answer's hoop.
    Start(Hard, 0, 5);
    ASSERT_EQ(g->ActiveBoards().size(), 6u);
    g->ArrangeLevelEnd(true);  // ends the movement sequences
    game->Frames(1);
    g->ArrangeLevelEnd(false);
    Tavrino::Board* answer = g->ActiveBoards()[size_t(AnswerSlot())];
    // Slot 3 is the second-row board to use, unless it is marked Changed; then slot 4 takes its
    // place.
    int upperSlot = 3;
    if (g->ActiveBoards()[3]->Changed) upperSlot = 4;
    Tavrino::Board* upper = g->ActiveBoards()[size_t(upperSlot)];
    // Moves the whole set far to the right, 3 units apart (index 0 at x = 20, index 5 at x = 35),
    // so that only the two boards placed next are near the ball's path.
    for (auto* b : g->ActiveBoards()) b->node().localPosition = {20.0f + float(b->BoardIndex) * 3, 1.05f, 0};
    answer->node().localPosition = {0, 1.05f, 0};
    // 1.5 units above the answer's board and 0.85 to its left, which puts its rim, not its hoop,
    // near the line to the answer.
    upper->node().localPosition = {-0.85f, 2.55f, 0};
    game->Frames(2);
    // The ball must end in the answer's own hoop, so the earlier rim is what makes the throw
    // wrong.
    const auto o = Aim([&](const ThrowOutcome& t) { return t.secondRowRimFirst && t.enteredSlot == AnswerSlot(); });
    EXPECT_TRUE(o.wrong) << "the right word in the first row, after a second-row rim, is wrong";
    EXPECT_FALSE(o.success);
    EXPECT_EQ(o.hpAfter, 4);
    EXPECT_EQ(g->WrongCount(), 1);
    EXPECT_FALSE(g->IsColUnderBoard()) << "cleared when the ball drops out";
}

TEST_F(Level, WhenTheHeartsRunOutTheRunEndsWithTheFailureResult) {
    Start(Practice);
    for (int i = 0; i < 5; ++i) {
        const auto o = Aim([](const ThrowOutcome& t) { return t.ended && t.enteredSlot < 0 && !t.rim; });
        // Five misses from five hearts: i = 0 leaves 4, and i = 4 leaves 0.
        EXPECT_EQ(o.hpAfter, 4 - i);
    }
    game->Frames(5);
    EXPECT_EQ(g->HP(), 0);
    EXPECT_FALSE(g->IsPlayControl());
    EXPECT_FALSE(g->IsPlayGame()) << "the result takes over";
    EXPECT_EQ(g->CurrentModeLevel(), 1) << "one more than the levels won";
    // The ball rests in the middle once the hearts are gone.
    EXPECT_EQ(g->GetBall()->BallSetPosX, 0.0f);
}

TEST_F(Level, AChallengeQuizComesBeforeItsLevelAndCostsNoHeart) {
    int quiz = 0;
    Start(Challenge, 0, 0, [&](GameManager& _g) {
        // The quiz level belongs to the run, so it is read from the game here. Starting one level
        // below it means a single win leads to the quiz: with quiz = 7 the line reads 7 / 20, the
        // win sets the level to 7, the quiz appears, and 8 / 20 follows.
        quiz = _g.GetQuizLevel1();
        _g.SetCurrentModeLevel(quiz - 1);
    });
    EXPECT_EQ(LevelLine(), "LEVEL ( " + std::to_string(quiz) + " / 20 )");
    Aim([](const ThrowOutcome& t) { return t.success; });
    FramesToNextLine();
    EXPECT_EQ(LevelLine(), "QUIZ");
    EXPECT_TRUE(g->IsQuizMode());
    EXPECT_EQ(g->ActiveBoards().size(), 2u);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(Prompt().rfind("QUIZ TIME !\n", 0), 0u) << Prompt();
    EXPECT_EQ(g->CurrentModeLevel(), quiz);
    game->Frames(15);
    const int hp = g->HP();
    const int wrongSlot = 1 - AnswerSlot();
    Aim([&](const ThrowOutcome& t) { return t.wrong && t.enteredSlot == wrongSlot; });
    EXPECT_EQ(g->HP(), hp) << "a quiz costs no heart";
    EXPECT_EQ(g->WrongCount(), 1);
    // A wrong answer also ends the quiz; there is no second try as on a normal level.
    FramesToNextLine();
    EXPECT_EQ(LevelLine(), "LEVEL ( " + std::to_string(quiz + 1) + " / 20 )") << "the quiz's own level follows";
    EXPECT_FALSE(g->IsQuizMode());
    EXPECT_EQ(g->CurrentModeLevel(), quiz);
}

class WholeRun : public Level, public ::testing::WithParamInterface<int> {};

TEST_P(WholeRun, PlaysEveryMovementOfItsTableAndChallengeSlipsInTwoQuizzes) {
    Start(GetParam(), 4);
    const bool challenge = GetParam() == Challenge;
    // Outside Challenge both are -1, which no level index from 0 to 19 can equal, so no QUIZ line
    // is expected.
    const int q1 = challenge ? g->GetQuizLevel1() : -1, q2 = challenge ? g->GetQuizLevel2() : -1;
    std::vector<std::string> lines{LevelLine()};
    // The run takes at most 22 throws, 20 levels and two quizzes; 30 stops a run that no longer
    // advances.
    for (int guard = 0; guard < 30 && g->IsPlayGame(); ++guard) {
        // Mode and level are read before the throw, because the basket changes the level.
        const bool quiz = g->IsQuizMode();
        const int level = g->CurrentModeLevel();
        Aim([](const ThrowOutcome& t) { return t.success; });
        if (quiz) {
            EXPECT_EQ(g->CurrentModeLevel(), level) << "a quiz is not a level";
        } else {
            EXPECT_EQ(g->CurrentModeLevel(), level + 1);
        }
        // After the 20th win the result comes instead of another level line, so waiting for one
        // would only use up the limit.
        if (g->CurrentModeLevel() >= 20) break;
        FramesToNextLine();
        lines.push_back(LevelLine());
        game->Frames(15);
    }
    game->Frames(5);
    EXPECT_FALSE(g->IsPlayGame()) << "the result follows the 20th level";
    EXPECT_EQ(g->WrongCount(), 0);
    // Levels 1..20 with "QUIZ" in front of the quiz levels.
    std::vector<std::string> want;
    for (int l = 0; l < 20; ++l) {
        // A quiz goes in front of the level with the same 0-based index: q1 = 7 puts QUIZ between
        // 7 / 20 and 8 / 20.
        if (l == q1 || l == q2) want.push_back("QUIZ");
        want.push_back("LEVEL ( " + std::to_string(l + 1) + " / 20 )");
    }
    EXPECT_EQ(lines, want);
}

INSTANTIATE_TEST_SUITE_P(Modes, WholeRun, ::testing::Values(Challenge, Hard));

TEST_F(Level, HardModeFillsAHyphenatedWordIntoItsTwoGaps) {
    Start(Hard, 6, 0, [](GameManager& _g) {
        // Only T-shirt on top, so it is the answer.
        std::vector<std::vector<Tavrino::WordData>> groups(2);
        // The words are copied into two groups, T-shirt alone in the first. The old list is
        // replaced only after the loop, since the loop still reads from it.
        for (auto& w : _g.WordData_Prioritys()[0]) groups[w.Word == "T-shirt" ? 0 : 1].push_back(w);
        _g.ArrangeWordData_Prioritys(std::move(groups));
    });
    ASSERT_EQ(g->AnswerData().Word, "T-shirt");
    EXPECT_EQ(Prompt(), "My ___-___ has short sleeves.");
    Aim([](const ThrowOutcome& t) { return t.success; });
    // Each half has its own colour tag and the hyphen stays outside them, matching the two gaps in
    // the prompt.
    EXPECT_EQ(Prompt(), "My <color=yellow>T</color>-<color=yellow>shirt</color> has short sleeves.");
    EXPECT_EQ(g->Main_UI()->QrestionTextShadow->text,
              "My <color=grey>T</color>-<color=grey>shirt</color> has short sleeves.");
}

}  // namespace
