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

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Time.h"
#include "support/HeadlessGame.h"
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

struct Shot {
    const char* name;
    std::function<void(HeadlessGame&)> stage;
};

void Scored(HeadlessGame& _game) {
    auto& g = _game.gm();
    for (auto* b : g.ActiveBoards)
        if (b->BoardIndex == g.GetAnswerIndex()) g.SetGoalBoard(b);
}

const Shot kShots[] = {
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
    TestSupport::TempDir temp;
    const char* env = std::getenv("WORDSHOOT_SHOTS_DIR");
    const std::filesystem::path dir = env && *env ? std::filesystem::path(env) : temp.Path();
    std::filesystem::create_directories(dir);
    for (const char* lang : {"ko", "en"}) {
        for (const auto& shot : kShots) {
            TestSupport::HeadlessOptions o;
            o.render = true;
            o.width = 540;
            o.height = 960;
            o.language = std::string(lang) == "ko" ? "Korean" : "English";
            HeadlessGame game(o);
            ASSERT_TRUE(game.RunUntilMenu());
            shot.stage(game);
            const auto file = dir / (std::string(shot.name) + "_" + lang + ".png");
            ASSERT_TRUE(game.SaveScreenshot(file.string())) << file;
            EXPECT_GT(std::filesystem::file_size(file), 10000u) << file;
            Engine::Time::timeScale = 1;
        }
    }
}

}  // namespace
