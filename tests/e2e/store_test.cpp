// The ice-cream exchange in the real game headless: each rate from the menu's
// ice-cream button, the question and the short wait, both balances and their
// mirror keys, a balance too small, and the back key while it asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/files/Prefs.h"
#include "platform/files/Settings.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using Tavrino::Defines;
using Tavrino::GameManager;
using TestSupport::HeadlessGame;

namespace {

// Plays the ice-cream exchange on a headless game and checks that the window's texts, the wallet,
// the mirror keys and the save file agree. The fixture starts a new game for each test, which then
// gives itself rubies, opens the window from the menu and taps an offer. From there the tap is
// confirmed, refused or answered with the back key. A confirmed exchange needs time to finish, so
// frames have to run before the new balances are read.
struct Rate {
    int amount;
    int rubies;
    int child;  // the offer's place in the window
};

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on pointers
        // that were not set.
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
        ui = g->Main_UI();
        pop = ui->PopUpWnd;
        store = ui->IceCreamStoreWnd;
        ASSERT_NE(store, nullptr);
    }

    void Tap(Engine::Node* _node) { game->Tap(_node); }
    void Open() {
        Tap(ui->MainWnd->node().Find("IceCreamStoreButton"));
        ASSERT_TRUE(store->node().activeSelf());
        ASSERT_TRUE(ui->UseIceCreamStoreWindow);
        ASSERT_FALSE(ui->MainWnd->node().activeSelf());
    }
    // Offers 1 to 4, as the window lists them.
    Engine::Node* Offer(int _n) { return store->node().Find(Tavrino::IceCreamStoreWindow::OFFER_NAMES[_n - 1]); }
    // The refusal notice uses the same window as the question, so a test also has to look at the
    // text, the sad picture or isBuyIceCream to tell them apart.
    bool Asking() const { return pop->NoticeWndTr->activeSelf(); }
    int Ice() const { return g->AnsyncPlayerData().IceCream; }
    int Rubies() const { return g->AnsyncPlayerData().Ruby; }
    // Two lookups: the setting called _key holds the name of the pref, and that pref holds the
    // number, with 0 as the default.
    int Mirror(const char* _key) const {
        auto& s = Engine::Services::Get();
        return s.prefs->GetInt(s.settings->GetString(_key), 0);
    }
    // Reads a copy in a folder of its own, so the running game's file is left alone. copy_file
    // throws if the wallet has not been written yet.
    Tavrino::AnsyncPlayer Saved() {
        TestSupport::SaveFolder reader;
        std::filesystem::copy_file(game->dataDir().Path() / "Ansync_Player.bin", reader.Ansync());
        Tavrino::AnsyncPlayer saved;
        reader.Manager().GetPlayerData(saved);
        return saved;
    }

    // Owns the game that the raw pointers below lead into; they are valid only as long as it
    // lives.
    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
    Tavrino::MainUI* ui = nullptr;
    Tavrino::PopUpWindow* pop = nullptr;
    Tavrino::IceCreamStoreWindow* store = nullptr;
};

class Rates : public Store, public ::testing::WithParamInterface<Rate> {};

TEST_P(Rates, AnExchangeAsksWaitsAndMovesBothBalances) {
    const Rate r = GetParam();
    // The checks on 0 rubies at the end count on a new wallet starting with none: for the last
    // offer it goes from 20 to 0.
    g->AddRuby(r.rubies, true);  // exactly the price
    // Ice cream and both mirrors are compared as differences from here, so their starting values
    // do not matter.
    const int ice = Ice();
    const int iceMirror = Mirror("prefs.ice_cream_mirror_key");
    const int rubyMirror = Mirror("prefs.ruby_mirror_key");
    Open();
    EXPECT_EQ(store->RubyText->text, "x " + std::to_string(r.rubies));
    EXPECT_EQ(store->IcecreamText->text, "x " + std::to_string(ice));
    EXPECT_EQ(store->InfoText->text, Defines::ICE_WND_INFO_EN);

    Tap(Offer(r.child));
    ASSERT_TRUE(Asking());
    EXPECT_EQ(pop->Notice_Text->text, Defines::WANT_BUY_ICE_QESTION_EN);
    EXPECT_TRUE(store->isBuyIceCream);
    pop->NoticeOk();
    EXPECT_FALSE(Asking());
    // The wait: other offers and the back button do nothing.
    store->BuyIceCreamButton(50);
    store->IceCreamStoreWndBackButton();
    EXPECT_TRUE(store->node().activeSelf());
    EXPECT_FALSE(Asking());
    game->Frames(40);
    EXPECT_EQ(Rubies(), r.rubies) << "nothing changes hands before 0.8 s";
    // The flag rose with the question and falls when the exchange is through, which makes it the
    // sign to wait for.
    ASSERT_TRUE(game->RunUntil([&] { return !store->isBuyIceCream; }, 30));
    ASSERT_TRUE(pop->GetItemWndTr->activeSelf());
    EXPECT_EQ(pop->GetItemPopUp_Text->text, "Succeeded exchange!\n" + std::to_string(r.amount) + " Ice-cream");
    EXPECT_TRUE(pop->Img_GetItemIceCream->activeSelf());
    EXPECT_EQ(Rubies(), 0);
    EXPECT_EQ(Ice(), ice + r.amount);
    EXPECT_EQ(store->RubyText->text, "x 0");
    EXPECT_EQ(store->IcecreamText->text, "x " + std::to_string(ice + r.amount));
    EXPECT_EQ(Mirror("prefs.ice_cream_mirror_key"), iceMirror + r.amount);
    EXPECT_EQ(Mirror("prefs.ruby_mirror_key"), rubyMirror - r.rubies);
    // Read while the game is still running, so a save made on quitting cannot hide a missing one
    // here.
    const auto saved = Saved();
    EXPECT_EQ(saved.Ruby, 0) << "the wallet is written with the exchange";
    EXPECT_EQ(saved.IceCream, ice + r.amount);

    pop->ClickOK();
    Tap(store->node().Find("BackButton"));
    EXPECT_FALSE(store->node().activeSelf());
    EXPECT_FALSE(ui->UseIceCreamStoreWindow);
    EXPECT_TRUE(ui->MainWnd->node().activeSelf());
}

// The third number counts from 1 and Offer takes one off: Rate{1200, 20, 4} taps OFFER_NAMES[3].
INSTANTIATE_TEST_SUITE_P(Offers, Rates,
                         ::testing::Values(Rate{50, 1, 1}, Rate{300, 5, 2}, Rate{600, 10, 3}, Rate{1200, 20, 4}));

TEST_F(Store, ABalanceTooSmallExchangesNothing) {
    // One ruby short of the dearest offer, yet enough for the 10 that the third one costs.
    g->AddRuby(19, true);
    const int ice = Ice();
    Open();
    Tap(Offer(4));  // 1200 for 20
    // The tap says why nothing is bought: the sad notice, as the sticker draw gives.
    EXPECT_TRUE(Asking());
    EXPECT_TRUE(pop->NoticeSad->activeSelf());
    EXPECT_EQ(pop->Notice_Text->text, Tavrino::Defines::NOT_ENOUGH_RUBY_EN);
    EXPECT_FALSE(store->isBuyIceCream);
    pop->ClickOK();
    game->Frames(2);
    EXPECT_FALSE(Asking());
    EXPECT_FALSE(g->IsPopUp());
    game->Frames(60);
    EXPECT_EQ(Rubies(), 19);
    EXPECT_EQ(Ice(), ice);
    EXPECT_TRUE(store->node().activeSelf()) << "the window stays open";
    Tap(Offer(3));  // 600 for 10 still works
    EXPECT_TRUE(Asking());
}

TEST_F(Store, TheBackKeyWhileItAsksSaysNoAndASecondPressClosesTheWindow) {
    g->AddRuby(5, true);
    const int ice = Ice();
    Open();
    Tap(Offer(2));
    ASSERT_TRUE(Asking());
    game->PressBack();
    game->Frames(3);
    EXPECT_FALSE(Asking());
    EXPECT_FALSE(g->IsPopUp());
    EXPECT_FALSE(store->isBuyIceCream);
    EXPECT_TRUE(store->node().activeSelf()) << "the back key answered the question, not the window";
    // Gives an exchange that was started by mistake time to show up in the balances.
    game->Frames(60);
    EXPECT_EQ(Rubies(), 5);
    EXPECT_EQ(Ice(), ice);
    game->PressBack();
    game->Frames(3);
    EXPECT_FALSE(store->node().activeSelf());
    EXPECT_TRUE(ui->MainWnd->node().activeSelf());
    // The press that closes the window must not also reach the menu and open its quit question.
    EXPECT_FALSE(pop->GameQuitWndTr->activeSelf());
}

}  // namespace
