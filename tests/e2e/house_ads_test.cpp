// The ad client the game ships, in the real game: its own cards from assets,
// an interstitial that can be closed only after 5 seconds, a rewarded card
// that pays after its 10-second countdown and nothing when left earlier.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/files/Resources.h"
#include "platform/net/FakeTimeServer.h"
#include "platform/ui/Ui.h"
#include "services/HouseAdCard.h"
#include "services/HouseAdClient.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

using Tavrino::HouseAdCard;
using Tavrino::HouseAdClient;
using TestSupport::HeadlessGame;

namespace {

constexpr int FPS = 60;  // the harness's fixed frame time
// Children of the card's "Card" node, looked up by these names in CardPart, so a rename in the
// card must be matched here.
constexpr const char *CLOSE_CHILD = "Close", *COUNTDOWN_CHILD = "Countdown", *MESSAGE_CHILD = "Message";

// Brings the game to the menu with a fixed server time. The clock is set before RefreshAdTime so
// that the refresh runs against it, and two more frames pass before the test looks at the ads.
// EXPECT is used because gtest's ASSERT macros need a function returning void.
HeadlessGame& Started(HeadlessGame& _game) {
    EXPECT_TRUE(_game.RunUntilMenu());
    _game.timeServer()->now = Engine::UtcTime{std::chrono::seconds(1798027200)};
    _game.gm().RefreshAdTime();
    _game.Frames(2);
    return _game;
}

TestSupport::HeadlessOptions HouseAds() {
    TestSupport::HeadlessOptions o;
    o.houseAds = true;
    return o;
}

// The path starts at the card's own node, so a part must sit directly under "Card". Callers use
// the result without a null check.
Engine::Node* CardPart(HouseAdCard& _card, const char* _name) {
    return _card.node().Find(std::string("Card/") + _name);
}
std::string CardText(HouseAdCard& _card, const char* _name) {
    return CardPart(_card, _name)->GetComponent<Engine::Text>()->text;
}

TEST(HouseAds, AnInterstitialCardClosesOnlyAfterFiveSeconds) {
    HeadlessGame game(HouseAds());
    Started(game);
    ASSERT_TRUE(game.gm().isLoadedinterstitialAd()) << "the cards come from assets, loaded at start-up";
    int actions = 0;
    // The callback counts its calls, so the check after the close proves it ran exactly once, not
    // merely that it ran.
    game.gm().ShowInterstitialAd([&] { ++actions; });
    HouseAdCard* card = HouseAdCard::Current();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(game.gm().IsPopUp()) << "throws and pop-ups wait under the card";
    EXPECT_FALSE(CardPart(*card, CLOSE_CHILD)->activeSelf());
    EXPECT_EQ(CardText(*card, COUNTDOWN_CHILD), "You can close this in 5");
    // A still card wakes the desktop loop for its next whole second.
    game.Frames(FPS / 4);
    // 15 frames at 60 a second are 0.25 s, which leaves 0.75 s until the countdown text has to
    // change.
    EXPECT_NEAR(card->SecondsUntilChange(), 0.75, 1e-3);

    // 300 - 10 - 15 = 275 frames, with the 15 already run, stop at 290, ten short of five seconds.
    // The back key and two frames make 292, and the ten after that reach 302, just past the limit.
    game.Frames(FPS * 5 - 10 - FPS / 4);
    game.PressBack();
    game.Frames(2);
    ASSERT_EQ(HouseAdCard::Current(), card) << "neither time nor the back key closes it early";
    EXPECT_FALSE(CardPart(*card, CLOSE_CHILD)->activeSelf());
    game.Frames(10);
    ASSERT_TRUE(CardPart(*card, CLOSE_CHILD)->activeSelf());
    game.Tap(CardPart(*card, CLOSE_CHILD));
    game.Frames(2);
    EXPECT_EQ(HouseAdCard::Current(), nullptr);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(game.gm().IsPopUp());
    EXPECT_TRUE(game.gm().InterstitialAd()->IsLoaded()) << "the next card is ready";
}

TEST(HouseAds, ARewardedCardPaysAfterItsCountdownAndNotBefore) {
    HeadlessGame game(HouseAds());
    Started(game);
    ASSERT_TRUE(game.gm().isLoadedRewardAd());
    // Baseline for both halves: unchanged after the early exit, unchanged while the finished card
    // is still open, and two higher once it closes.
    const int rubies = game.gm().AnsyncPlayerData().Ruby;

    // Left after three seconds: nothing.
    game.gm().ShowRewardAd(2);
    HouseAdCard* card = HouseAdCard::Current();
    ASSERT_NE(card, nullptr);
    // Copied as a string because this card is closed before the second one is compared with it.
    const std::string firstMessage = CardText(*card, MESSAGE_CHILD);
    game.Frames(FPS * 3);
    EXPECT_EQ(CardText(*card, COUNTDOWN_CHILD), "Rubies in 7 seconds!");
    // Unlike the interstitial, this card can be closed during its countdown; leaving at 3 of 10
    // seconds simply forfeits the reward.
    game.Tap(CardPart(*card, CLOSE_CHILD));
    game.Frames(2);
    EXPECT_EQ(HouseAdCard::Current(), nullptr);
    EXPECT_EQ(game.gm().AnsyncPlayerData().Ruby, rubies);
    EXPECT_FALSE(game.gm().IsPopUp());

    // Watched to the end: paid once it closes, with the item window.
    game.gm().ShowRewardAd(2);
    card = HouseAdCard::Current();
    ASSERT_NE(card, nullptr);
    EXPECT_NE(CardText(*card, MESSAGE_CHILD), firstMessage) << "each load takes the next card";
    // 602 frames, two past the ten seconds, so rounding at the boundary cannot decide the result.
    game.Frames(FPS * 10 + 2);
    EXPECT_TRUE(card->Earned());
    EXPECT_EQ(CardText(*card, COUNTDOWN_CHILD), "Rubies earned! Tap X to close");
    EXPECT_EQ(game.gm().AnsyncPlayerData().Ruby, rubies) << "paid only after the close";
    game.PressBack();
    game.Frames(2);
    EXPECT_EQ(HouseAdCard::Current(), nullptr);
    // The amount is the argument given to ShowRewardAd, here 2.
    EXPECT_EQ(game.gm().AnsyncPlayerData().Ruby, rubies + 2);
    EXPECT_TRUE(game.gm().Main_UI()->PopUpWnd->GetItemWndTr->activeSelf());
}

TEST(HouseAds, EveryCardHasItsPictureAndBothLanguages) {
    HeadlessGame game(HouseAds());
    ASSERT_TRUE(game.RunUntilMenu());
    auto& res = *Engine::Services::Get().resources;
    for (const char* unit : {"Ads/Interstitial", "Ads/Rewarded"}) {
        const auto cards = HouseAdClient::ReadCards(unit);
        EXPECT_GE(cards.size(), 3u) << unit;
        for (const auto& c : cards) {
            EXPECT_NE(res.LoadSprite(c.picture), nullptr) << c.picture;
            EXPECT_FALSE(c.ko.empty());
            EXPECT_FALSE(c.en.empty());
        }
    }
    // An unknown unit gives an empty list instead of an error, which the next test relies on.
    EXPECT_TRUE(HouseAdClient::ReadCards("Ads/Missing").empty());
}

TEST(HouseAds, AUnitWithoutCardsNeverFills) {
    auto o = HouseAds();
    // The inner quotes are part of the setting's value. Only the interstitial unit is overridden,
    // so the rewarded ad still loads and shows that one empty unit does not hold back the other.
    o.settings = {{"ads.interstitial_unit", "\"Ads/Missing\""}};
    HeadlessGame game(o);
    Started(game);
    game.Frames(FPS * 2);
    EXPECT_FALSE(game.gm().isLoadedinterstitialAd());
    EXPECT_TRUE(game.gm().isLoadedRewardAd());
}

}  // namespace
