// Draws the windows that guard what leaves the game, and the game's own ad
// cards, in Korean and English. With WORDSHOOT_SHOTS_DIR set the pictures go
// there (docs/screenshots); otherwise into a temporary folder, as a smoke
// test of drawing each of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "core/GameManager.h"
#include "platform/Time.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "platform/FakeDevice.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "platform/net/FakeWebFetch.h"
#include "ui/MainUI.h"
#include "ui/ParentalGate.h"

using TestSupport::HeadlessGame;

namespace {

struct Shot {
    const char* name;
    std::function<void(HeadlessGame&)> stage;
    bool houseAds = false;
};

const Shot kShots[] = {
    {"parental_gate",
     [](HeadlessGame& g) {
         Tavrino::ParentalGate::Open([] {});
         Tavrino::ParentalGate* gate = Tavrino::ParentalGate::Current();
         gate->PressDigit((gate->First() + gate->Second()) / 10);
         g.Frames(2);
     }},
    {"update_notice",
     [](HeadlessGame& g) {
         g.device().version = "1.0.0";
         const std::string url = Engine::Services::Get().settings->GetString("store.page_url");
         g.fakeWeb()->Complete(url, {200, "<span itemprop=\"softwareVersion\"> 1.1 </span>", ""});
         g.Frames(5);
     }},
    {"share_notice",
     [](HeadlessGame& g) {
         g.gm().Main_UI->ShareButton();
         g.Frames(2);
     }},
    {"share_wait",
     [](HeadlessGame& g) {
         g.gm().SyncPlayerData()->FB_Share_RemaningTime = 3 * 3600 + 25 * 60 + 7.5;
         g.gm().Main_UI->ShareButton();
         g.Frames(2);
     }},
    {"ad_interstitial",
     [](HeadlessGame& g) {
         g.gm().ShowInterstitialAd([] {});
         g.Frames(60 * 2);
     },
     true},
    {"ad_rewarded",
     [](HeadlessGame& g) {
         g.gm().ShowRewardAd(2);
         g.Frames(60 * 3);
     },
     true},
};

TEST(ServiceScreens, DrawInBothLanguages) {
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
            o.houseAds = shot.houseAds;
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
