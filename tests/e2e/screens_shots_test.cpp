// Draws the main screens of the game in Korean and English into PNG files:
// the menu, the mode window, a six-board level, a Hard sentence after its
// basket, the result window, the quit question, the option and info windows.
// With WORDSHOOT_SHOTS_DIR set the pictures go there (docs/screenshots);
// otherwise into a temporary folder, as a smoke test of drawing every window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Time.h"
#include "support/HeadlessGame.h"
#include "support/ShotTable.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/ModeWindow.h"
#include "ui/PopUpWindow.h"

using Tavrino::Defines;
using Tavrino::GameManager;
using Tavrino::ReadOnlys::ToInt;
using TestSupport::HeadlessGame;

namespace {

void Scored(HeadlessGame& _game) {
    auto& g = _game.gm();
    for (auto* b : g.ActiveBoards)
        if (b->BoardIndex == g.GetAnswerIndex()) g.SetGoalBoard(b);
}

const std::vector<TestSupport::Shot> kShots = {
    {"menu", [](HeadlessGame& g) { g.Frames(30); }},
    {"mode_window",
     [](HeadlessGame& g) {
         auto& rates = g.gm().SyncPlayerData()->list_TopicSuccess[0].Success;
         rates = {100, 85, 60};
         g.gm().Main_UI->MainWnd->ModeButton();
         g.Frames(5);
     }},
    {"six_boards",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Challenge), 0, 9);
         g.Frames(70);
     }},
    {"hard_sentence",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Hard), 0, 2);
         g.Frames(30);
         Scored(g);
         g.Frames(20);
     }},
    {"result",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Hard), 0, 0);
         g.Frames(5);
         g.gm().isPlayGame = false;
         g.gm().StartSequence(g.gm().Main_UI->PopUpWnd->PopResultWnd(0.95f, 23, 19, false));
         g.Frames(45);
     }},
    {"result_failed",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 0);
         g.Frames(5);
         g.gm().isPlayGame = false;
         g.gm().StartSequence(g.gm().Main_UI->PopUpWnd->PopResultWnd(0.3f, 6, 0, true));
         g.Frames(10);
     }},
    {"quit_question",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 4);
         g.Frames(40);
         g.gm().Main_UI->BackButtonClick();
         g.Frames(2);
     }},
    {"pause",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 2);
         g.Frames(40);
         g.gm().Main_UI->PauseButton();
         g.Frames(2);
     }},
    {"info",
     [](HeadlessGame& g) {
         g.gm().Main_UI->PopUpWnd->InfoOpenButton();
         g.Frames(2);
     }},
    {"info_modes",
     [](HeadlessGame& g) {
         g.gm().Main_UI->PopUpWnd->InfoOpenButton();
         g.gm().Main_UI->PopUpWnd->InfoTabButton(1);
         g.Frames(2);
     }},
    {"info_collection",
     [](HeadlessGame& g) {
         g.gm().Main_UI->PopUpWnd->InfoOpenButton();
         g.gm().Main_UI->PopUpWnd->InfoTabButton(2);
         g.Frames(2);
     }},
};

TEST(Screens, EveryMainScreenDrawsInBothLanguages) {
    TestSupport::DrawShotsInBothLanguages(kShots);
}

}  // namespace
