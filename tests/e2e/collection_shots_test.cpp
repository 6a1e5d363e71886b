// Draws the ball collection and the play field's decoration in Korean and
// English: the sticker draw and its results, the customisation window on each
// tab, the mascot's moods and the field on several backdrops. With
// WORDSHOOT_SHOTS_DIR set the pictures go there (docs/screenshots).
#include <gtest/gtest.h>

#include <vector>

#include "core/GameManager.h"
#include "field/Board.h"
#include "field/CharacterTavrino.h"
#include "platform/FakeDevice.h"
#include "support/HeadlessGame.h"
#include "support/ShotTable.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using namespace Tavrino;
using ReadOnlys::ToInt;
using TestSupport::HeadlessGame;

namespace {

// A collection a child might have after some weeks: 11 Normal (with the first ball), 5 Rare, 6 Unique.
void GiveCollection(GameManager& _gm, int _iceCream) {
    // This is a copy of the wallet, but its lists are shared with the live one, so what is pushed
    // below reaches the game. A plain number set on the copy would not, which is why the ice cream
    // goes through AddIceCream.
    AnsyncPlayer w = _gm.AnsyncPlayerData();
    // Ball 0 is left out because a player owns it from the start. The order counts too: the grids
    // put the newest ball first, so later entries stand nearer the top.
    const int owned[] = {3, 7, 1, 22, 31, 5, 64, 40, 12, 9, 2, 48, 55, 17, 26, 13, 44, 88, 69, 139, 91};
    for (int b : owned) {
        w.collect_Stikers->push_back(b);
        (*w.GetBallCount)[size_t(_gm.BallDatas()[size_t(b)].Type)] += 1;
    }
    _gm.AddIceCream(_iceCream);
}

// Hands the board that holds the answer straight to SetGoalBoard, so a success can be drawn
// without playing a throw.
void Scored(HeadlessGame& _game) {
    auto& g = _game.gm();
    for (auto* b : g.ActiveBoards())
        if (b->BoardIndex == g.GetAnswerIndex()) g.SetGoalBoard(b);
}

// The skin is chosen before the run starts, and the topic stays 0, so these shots differ only in
// skin, mode and level.
void OnBackdrop(HeadlessGame& _g, int _skin, int _mode, int _level) {
    _g.gm().ChoiceCustom(_skin);
    _g.StartRun(_mode, 0, _level);
    _g.Frames(70);
}

// Each row pairs a picture's name with the steps that bring a game to the moment to be drawn. The
// frame counts are part of the picture: they decide how far an animation has got.
const std::vector<TestSupport::Shot> kShots = {
    {"sticker_draw",
     [](HeadlessGame& g) {
         GiveCollection(g.gm(), 340);
         g.gm().Main_UI()->MainWnd->StikerButton();
         // The draw opens from the customisation window, so that window has to be opened first.
         g.gm().Main_UI()->CustomWnd->GoStikerWindow();
         g.Frames(20);
     }},
    {"sticker_drawing",
     [](HeadlessGame& g) {
         GiveCollection(g.gm(), 340);
         g.gm().Main_UI()->MainWnd->StikerButton();
         g.gm().Main_UI()->CustomWnd->GoStikerWindow();
         g.gm().Main_UI()->GetStikerWnd->OnClickPush();
         g.Frames(200);
     }},
    {"sticker_new_ball",
     [](HeadlessGame& g) {
         GiveCollection(g.gm(), 340);
         // The tick count feeds the random choice, so it is fixed before the draw to get the same
         // ball on every run.
         g.device().tickCount = 4;
         g.gm().Main_UI()->MainWnd->StikerButton();
         g.gm().Main_UI()->CustomWnd->GoStikerWindow();
         // Calling GetItem directly goes straight to the result, without the drawing animation
         // that OnClickPush starts, so a few frames are enough.
         g.gm().Main_UI()->GetStikerWnd->GetItem();
         g.Frames(5);
     }},
    {"sticker_duplicate",
     [](HeadlessGame& g) {
         GiveCollection(g.gm(), 340);
         auto w = g.gm().AnsyncPlayerData();
         // With every ball owned, whichever one GetItem picks is a duplicate, so this shot needs
         // no fixed tick count.
         for (const auto& b : g.gm().BallDatas())
             if (b.Index != 0) w.collect_Stikers->push_back(b.Index);
         g.gm().Main_UI()->MainWnd->StikerButton();
         g.gm().Main_UI()->CustomWnd->GoStikerWindow();
         g.gm().Main_UI()->GetStikerWnd->GetItem();
         g.Frames(5);
     }},
    {"sticker_short",
     [](HeadlessGame& g) {
         // 60 is less than the 100 that the customisation window's test treats as enough for a
         // draw.
         g.gm().AddIceCream(60);
         g.gm().Main_UI()->MainWnd->StikerButton();
         g.gm().Main_UI()->CustomWnd->GoStikerWindow();
         g.gm().Main_UI()->GetStikerWnd->OnClickPush();
         g.Frames(5);
     }},
    {"customize_normal",
     [](HeadlessGame& g) {
         GiveCollection(g.gm(), 120);
         g.gm().ChoiceCustom(64);
         g.gm().Main_UI()->MainWnd->StikerButton();
         g.Frames(20);
     }},
    {"customize_rare",
     [](HeadlessGame& g) {
         GiveCollection(g.gm(), 40);
         g.gm().ChoiceCustom(12);
         g.gm().Main_UI()->MainWnd->StikerButton();
         g.Frames(20);
     }},
    {"customize_unique",
     [](HeadlessGame& g) {
         GiveCollection(g.gm(), 40);
         g.gm().Main_UI()->MainWnd->StikerButton();
         // The ball in use is still the first one, so the window opens on the Normal tab and has
         // to be switched by hand, after it is open.
         g.gm().Main_UI()->CustomWnd->ChoiceBallKind(2);
         g.Frames(20);
     }},
    {"mascot_success",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 3);
         g.Frames(40);
         Scored(g);
         g.gm().ArrangeHP(4);
         g.gm().GetHeart();
         g.Frames(14);
     }},
    {"mascot_fail",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Practice), 0, 3);
         g.Frames(40);
         // Reports the end of the ball's fall directly, which gives a miss without a throw.
         g.gm().BallDropEnd();
         g.Frames(14);
     }},
    {"mascot_burning",
     [](HeadlessGame& g) {
         g.StartRun(ToInt(Defines::ModeType::Challenge), 0, 5);
         g.Frames(40);
         g.gm().ArrangeBurningMode(true);
         // The shot sets the mascot's burning flag itself, next to the game's burning mode.
         g.gm().Tavrino_Ani()->SetAni(Defines::ANI_STR_PARAM_BURNING, true);
         g.Frames(7);
     }},
    {"backdrop_night_flower", [](HeadlessGame& g) { OnBackdrop(g, 44, ToInt(Defines::ModeType::Practice), 6); }},
    {"backdrop_star", [](HeadlessGame& g) { OnBackdrop(g, 45, ToInt(Defines::ModeType::Challenge), 9); }},
    {"backdrop_new_moon", [](HeadlessGame& g) { OnBackdrop(g, 139, ToInt(Defines::ModeType::Hard), 2); }},
    {"backdrop_winter", [](HeadlessGame& g) { OnBackdrop(g, 47, ToInt(Defines::ModeType::Hard), 12); }},
};

// The whole table runs as a single test, so a new picture needs only a new row in kShots.
TEST(CollectionScreens, DrawInBothLanguages) { TestSupport::DrawShotsInBothLanguages(kShots); }

}  // namespace
