// The grown-up check, driven by taps on its key pad in the real game: only
// the right product lets the action through; a wrong or empty answer (said
// before it closes), the close button and the back key refuse it and leave
// the game as it was.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ParentalGate.h"
#include "ui/PopUpWindow.h"

using Tavrino::ParentalGate;
using TestSupport::HeadlessGame;

namespace {

// Both this and the key lookup go by node names, so the tests depend on the path "Panel/Window"
// and on keys called "Key" plus their label.
Engine::Node& GateWindow(ParentalGate& _gate) { return _gate.node().Part("Panel/Window"); }
Engine::Node& Key(ParentalGate& _gate, const std::string& _key) { return GateWindow(_gate).Part("Keys/Key" + _key); }

// Enters an answer one tap per character, as a player would. Going through the keys rather than
// setting the entry is what lets the test below show that the pad takes nothing while the wrong
// answer is on show.
void Type(HeadlessGame& _game, ParentalGate& _gate, const std::string& _digits) {
    for (char c : _digits) _game.Tap(&Key(_gate, std::string(1, c)));
}

// ErasedToWrong passes through the right answer on its way, so it also shows that the check is
// made on OK and not as soon as the digits match.
enum class Ending { RightAnswer, WrongAnswer, Empty, ErasedToWrong, CloseButton, BackKey };

struct Case {
    const char* name;
    Ending ending;
    // Decides which callback is expected: true means the action ran once and the refusal never,
    // false the reverse.
    bool passes;
};

class ParentalGateTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParentalGateTest, OnlyTheRightAnswerLetsTheActionThrough) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    int passed = 0, refused = 0;
    // The two counters stand for the two callbacks, and each ending must raise exactly one of them
    // by one.
    ASSERT_TRUE(ParentalGate::Open([&] { ++passed; }, [&] { ++refused; }));
    game.Frames(1);
    ParentalGate* gate = ParentalGate::Current();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_TRUE(game.gm().IsPopUp()) << "throws and other pop-ups wait while the gate is up";
    // The refused call carries an action on the same counter, so if it were kept and run as well,
    // a right answer would end with 2 instead of 1.
    EXPECT_FALSE(ParentalGate::Open([&] { ++passed; })) << "one gate at a time";

    const int answer = gate->Answer();
    EXPECT_TRUE(ParentalGate::Askable(gate->First())) << gate->First();
    EXPECT_GE(gate->Second(), ParentalGate::LOWEST_FACTOR);
    EXPECT_LE(gate->Second(), 9);
    const std::string question = gate->ShownText();
    EXPECT_NE(question.find(" times "), std::string::npos) << question;
    switch (GetParam().ending) {
        case Ending::RightAnswer:
            Type(game, *gate, std::to_string(answer));
            break;
        case Ending::WrongAnswer:
            // One above the product, the nearest miss.
            Type(game, *gate, std::to_string(answer + 1));
            break;
        case Ending::Empty:
            break;
        case Ending::ErasedToWrong:
            // The right answer typed, then its last digit taken back.
            Type(game, *gate, std::to_string(answer));
            // With a product of 168, for example, the entry goes from "168" to "16", which is then
            // confirmed as a wrong answer.
            game.Tap(&Key(*gate, "Erase"));
            EXPECT_EQ(gate->Entry(), std::to_string(answer).substr(0, std::to_string(answer).size() - 1));
            break;
        case Ending::CloseButton:
            game.Tap(GateWindow(*gate).Find("Close"));
            break;
        case Ending::BackKey:
            game.PressBack();
            game.Frames(2);
            break;
    }
    // The close button and the back key have shut the gate by now; the other endings still need
    // OK, the empty one included.
    if (gate->IsOpen()) {
        game.Tap(&Key(*gate, "OK"));
    }
    game.Frames(2);
    // A right answer closes the gate at once, so only a refused one is still open here.
    if (gate->IsOpen()) {
        // A wrong answer says so before the gate closes, and takes no more keys meanwhile.
        EXPECT_FALSE(GetParam().passes);
        EXPECT_TRUE(gate->ShowingWrong());
        EXPECT_EQ(gate->ShownText(), ParentalGate::WRONG_EN);
        EXPECT_EQ(refused, 0) << "not closed yet";
        // The right answer is typed while the message stands. If the keys were live, the entry
        // would fill or the action would run; instead the entry must be empty and the refusal
        // still come.
        Type(game, *gate, std::to_string(answer));
        game.Tap(&Key(*gate, "OK"));
        EXPECT_TRUE(gate->Entry().empty());
        // Turns the seconds into frames at 60 a second, with 10 to spare: a message of 2 seconds
        // would be given 130 frames.
        EXPECT_TRUE(game.RunUntil([&] { return !gate->IsOpen(); }, int(ParentalGate::WRONG_SHOWN_SECONDS * 60) + 10));
    }

    // The gate object outlives its closing, so the pointer can still be asked; a later test even
    // opens it again and goes on with the same pointer.
    EXPECT_FALSE(gate->IsOpen());
    EXPECT_EQ(passed, GetParam().passes ? 1 : 0);
    EXPECT_EQ(refused, GetParam().passes ? 0 : 1);
    // Where it was: the menu, no pop-up, no quit question opened by the back key.
    EXPECT_FALSE(game.gm().IsPopUp());
    EXPECT_TRUE(game.gm().Main_UI()->MainWnd->node().activeSelf());
    EXPECT_FALSE(game.gm().Main_UI()->PopUpWnd->node().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ParentalGateTest,
    ::testing::Values(Case{"RightAnswer", Ending::RightAnswer, true}, Case{"WrongAnswer", Ending::WrongAnswer, false},
                      Case{"Empty", Ending::Empty, false}, Case{"ErasedToWrong", Ending::ErasedToWrong, false},
                      Case{"CloseButton", Ending::CloseButton, false}, Case{"BackKey", Ending::BackKey, false}),
    [](const ::testing::TestParamInfo<Case>& _i) { return std::string(_i.param.name); });

// IsPopUp is true for the notice and for the gate alike, so the check that matters comes after
// Cancel: closing the gate must not clear the state of the pop-up below it.
TEST(ParentalGate, KeepsAnOpenPopUpOpenBehindIt) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    game.gm().Main_UI()->PopUpWnd->PopUpNotice(0, "behind", nullptr);
    ASSERT_TRUE(game.gm().IsPopUp());
    // Opened without a refusal callback, so the Cancel that follows has none to call.
    ASSERT_TRUE(ParentalGate::Open([] {}));
    ParentalGate::Current()->Cancel();
    EXPECT_TRUE(game.gm().IsPopUp()) << "the notice under the gate is still open";
}

// A wrong answer on a paused game still closes (the wait is in real time),
// and a gate closed meanwhile and opened again is not closed by the old wait.
TEST(ParentalGate, AWrongAnswerIsShownInThePlayersLanguageThenCloses) {
    for (const char* language : {"English", "Korean"}) {
        SCOPED_TRACE(language);
        TestSupport::HeadlessOptions o;
        o.language = language;
        HeadlessGame game(o);
        ASSERT_TRUE(game.RunUntilMenu());
        int refused = 0;
        ASSERT_TRUE(ParentalGate::Open([] {}, [&] { ++refused; }));
        ParentalGate* gate = ParentalGate::Current();
        // With the scale at 0 a wait counted in game time would never run out, and the RunUntil
        // below would use up its 200 frames.
        Engine::Time::timeScale = 0;
        gate->Confirm();  // nothing typed
        EXPECT_EQ(gate->ShownText(),
                  std::string(language) == "Korean" ? ParentalGate::WRONG_KOR : ParentalGate::WRONG_EN);
        EXPECT_TRUE(game.RunUntil([&] { return !gate->IsOpen(); }, 200));
        Engine::Time::timeScale = 1;
        EXPECT_EQ(refused, 1);

        ASSERT_TRUE(ParentalGate::Open([] {}, [&] { ++refused; }));
        // An empty entry counts as a wrong answer and starts the wait. Cancel then comes during or
        // after it and must add one refusal, not a second when the wait would have ended.
        gate->Confirm();
        game.Frames(30);
        gate->Cancel();
        EXPECT_EQ(refused, 2);
        ASSERT_TRUE(ParentalGate::Open([] {}, [&] { ++refused; }));
        // The reopened gate shows a question again, not the message left from before.
        EXPECT_NE(gate->ShownText().find(std::string(language) == "Korean" ? "곱하기" : "times"), std::string::npos);
        // Longer than a whole wait, so one left over from the earlier answer would have to end
        // within these frames.
        game.Frames(int(ParentalGate::WRONG_SHOWN_SECONDS * 60) + 10);
        EXPECT_TRUE(gate->IsOpen()) << "the earlier wrong answer's wait does not close the new question";
        gate->Cancel();
        EXPECT_EQ(refused, 3);
    }
}

TEST(ParentalGate, AsksInWordsOfThePlayersLanguage) {
    struct Row {
        int n;
        const char* en;
        const char* ko;
    };
    // The rows cover the irregular spots: 11 has its own English word and no leading "one" in
    // Korean, 20 has no unit, and the rest join tens and unit, with a hyphen in English only.
    for (const Row& r : {Row{11, "eleven", "십일"}, Row{20, "twenty", "이십"}, Row{37, "thirty-seven", "삼십칠"},
                         Row{49, "forty-nine", "사십구"}, Row{99, "ninety-nine", "구십구"}}) {
        EXPECT_EQ(ParentalGate::NumberWords(r.n, false), r.en);
        EXPECT_EQ(ParentalGate::NumberWords(r.n, true), r.ko);
    }
    const std::string en = ParentalGate::QuestionText(24, 7, false);
    EXPECT_NE(en.find("twenty-four times seven"), std::string::npos) << en;
    EXPECT_EQ(en.find("24"), std::string::npos) << "no digits a child could work with";
    EXPECT_NE(ParentalGate::QuestionText(24, 7, true).find("이십사 곱하기 칠"), std::string::npos);
    // The easy two-digit numbers are never asked.
    for (int n : {10, 11, 20, 22, 30, 33, 40, 44}) EXPECT_FALSE(ParentalGate::Askable(n)) << n;
    // The refused numbers above are the multiples of ten and those with two equal digits; these
    // are neither.
    for (int n : {12, 19, 24, 37, 49}) EXPECT_TRUE(ParentalGate::Askable(n)) << n;
}

}  // namespace
