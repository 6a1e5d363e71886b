// Draws the flying ice cream, the flying gift, every step of the first-game
// guide and the ice-cream exchange in Korean and English into PNG files. With
// WORDSHOOT_SHOTS_DIR set the pictures go there (docs/screenshots); otherwise
// into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/FlyingGift.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "support/HeadlessGame.h"
#include "support/ShotTable.h"
#include "support/TempDir.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"
#include "ui/TutorialWindow.h"

using Tavrino::Defines;
using TestSupport::HeadlessGame;

namespace {

void FirstStart(TestSupport::HeadlessOptions& _o) { _o.offerTutorial = true; }

// The guide accepted and brought to step _step, as play would bring it.
void TutorialAt(HeadlessGame& _g, int _step) {
    auto& gm = _g.gm();
    auto* wnd = gm.Main_UI()->TutorialWnd;
    gm.Main_UI()->PopUpWnd->NoticeOk();
    _g.Frames(2);
    if (_step < 0) return;
    if (_step <= 6) {
        wnd->ProgressCount = _step;
        wnd->SetTutorial();
        _g.Frames(12);
        return;
    }
    wnd->ProgressCount = ToInt(Defines::Tutorial::StartGame);
    wnd->SetTutorial();
    gm.Main_UI()->MainWnd->PlayButton();  // shows step 7
    _g.Frames(40);
    if (_step == 7) return;
    gm.ArrangeBurningMode(_step == 9);
    wnd->SetTutorial();  // step 8 puts the flick picture away
    if (_step > 9) {
        wnd->ProgressCount = _step;
        wnd->SetTutorial();
    }
    _g.Frames(12);
}

std::vector<TestSupport::Shot> TutorialShots() {
    std::vector<TestSupport::Shot> shots;
    shots.push_back({"tutorial_question", [](HeadlessGame& g) { g.Frames(2); }, FirstStart});
    shots.push_back({"tutorial_welcome", [](HeadlessGame& g) { TutorialAt(g, -1); }, FirstStart});
    static const char* names[] = {"tutorial_00_mode",       "tutorial_01_topic",     "tutorial_02_stickers",
                                  "tutorial_03_gift",       "tutorial_04_rubies",    "tutorial_05_ice_cream",
                                  "tutorial_06_start",      "tutorial_07_throw",     "tutorial_08_again",
                                  "tutorial_09_clean_shot", "tutorial_10_ice_cream", "tutorial_11_hearts",
                                  "tutorial_12_end"};
    for (int k = 0; k <= 12; ++k) shots.push_back({names[k], [k](HeadlessGame& g) { TutorialAt(g, k); }, FirstStart});
    shots.push_back({"tutorial_reward",
                     [](HeadlessGame& g) {
                         TutorialAt(g, 12);
                         g.RunUntil([&] { return g.gm().Main_UI()->PopUpWnd->NoticeWndTr->activeSelf(); }, 200);
                     },
                     FirstStart});
    return shots;
}

const std::vector<TestSupport::Shot> kShots = {
    {"exchange_window",
     [](HeadlessGame& g) {
         g.gm().AddRuby(12, true);
         g.gm().Main_UI()->MainWnd->IceCreamStoreButton();
         g.Frames(3);
     }},
    {"exchange_question",
     [](HeadlessGame& g) {
         g.gm().AddRuby(12, true);
         g.gm().Main_UI()->MainWnd->IceCreamStoreButton();
         g.gm().Main_UI()->IceCreamStoreWnd->BuyIceCreamButton(300);
         g.Frames(3);
     }},
    {"exchange_done",
     [](HeadlessGame& g) {
         g.gm().AddRuby(12, true);
         g.gm().Main_UI()->MainWnd->IceCreamStoreButton();
         g.gm().Main_UI()->IceCreamStoreWnd->BuyIceCreamButton(300);
         g.gm().Main_UI()->PopUpWnd->NoticeOk();
         g.Frames(60);
     }},
    {"icons_in_flight",
     [](HeadlessGame& g) {
         g.StartRun(0, 0, 3);
         g.Frames(30);
         // A clean basket in burning mode pays 1 + 2 from the hoop; a gift batch climbs from below.
         g.gm().GetItemAction({270, 560}, Defines::GetItem::Borad_IceCream, 3, false);
         g.Frames(14);
         g.gm().GetItemAction({120, 300}, Defines::GetItem::Gift_IceCream, 100, false);
         g.Frames(24);
     }},
    {"flying_gift",
     [](HeadlessGame& g) {
         g.StartRun(0, 0, 5);
         g.Frames(20);
         auto* gift = g.gm().Obj_FlyingGift();
         while (gift->current_Ani != 1) gift->EndAni();  // a path that crosses low over the boards
         gift->Init();
         g.Frames(150);
     }},
};

TEST(Screens, FlyingIceCreamTheGiftAndTheExchangeDrawInBothLanguages) { TestSupport::DrawShotsInBothLanguages(kShots); }

TEST(Screens, EveryTutorialStepDrawsInBothLanguages) { TestSupport::DrawShotsInBothLanguages(TutorialShots()); }

}  // namespace
