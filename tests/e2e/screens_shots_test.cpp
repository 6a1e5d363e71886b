// Draws the main screens of the game in Korean and English into PNG files:
// the menu, the mode window, a six-board level, the quit question, the option
// and info windows, and the menu and a level on other window sizes. Screens
// that need a run behind them (results, a filled-in sentence) are played by
// the bot in screens_played_shots_test.
// With WORDSHOOT_SHOTS_DIR set the pictures go there (docs/screenshots);
// otherwise into a temporary folder, as a smoke test of drawing every window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/files/SafeFile.h"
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

// A Challenge run's first level, as the play button opens it.
void FirstLevel(HeadlessGame& _game) {
    _game.StartRun(ToInt(Defines::ModeType::Challenge), 0, 0);
    _game.Frames(40);
}

const std::vector<TestSupport::Shot> kShots = {
    {"menu", [](HeadlessGame& g) { g.Frames(30); }},
    {"mode_window",
     [](HeadlessGame& g) {
         auto& rates = g.gm().SyncPlayerData()->list_TopicSuccess[0].Success;
         rates = {100, 85, 60};
         g.gm().Main_UI()->MainWnd->ModeButton();
         g.Frames(5);
     }},
    {"six_boards",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Challenge), 0, 10);
         g.Frames(300);  // the second row has come in under the first
     }},
    // A finger dragging the ball towards the left board: the dotted aim guide.
    {"aim_guide",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 5);
         g.Frames(40);
         const Engine::Vec2 from = g.WorldToScreen(g.gm().GetBall()->node().Position().xy());
         Engine::Vec2 to = from;
         for (Tavrino::Board* b : g.gm().ActiveBoards())
             if (b->BoardIndex == 0) to = g.WorldToScreen(b->node().Position().xy());
         const Engine::Vec2 d = to - from;
         g.PointerDown(from);
         g.Frames(1);
         g.PointerMove(from + d * (0.18f * float(g.world().screenHeight) / d.Length()));
         g.Frames(1);
     }},
    {"quit_question",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 4);
         g.Frames(40);
         g.gm().Main_UI()->BackButtonClick();
         g.Frames(2);
     }},
    {"pause",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 2);
         g.Frames(40);
         g.gm().Main_UI()->PauseButton();
         g.Frames(2);
     }},
    // The menu and a first level on a narrow, a tall and a landscape window.
    {"menu_400x900", [](HeadlessGame& g) { g.Frames(30); },
     [](TestSupport::HeadlessOptions& o) { o.width = 400, o.height = 900; }},
    {"menu_720x1560", [](HeadlessGame& g) { g.Frames(30); },
     [](TestSupport::HeadlessOptions& o) { o.width = 720, o.height = 1560; }},
    {"menu_1280x720", [](HeadlessGame& g) { g.Frames(30); },
     [](TestSupport::HeadlessOptions& o) { o.width = 1280, o.height = 720; }},
    {"level_400x900", FirstLevel, [](TestSupport::HeadlessOptions& o) { o.width = 400, o.height = 900; }},
    {"level_720x1560", FirstLevel, [](TestSupport::HeadlessOptions& o) { o.width = 720, o.height = 1560; }},
    {"level_1280x720", FirstLevel, [](TestSupport::HeadlessOptions& o) { o.width = 1280, o.height = 720; }},
    {"info",
     [](HeadlessGame& g) {
         g.gm().Main_UI()->PopUpWnd->InfoOpenButton();
         g.Frames(2);
     }},
    {"info_modes",
     [](HeadlessGame& g) {
         g.gm().Main_UI()->PopUpWnd->InfoOpenButton();
         g.gm().Main_UI()->PopUpWnd->InfoTabButton(1);
         g.Frames(2);
     }},
    {"info_collection",
     [](HeadlessGame& g) {
         g.gm().Main_UI()->PopUpWnd->InfoOpenButton();
         g.gm().Main_UI()->PopUpWnd->InfoTabButton(2);
         g.Frames(2);
     }},
    // A save that could not be written (here: a refused write), told to a parent.
    {"save_trouble",
     [](HeadlessGame& g) {
         Engine::SafeFile::SetFaultHook(
             [](Engine::SafeFile::Step _s) { return _s == Engine::SafeFile::Step::WriteTemp; });
         g.gm().AddRuby(1, true);
         Engine::SafeFile::SetFaultHook(nullptr);
         g.Frames(3);
     }},
};

TEST(Screens, EveryMainScreenDrawsInBothLanguages) { TestSupport::DrawShotsInBothLanguages(kShots); }

}  // namespace
