// The advertising gate in the real game, headless, with a test ad client and
// a fake time server: an interstitial before a game only 120 seconds of
// network time after the last one, a rewarded video paying the button's
// rubies, failed loads retried once a second, nothing while the network is
// down, and nothing at all with the ads switched off.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/GameManager.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/ads/TestAdClient.h"
#include "platform/files/Prefs.h"
#include "platform/files/Settings.h"
#include "platform/net/FakeTimeServer.h"
#include "platform/ui/Ui.h"
#include "services/AdClock.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using Engine::TestAdClient;
using Fill = Engine::TestAdClient::Fill;
using Tavrino::GameManager;
using Tavrino::PopUpWindow;
using TestSupport::HeadlessGame;

namespace {

constexpr int INTERSTITIAL = 0, REWARDED = 1;
// 2026-12-23 12:00:00 UTC, a whole second.
const Engine::UtcTime kNoon{std::chrono::seconds(1798027200)};

struct AdGame {
    HeadlessGame game;
    TestAdClient& ads;
    explicit AdGame(TestSupport::HeadlessOptions _o = {}) : game(std::move(_o)), ads(*game.ads()) {
        EXPECT_TRUE(game.RunUntilMenu());
    }
    GameManager& gm() { return game.gm(); }
    PopUpWindow& popUp() { return *gm().Main_UI()->PopUpWnd; }
    Engine::PrefsStore& prefs() { return *Engine::Services::Get().prefs; }
    // The network says it is _seconds past noon; the gate hears it on the next frames.
    void NetworkTime(int _seconds) {
        game.timeServer()->now = kNoon + std::chrono::seconds(_seconds);
        gm().RefreshAdTime();
        game.Frames(2);
    }
    // Both kinds fill from now on; the loads made at start-up are replaced.
    void Fills() {
        ads.fill = {Fill::Filled, Fill::Filled};
        gm().LoadInterstitialAd();
        gm().LoadRewardAd();
    }
    Engine::Node* PlayButton() { return gm().Main_UI()->MainWnd->node().Find("PlayButton"); }
    Engine::Node* NoticeOk() { return popUp().NoticeWndTr->Find("OK"); }
    Engine::Node* NoticeClose() { return popUp().NoticeWndTr->Find("Close"); }
};

TEST(AdGate, AnInterstitialComesBeforeAGameOnlyAfter120SecondsOfNetworkTime) {
    AdGame g;
    g.Fills();
    g.NetworkTime(0);
    EXPECT_FALSE(g.prefs().HasKey(GameManager::SHOW_INTERSTITIAL_AD_TIME_KEY));
    ASSERT_TRUE(g.gm().isLoadedinterstitialAd()) << "a fresh installation may see the first ad at once";

    // Play: the notice first; its close button leaves the player on the menu.
    g.game.Tap(g.PlayButton());
    ASSERT_TRUE(g.popUp().NoticeWndTr->activeSelf());
    EXPECT_EQ(g.popUp().Notice_Text->text, Tavrino::MainWindow::AD_NOTICE_EN);
    g.game.Tap(g.NoticeClose());
    EXPECT_FALSE(g.gm().IsPlayGame());
    EXPECT_EQ(g.ads.shows[INTERSTITIAL], 0);

    // Play again, OK: the ad shows, and the game starts only once it has closed.
    g.game.Tap(g.PlayButton());
    g.game.Tap(g.NoticeOk());
    EXPECT_TRUE(g.ads.IsShowing());
    EXPECT_EQ(g.ads.shows[INTERSTITIAL], 1);
    EXPECT_EQ(g.prefs().GetString(GameManager::SHOW_INTERSTITIAL_AD_TIME_KEY), "2026-12-23 12:00:00");
    g.game.Frames(30);
    EXPECT_FALSE(g.gm().IsPlayGame());
    const int loadsBefore = g.ads.loads[INTERSTITIAL];
    g.ads.CloseShown(false);
    g.game.Frames(2);
    EXPECT_TRUE(g.gm().IsPlayGame());
    EXPECT_EQ(g.ads.loads[INTERSTITIAL], loadsBefore + 1) << "a new ad is loaded after the show";
    ASSERT_FALSE(g.gm().isLoadedinterstitialAd()) << "loaded, but inside the cool-down";

    struct Step {
        int networkSeconds;
        bool offered;
    };
    for (const Step& s : {Step{60, false}, Step{119, false}, Step{120, true}, Step{500, true}}) {
        g.NetworkTime(s.networkSeconds);
        EXPECT_EQ(g.gm().isLoadedinterstitialAd(), s.offered) << s.networkSeconds << " s after the last";
    }
    // Every request is rated G and child-directed.
    for (const auto& r : g.ads.requests) {
        EXPECT_TRUE(r.childDirected);
        EXPECT_EQ(r.extras.at("max_ad_content_rating"), "G");
    }
    EXPECT_EQ(g.ads.units.front(), "Ads/Interstitial");
}

TEST(AdGate, WithNoAdLeftToShowTheGameStillStarts) {
    AdGame g;
    int actions = 0;
    g.gm().ShowInterstitialAd([&] { ++actions; });
    EXPECT_EQ(g.ads.shows[INTERSTITIAL], 0);
    EXPECT_EQ(actions, 0) << "on the next frame, as after an ad";
    g.game.Frames(1);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(g.prefs().HasKey(GameManager::SHOW_INTERSTITIAL_AD_TIME_KEY));
}

TEST(AdGate, TheCoolDownOutlivesARestart) {
    std::string folder;
    TestSupport::TempDir keep;
    {
        AdGame g;
        folder = g.game.DataFolder();
        g.Fills();
        g.NetworkTime(0);
        g.gm().ShowInterstitialAd([] {});
        g.ads.CloseShown(false);
        g.game.Frames(2);
        std::filesystem::copy(folder, keep.Path(), std::filesystem::copy_options::recursive);
    }
    TestSupport::HeadlessOptions o;
    o.savesFrom = keep.Str();
    AdGame again(o);
    again.Fills();
    again.NetworkTime(90);
    EXPECT_FALSE(again.gm().isLoadedinterstitialAd());
    again.NetworkTime(130);
    EXPECT_TRUE(again.gm().isLoadedinterstitialAd());
}

TEST(AdGate, ARewardedVideoPaysTheButtonsRubiesOnceWatched) {
    AdGame g;
    g.Fills();
    g.NetworkTime(0);
    ASSERT_TRUE(g.gm().isLoadedRewardAd());
    // The fifth counted offer is worth 3 rubies.
    g.prefs().SetInt(PopUpWindow::REWARD_AD_COUNT_KEY, 4);
    g.prefs().DeleteKey(PopUpWindow::REWARD_COUNT_TIME_KEY);
    g.popUp().PopUpNotice(0, "offer", nullptr);
    g.popUp().SetActvieRewardAdButton(true);
    Engine::Node* watch = g.popUp().RewardAdPanel->Find("Watch");
    const int rubies = g.gm().AnsyncPlayerData().Ruby;
    const std::string mirror = Engine::Services::Get().settings->GetString("prefs.ruby_mirror_key");
    const int mirrored = g.prefs().GetInt(mirror, 0);
    g.game.Tap(watch);
    ASSERT_TRUE(g.ads.IsShowing());
    EXPECT_EQ(g.prefs().GetInt(PopUpWindow::REWARD_AD_COUNT_KEY), 0);
    EXPECT_EQ(g.prefs().GetString(GameManager::SHOW_REWARD_AD_TIME_KEY), "2026-12-23 12:00:00");
    EXPECT_EQ(g.gm().AnsyncPlayerData().Ruby, rubies) << "nothing before the ad has closed";

    const int loads = g.ads.loads[REWARDED];
    g.ads.CloseShown(true);
    // The close handler's reload would replace the handler while it runs: it waits a frame.
    EXPECT_EQ(g.ads.loads[REWARDED], loads) << "no reload inside the close handler";
    g.game.Frames(1);
    EXPECT_EQ(g.ads.loads[REWARDED], loads + 1) << "the next frame loads the next ad";
    EXPECT_EQ(g.gm().AnsyncPlayerData().Ruby, rubies + 3);
    EXPECT_EQ(g.prefs().GetInt(mirror, 0), mirrored + 3) << "the ruby mirror key follows the reward";
    EXPECT_TRUE(g.popUp().GetItemWndTr->activeSelf());
    EXPECT_EQ(g.popUp().GetItemPopUp_Text->text, "Get ruby + 3");
    EXPECT_FALSE(g.gm().IsRewarded());
    EXPECT_FALSE(g.gm().isLoadedRewardAd()) << "the next one waits 120 s";
    g.popUp().ClickOK();

    // Closed before its reward: no rubies, no pop-up.
    g.NetworkTime(200);
    ASSERT_TRUE(g.gm().isLoadedRewardAd());
    g.gm().ShowRewardAd(2);
    g.ads.CloseShown(false);
    EXPECT_EQ(g.gm().AnsyncPlayerData().Ruby, rubies + 3);
    EXPECT_FALSE(g.gm().IsPopUp());
}

TEST(AdGate, AFailedLoadIsRetriedOnceASecondWhileTheNetworkIsUp) {
    AdGame g;
    g.ads.fill[INTERSTITIAL] = Fill::Failed;
    g.gm().LoadInterstitialAd();
    const int first = g.ads.loads[INTERSTITIAL];
    g.game.Frames(61);
    EXPECT_EQ(g.ads.loads[INTERSTITIAL], first + 1);
    g.game.Frames(60);
    EXPECT_EQ(g.ads.loads[INTERSTITIAL], first + 2);
    // Offline the retry waits; back online it loads, and this time it fills.
    g.game.device().reachable = false;
    g.game.Frames(180);
    EXPECT_EQ(g.ads.loads[INTERSTITIAL], first + 2);
    g.ads.fill[INTERSTITIAL] = Fill::Filled;
    g.game.device().reachable = true;
    g.game.Frames(61);
    EXPECT_EQ(g.ads.loads[INTERSTITIAL], first + 3);
    g.NetworkTime(0);
    EXPECT_TRUE(g.gm().isLoadedinterstitialAd());
}

TEST(AdGate, NothingIsOfferedWhileTheNetworkIsDown) {
    AdGame g;
    g.Fills();
    g.NetworkTime(0);
    g.game.device().reachable = false;
    EXPECT_FALSE(g.gm().isLoadedinterstitialAd());
    EXPECT_FALSE(g.gm().isLoadedRewardAd());
    // Play starts the game at once, without a notice.
    g.game.Tap(g.PlayButton());
    EXPECT_TRUE(g.gm().IsPlayGame());
    EXPECT_FALSE(g.popUp().NoticeWndTr->activeSelf());
    g.gm().InitGame();
    g.game.Frames(5);

    // A rewarded ad asked for offline: the sad notice, nothing shown or paid.
    g.gm().ShowRewardAd(1);
    EXPECT_EQ(g.ads.shows[REWARDED], 0);
    ASSERT_TRUE(g.popUp().NoticeSad->activeSelf());
    EXPECT_EQ(g.popUp().Notice_Text->text, GameManager::REWARD_AD_ERROR_EN);
    g.popUp().ClickOK();
    // An interstitial shown offline records no time.
    g.gm().ShowInterstitialAd([] {});
    EXPECT_EQ(g.ads.shows[INTERSTITIAL], 1);
    EXPECT_FALSE(g.prefs().HasKey(GameManager::SHOW_INTERSTITIAL_AD_TIME_KEY));
}

TEST(AdGate, TheClientStartsOnceTheNetworkIsUp) {
    TestSupport::HeadlessOptions o;
    o.networkReachable = false;
    AdGame g(o);
    g.game.Frames(120);
    EXPECT_EQ(g.ads.initializeCalls, 0);
    g.game.device().reachable = true;
    g.game.Frames(61);
    EXPECT_EQ(g.ads.initializeCalls, 1);
    EXPECT_EQ(g.ads.loads[INTERSTITIAL], 1);
    EXPECT_EQ(g.ads.loads[REWARDED], 1);
}

TEST(AdGate, AdsSwitchedOffOfferNothing) {
    TestSupport::HeadlessOptions o;
    o.settings = {{"ads.ads_enabled", "false"}};
    AdGame g(o);
    g.ads.fill = {Fill::Filled, Fill::Filled};
    g.gm().LoadInterstitialAd();
    g.gm().LoadRewardAd();
    g.NetworkTime(0);
    EXPECT_EQ(g.ads.initializeCalls, 0);
    EXPECT_EQ(g.ads.loads[INTERSTITIAL] + g.ads.loads[REWARDED], 0);
    EXPECT_FALSE(g.gm().isLoadedinterstitialAd());
    EXPECT_FALSE(g.gm().isLoadedRewardAd());
    g.game.Tap(g.PlayButton());
    EXPECT_TRUE(g.gm().IsPlayGame()) << "play starts the game without a notice";
}

TEST(AdGate, ShowTimesReadBackToTheSecond) {
    struct Row {
        const char* text;
        bool reads;
    };
    for (const Row& r :
         {Row{"2026-12-23 12:00:00", true}, Row{"0001-01-01 00:00:00", true}, Row{"2024-02-29 23:59:59", true},
          Row{"2023-02-29 10:00:00", false}, Row{"2026-13-01 10:00:00", false}, Row{"12/23/2026 12:00", false},
          Row{"2026-12-23 12:00:00 PM", false}, Row{"", false}}) {
        Tavrino::DateTime t;
        ASSERT_EQ(Tavrino::ParseDateTimeText(r.text, t), r.reads) << r.text;
        if (r.reads) {
            EXPECT_EQ(Tavrino::DateTimeText(t), r.text);
        }
    }
    // An unreadable stored time counts as none: the ad may be offered.
    AdGame g;
    g.Fills();
    g.NetworkTime(0);
    g.prefs().SetString(GameManager::SHOW_INTERSTITIAL_AD_TIME_KEY, "garbage");
    EXPECT_TRUE(g.gm().isLoadedinterstitialAd());
}

}  // namespace
