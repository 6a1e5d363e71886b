// The grown-up check, driven by taps on its key pad in the real game: only
// the right sum lets the action through; a wrong or empty answer, the close
// button and the back key refuse it and leave the game as it was.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"
#include "ui/ParentalGate.h"

using Tavrino::ParentalGate;
using TestSupport::HeadlessGame;

namespace {

Engine::Node& GateWindow(ParentalGate& _gate) { return _gate.node().Part("Panel/Window"); }
Engine::Node& Key(ParentalGate& _gate, const std::string& _key) { return GateWindow(_gate).Part("Keys/Key" + _key); }

void Type(HeadlessGame& _game, ParentalGate& _gate, const std::string& _digits) {
    for (char c : _digits) _game.Tap(&Key(_gate, std::string(1, c)));
}

enum class Ending { RightSum, WrongSum, Empty, ErasedToWrong, CloseButton, BackKey };

struct Case {
    const char* name;
    Ending ending;
    bool passes;
};

class ParentalGateTest : public ::testing::TestWithParam<Case> {};

TEST_P(ParentalGateTest, OnlyTheRightSumLetsTheActionThrough) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    int passed = 0, refused = 0;
    ASSERT_TRUE(ParentalGate::Open([&] { ++passed; }, [&] { ++refused; }));
    game.Frames(1);
    ParentalGate* gate = ParentalGate::Current();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->IsOpen());
    EXPECT_TRUE(game.gm().isPopUp) << "throws and other pop-ups wait while the gate is up";
    EXPECT_FALSE(ParentalGate::Open([&] { ++passed; })) << "one gate at a time";

    const int sum = gate->First() + gate->Second();
    EXPECT_GE(gate->First(), 10);
    EXPECT_LE(sum, 99);
    switch (GetParam().ending) {
        case Ending::RightSum: Type(game, *gate, std::to_string(sum)); break;
        case Ending::WrongSum: Type(game, *gate, std::to_string(sum + 1)); break;
        case Ending::Empty: break;
        case Ending::ErasedToWrong:
            // The right answer typed, then its last digit taken back.
            Type(game, *gate, std::to_string(sum));
            game.Tap(&Key(*gate, "Erase"));
            EXPECT_EQ(gate->Entry(), std::to_string(sum).substr(0, 1));
            break;
        case Ending::CloseButton: game.Tap(GateWindow(*gate).Find("Close")); break;
        case Ending::BackKey:
            game.PressBack();
            game.Frames(2);
            break;
    }
    if (gate->IsOpen()) {
        game.Tap(&Key(*gate, "OK"));
    }
    game.Frames(2);

    EXPECT_FALSE(gate->IsOpen());
    EXPECT_EQ(passed, GetParam().passes ? 1 : 0);
    EXPECT_EQ(refused, GetParam().passes ? 0 : 1);
    // Where it was: the menu, no pop-up, no quit question opened by the back key.
    EXPECT_FALSE(game.gm().isPopUp);
    EXPECT_TRUE(game.gm().Main_UI->MainWnd->node().activeSelf());
    EXPECT_FALSE(game.gm().Main_UI->PopUpWnd->node().activeSelf());
    EXPECT_FLOAT_EQ(Engine::Time::timeScale, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Endings, ParentalGateTest,
                         ::testing::Values(Case{"RightSum", Ending::RightSum, true},
                                           Case{"WrongSum", Ending::WrongSum, false},
                                           Case{"Empty", Ending::Empty, false},
                                           Case{"ErasedToWrong", Ending::ErasedToWrong, false},
                                           Case{"CloseButton", Ending::CloseButton, false},
                                           Case{"BackKey", Ending::BackKey, false}),
                         [](const ::testing::TestParamInfo<Case>& _i) { return std::string(_i.param.name); });

TEST(ParentalGate, KeepsAnOpenPopUpOpenBehindIt) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    game.gm().Main_UI->PopUpWnd->PopUpNotice(0, "behind", nullptr);
    ASSERT_TRUE(game.gm().isPopUp);
    ASSERT_TRUE(ParentalGate::Open([] {}));
    ParentalGate::Current()->Cancel();
    EXPECT_TRUE(game.gm().isPopUp) << "the notice under the gate is still open";
}

TEST(ParentalGate, AsksInWordsOfThePlayersLanguage) {
    struct Row {
        int n;
        const char* en;
        const char* ko;
    };
    for (const Row& r : {Row{11, "eleven", "십일"}, Row{20, "twenty", "이십"}, Row{37, "thirty-seven", "삼십칠"},
                         Row{49, "forty-nine", "사십구"}, Row{99, "ninety-nine", "구십구"}}) {
        EXPECT_EQ(ParentalGate::NumberWords(r.n, false), r.en);
        EXPECT_EQ(ParentalGate::NumberWords(r.n, true), r.ko);
    }
    const std::string en = ParentalGate::QuestionText(24, 37, false);
    EXPECT_NE(en.find("twenty-four plus thirty-seven"), std::string::npos) << en;
    EXPECT_EQ(en.find("24"), std::string::npos) << "no digits a child could add up";
    EXPECT_NE(ParentalGate::QuestionText(24, 37, true).find("이십사 더하기 삼십칠"), std::string::npos);
}

}  // namespace
