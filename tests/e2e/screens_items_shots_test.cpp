// Draws the flying ice cream and the flying gift in Korean and English into
// PNG files. With WORDSHOOT_SHOTS_DIR set the pictures go there
// (docs/screenshots); otherwise into a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "field/FlyingGift.h"
#include "platform/Animator.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"

using Tavrino::Defines;
using TestSupport::HeadlessGame;

namespace {

struct Shot {
    const char* name;
    std::function<void(HeadlessGame&)> stage;
};

const Shot kShots[] = {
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
