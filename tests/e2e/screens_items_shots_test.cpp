// Draws the flying ice cream and the flying gift in Korean and English into
// PNG files. With WORDSHOOT_SHOTS_DIR set the pictures go there
// (docs/screenshots); otherwise into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/FlyingGift.h"
#include "platform/Animator.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "support/HeadlessGame.h"
#include "support/ShotTable.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"

using Tavrino::Defines;
using TestSupport::HeadlessGame;

namespace {

const std::vector<TestSupport::Shot> kShots = {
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
         auto* gift = g.gm().Obj_FlyingGift;
         while (gift->current_Ani != 1) gift->EndAni();  // a path that crosses low over the boards
         gift->Init();
         g.Frames(150);
     }},
};

TEST(Screens, FlyingIceCreamAndTheGiftDrawInBothLanguages) {
    TestSupport::DrawShotsInBothLanguages(kShots);
}

}  // namespace
