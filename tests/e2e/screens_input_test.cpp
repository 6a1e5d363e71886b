// Pause and the back key on the real game: game time stands still under the
// option window and the quit question, and each press of the back key does
// exactly one thing, the first that applies.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ModeWindow.h"
#include "ui/PopUpWindow.h"

using Tavrino::GameManager;
using TestSupport::HeadlessGame;

namespace {

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
        ui = g->Main_UI();
        pop = ui->PopUpWnd;
    }
    std::vector<Engine::Vec3> BoardPositions() const {
        std::vector<Engine::Vec3> out;
        for (auto* b : g->ActiveBoards()) out.push_back(b->node().Position());
        return out;
    }
    // One press: the key goes down for a frame and is let go in the next.
    void Back() {
        game->PressBack();
        game->Frames(2);
    }
    bool MenuUp() const { return ui->MainWnd->node().activeSelf(); }

    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    Tavrino::MainUI* ui = nullptr;
    Tavrino::PopUpWindow* pop = nullptr;
};

TEST_F(Controls, PauseFreezesTheBoardsAndTheHeartBurst) {
    // The first Practice level whose boards slide sideways.
    const auto& moves = *g->ModeDatas()[0].MoveType;
    int sliding = 0;
    while (sliding + 1 < int(moves.size()) && moves[size_t(sliding)] != 2 && moves[size_t(sliding)] != 3) ++sliding;
    game->StartRun(0, 0, sliding);
    game->Frames(20);
    ASSERT_FALSE(g->ActiveBoards().empty());
    const auto moving = BoardPositions();
    game->Frames(5);
    ASSERT_NE(BoardPositions()[0].x, moving[0].x) << "the board moves before the pause";

    g->ArrangeHP(4);
    ui->HeartBoomStart(4);
    ui->PauseButton();
    ASSERT_EQ(Engine::Time::timeScale, 0.0f);
    const auto frozen = BoardPositions();
    game->Frames(120);
    EXPECT_EQ(BoardPositions()[0].x, frozen[0].x);
    EXPECT_TRUE(ui->Heart[4]->activeSelf()) << "the burst waits in game time";
    EXPECT_FALSE(ui->isHeartBoomEnd);

    Back();  // closes the option window
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(g->IsPopUp());
    game->Frames(40);
    EXPECT_NE(BoardPositions()[0].x, frozen[0].x);
    EXPECT_FALSE(ui->Heart[4]->activeSelf());
}

TEST_F(Controls, TheBoardFadeWaitsUnderTheQuitQuestion) {
    game->StartRun(0, 0);
    game->Frames(15);
    TestSupport::Bot bot(*game);
    ASSERT_TRUE(bot.FindAndThrow([](const TestSupport::ThrowOutcome& o) { return o.success; }, {0, 10, 20}));
    ASSERT_FALSE(g->IsPlayControl()) << "between levels";
    Back();  // the quit question
    ASSERT_TRUE(pop->GameQuitWndTr->activeSelf());
    const std::string line = ui->LevelText->text;
    game->Frames(200);
    EXPECT_EQ(ui->LevelText->text, line) << "no next level while time stands still";
    Back();  // no
    EXPECT_FALSE(pop->GameQuitWndTr->activeSelf());
    game->RunUntil([&] { return ui->LevelText->text != line; }, 120);
    EXPECT_EQ(ui->LevelText->text, "LEVEL ( 2 / 20 )");
}

TEST_F(Controls, BackKeyClosesWhatIsOpenOneThingPerPress) {
    // Menu: the quit question, with the menu's message; the next press closes it.
    Back();
    ASSERT_TRUE(pop->GameQuitWndTr->activeSelf());
    EXPECT_TRUE(pop->GameQuitWndTr->Find("MenuMessage")->activeSelf());
    game->Frames(10);
    EXPECT_TRUE(pop->GameQuitWndTr->activeSelf()) << "one press, one action";
    Back();
    EXPECT_FALSE(pop->GameQuitWndTr->activeSelf());
    EXPECT_FALSE(g->IsPopUp());
    EXPECT_EQ(game->device().quitCalls, 0);

    // The mode window closes back to the menu.
    ui->MainWnd->ModeButton();
    ASSERT_TRUE(ui->UseModeWindow);
    Back();
    EXPECT_FALSE(ui->UseModeWindow);
    EXPECT_FALSE(ui->ModeWnd->node().activeSelf());
    EXPECT_TRUE(MenuUp());
    EXPECT_FALSE(g->IsPopUp()) << "no quit question behind it";

    // The info window closes before anything else.
    pop->InfoOpenButton();
    Back();
    EXPECT_FALSE(pop->isPopInfo);
    EXPECT_FALSE(pop->InfoWndTr->activeSelf());
    EXPECT_FALSE(g->IsPopUp());

    // A notice closes through its close action.
    bool answered = true;
    pop->PopUpNotice(0, "hello", [&](bool b) {
        answered = b;
        pop->NoticeWndTr->SetActive(false);
        pop->node().SetActive(false);
        g->ClosePopUp();
    });
    Back();
    EXPECT_FALSE(answered) << "the back key answers like the close button";
    EXPECT_FALSE(g->IsPopUp());
}

TEST_F(Controls, BackKeyIsLockedWhileTheBallRises) {
    game->StartRun(0, 0);
    game->Frames(15);
    game->Flick(0);
    game->RunUntil([&] { return g->GetBall()->isTrowing; }, 30);
    ASSERT_TRUE(g->GetBall()->isTrowing);
    Back();
    EXPECT_FALSE(g->IsPopUp());
    EXPECT_FALSE(pop->GameQuitWndTr->activeSelf());
}

}  // namespace
