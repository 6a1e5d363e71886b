// Draws the windows that guard what leaves the game, and the game's own ad
// cards, in Korean and English (docs/screenshots with WORDSHOOT_SHOTS_DIR set).
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "platform/FakeDevice.h"
#include "platform/Services.h"
#include "platform/files/Settings.h"
#include "platform/net/FakeWebFetch.h"
#include "support/ShotTable.h"
#include "ui/MainUI.h"
#include "ui/ParentalGate.h"

using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

namespace {

// Goes in as the third entry of a row, for scenes that need the game's own ad cards.
void WithHouseAds(HeadlessOptions& _o) { _o.houseAds = true; }

// Each row holds a picture name, the steps that bring the window up and, where needed, a change to
// the start options.
TEST(ServiceScreens, DrawInBothLanguages) {
    TestSupport::DrawShotsInBothLanguages({
        {"parental_gate",
         [](HeadlessGame& g) {
             // The callback is empty because this scene never confirms an answer.
             Tavrino::ParentalGate::Open([] {});
             Tavrino::ParentalGate* gate = Tavrino::ParentalGate::Current();
             // Types only the first digit: for an answer of 42, '4' - '0' presses 4.
             gate->PressDigit(std::to_string(gate->Answer())[0] - '0');
             g.Frames(2);
         }},
        {"parental_gate_wrong",
         [](HeadlessGame& g) {
             Tavrino::ParentalGate::Open([] {});
             Tavrino::ParentalGate* gate = Tavrino::ParentalGate::Current();
             // One more than the answer is always wrong: 12 becomes 13, typed as 1 and 3.
             for (char d : std::to_string(gate->Answer() + 1)) gate->PressDigit(d - '0');
             gate->Confirm();
             g.Frames(2);
             EXPECT_TRUE(gate->ShowingWrong());
         }},
        {"update_notice",
         [](HeadlessGame& g) {
             // The installed version is set below the 1.1 that the store page reports, so the
             // notice has a newer one to announce.
             g.device().version = "1.0.0";
             const std::string url = Engine::Services::Get().settings->GetString("store.page_url");
             // Answers the request for the page address held in the settings; the fake web is
             // keyed by that address.
             g.fakeWeb()->Complete(url, {200, "<span itemprop=\"softwareVersion\"> 1.1 </span>", ""});
             g.Frames(5);
         }},
        {"share_notice",
         [](HeadlessGame& g) {
             g.gm().Main_UI()->ShareButton();
             g.Frames(2);
         }},
        {"share_wait",
         [](HeadlessGame& g) {
             // 12307.5 seconds, which is 3 hours, 25 minutes and 7.5 seconds.
             g.gm().SyncPlayerData()->FB_Share_RemaningTime = 3 * 3600 + 25 * 60 + 7.5;
             g.gm().Main_UI()->ShareButton();
             g.Frames(2);
         }},
        {"ad_interstitial",
         [](HeadlessGame& g) {
             g.gm().ShowInterstitialAd([] {});
             // 120 frames, two seconds at 60 frames a second, before the picture is taken.
             g.Frames(60 * 2);
         },
         WithHouseAds},
        {"ad_rewarded",
         [](HeadlessGame& g) {
             g.gm().ShowRewardAd(2);
             g.Frames(60 * 3);
         },
         WithHouseAds},
    });
}

}  // namespace
