// The main menu and the mode window on the real play scene.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ModeWindow.h"

using TestSupport::HeadlessGame;

namespace {

// Opens the menu's windows by calling their button handlers on a booted game, then checks labels,
// visibility and the stored choice. A topic or mode is chosen through the game manager before
// ModeButton opens the window.
class Menu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.RunUntilMenu());
        ui = game.gm().Main_UI();
        mode = ui->ModeWnd;
    }
    HeadlessGame game;
    Tavrino::MainUI* ui = nullptr;
    Tavrino::ModeWindow* mode = nullptr;
};

TEST_F(Menu, ANeverPlayedTopicShowsZeroForEveryMode) {
    // Chosen before opening, so the window must show topic 5's name and its empty record.
    game.gm().ChoiceTopic(5);
    ui->MainWnd->ModeButton();
    EXPECT_EQ(mode->topicText->text, game.gm().Topics()[5].Name);
    for (auto* t : mode->successText) EXPECT_EQ(t->text, "Success rate :  0 %");
}

TEST_F(Menu, ChoosingTheChosenModeStillClosesTheWindow) {
    game.gm().ChoiceMode(1);
    ui->MainWnd->ModeButton();
    // The arrow sits a fixed offset below the button of the chosen mode, here number 1.
    EXPECT_EQ(mode->arrowTr->localPosition->y,
              mode->ModeButtonTr[1]->localPosition->y - Tavrino::ModeWindow::ARROW_OFFSET_Y);
    // Mode 1 is already current; the click must still close the window and bring the menu back.
    mode->ChallengeModeButton();
    EXPECT_EQ(game.gm().SyncPlayerData()->current_Mode, 1);
    EXPECT_FALSE(mode->node().activeSelf());
    EXPECT_FALSE(ui->UseModeWindow);
    EXPECT_TRUE(ui->MainWnd->node().activeSelf());
    EXPECT_NE(ui->LevelText->text->find("Challenge Mode"), std::string::npos);
}

TEST_F(Menu, PlayStartsTheRunAndHidesTheMenu) {
    ui->MainWnd->PlayButton();
    EXPECT_TRUE(game.gm().IsPlayGame());
    EXPECT_FALSE(ui->MainWnd->node().activeSelf());
    EXPECT_EQ(ui->LevelText->text, "LEVEL ( 1 / 20 )");
    EXPECT_FALSE(ui->QrestionText->text->empty());
}

}  // namespace
