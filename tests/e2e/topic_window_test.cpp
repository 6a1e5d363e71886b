// The topic window, driven by touches on the real game: owned topics are
// chosen and applied when the window closes, locked ones are offered for 20
// rubies, a bought topic is saved with the wallet, and the back key closes
// the question first and then the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/App.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/SaveFixtures.h"
#include "support/SaveFolder.h"
#include "support/ShotTable.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"
#include "ui/TopicWindow.h"

using Tavrino::AnsyncPlayer;
using Tavrino::TopicWindow;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

namespace {

namespace fs = std::filesystem;

// A wallet that owns topics 0, 1, 2 (as a fresh one) with the tutorial done.
void SeedWallet(const TestSupport::TempDir& _saves, int _rubies) {
    // The fixture supplies a played wallet; the topics and rubies are then overwritten, so the
    // tests do not depend on what it holds for those two.
    AnsyncPlayer wallet = TestSupport::AnsyncFromJson(TestSupport::ReadFixtureJson("ansync-played"));
    *wallet.collect_Topics = {0, 1, 2};
    wallet.Ruby = _rubies;
    TestSupport::WriteWallet(_saves.Str(), wallet);
}

// The game saves into this folder as well as loading from it: the purchase test reads
// Sync_Player.bin back from there and starts a second game on it.
HeadlessOptions In(const TestSupport::TempDir& _saves, const char* _language = "English") {
    HeadlessOptions o;
    o.savesFrom = _saves.Str();
    o.language = _language;
    return o;
}

// Works on a copy in a separate folder, so loading the record cannot touch the file the game
// wrote.
Tavrino::SyncPlayer ReadSettings(const fs::path& _file) {
    TestSupport::SaveFolder folder;
    fs::copy_file(_file, folder.Sync());
    Tavrino::SyncPlayer record;
    folder.Manager().GetPlayerData(record);
    return record;
}

// Drives the topic window through taps on a game that loads a seeded wallet. There is no SetUp:
// each test calls Start itself, because the rubies and the language differ, and then Open as often
// as it needs the window.
class Topics : public ::testing::Test {
protected:
    // The wallet has to be on disk before the game is created, since the game loads it on its way
    // to the menu.
    void Start(int _rubies, const char* _language = "English") {
        SeedWallet(*saves, _rubies);
        game = std::make_unique<HeadlessGame>(In(*saves, _language));
        ASSERT_TRUE(game->RunUntilMenu());
        ui = game->gm().Main_UI();
        window = ui->TopicWnd;
        pop = ui->PopUpWnd;
        ASSERT_NE(window, nullptr);
    }
    void Open() {
        game->Tap(ui->MainWnd->node().Find("TopicButton"));
        ASSERT_TRUE(window->node().activeSelf());
    }
    Engine::Node* Picture(int _i) { return &window->TopicImages[size_t(_i)]->node(); }
    bool Locked(int _i) { return Picture(_i)->Find("Lock")->activeSelf(); }
    // The marker is told by its place alone: it is on a picture when both local positions are
    // exactly equal, with no tolerance.
    bool MarkerOn(int _i) { return window->SelectTr->localPosition == Picture(_i)->localPosition; }
    int Rubies() { return game->gm().AnsyncPlayerData().Ruby; }
    // The topic the game uses, which is not the same as the marked one: after a purchase the
    // marker moves at once, but this value changes only when the window closes.
    int GameTopic() { return game->gm().SyncPlayerData()->current_Topic; }
    // True for the question and for the notice that rubies are short; the text tells which one is
    // up.
    bool Asking() { return game->gm().IsPopUp() && pop->NoticeWndTr->activeSelf(); }

    // Declared before the game so that it is destroyed after it: members go in reverse order, and
    // the game's folder outlives the game.
    std::unique_ptr<TestSupport::TempDir> saves = std::make_unique<TestSupport::TempDir>();
    std::unique_ptr<HeadlessGame> game;
    Tavrino::MainUI* ui = nullptr;
    TopicWindow* window = nullptr;
    Tavrino::PopUpWindow* pop = nullptr;
};

TEST_F(Topics, OwnedTopicsAreChosenAndTheChoiceAppliesWhenTheWindowCloses) {
    Start(0);
    Open();
    EXPECT_TRUE(ui->UseTopicWindow);
    EXPECT_FALSE(ui->MainWnd->node().activeSelf()) << "the menu hides behind the window";
    EXPECT_EQ(window->RubyText->text, "x 0");
    // Topics 0, 1 and 2 are owned by the seeded wallet, so the locks begin at 3.
    for (int i = 0; i < Tavrino::Defines::TOPIC_COUNT; ++i) EXPECT_EQ(Locked(i), i > 2) << i;
    EXPECT_TRUE(MarkerOn(0));

    game->Tap(Picture(2));
    EXPECT_FALSE(window->node().activeSelf()) << "choosing closes the window";
    EXPECT_FALSE(ui->UseTopicWindow);
    EXPECT_TRUE(ui->MainWnd->node().activeSelf());
    EXPECT_EQ(GameTopic(), 2);

    Open();
    EXPECT_TRUE(MarkerOn(2));
    game->Tap(Picture(2));
    EXPECT_FALSE(window->node().activeSelf()) << "the chosen topic closes the window";
    EXPECT_EQ(GameTopic(), 2);

    Open();
    game->Tap(Picture(5));
    EXPECT_TRUE(window->node().activeSelf()) << "without rubies a locked topic opens nothing";
    // ... but the tap says why: the sad notice, as the sticker draw gives.
    EXPECT_TRUE(Asking());
    EXPECT_TRUE(pop->NoticeSad->activeSelf());
    EXPECT_EQ(pop->Notice_Text->text, Tavrino::Defines::NOT_ENOUGH_RUBY_EN);
    pop->ClickOK();
    game->Frames(2);
    EXPECT_FALSE(game->gm().IsPopUp());
    EXPECT_TRUE(Locked(5));
    auto* button = Picture(1)->GetComponent<Engine::Button>();
    // The second tap of a double tap is set by hand. Topic 1 is owned and would be chosen by a
    // single tap, so only the click count can be what holds it back.
    button->clickCount = 2;
    button->Click();
    EXPECT_TRUE(window->node().activeSelf()) << "a double tap is no choice";
    EXPECT_EQ(GameTopic(), 2);

    game->PressBack();
    game->Frames(2);
    EXPECT_FALSE(window->node().activeSelf()) << "the back key closes the window";
    EXPECT_FALSE(ui->UseTopicWindow);
}

TEST_F(Topics, ALockedTopicIsBoughtForTwentyRubiesAndSaved) {
    // The price is 20, so 19 tests the last balance that is refused and 20 the first that is
    // enough. The refused row never reaches the question, and its answerYes is not used.
    const struct {
        const char* name;
        int rubies;
        bool answerYes;
        bool bought;
    } cases[] = {
        {"19 rubies", 19, true, false},
        {"20 rubies, no thanks", 20, false, false},
        {"20 rubies, yes", 20, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old game goes first, so it no longer uses the folder when that is replaced. Each row
        // then starts from a wallet of its own.
        game.reset();
        saves = std::make_unique<TestSupport::TempDir>();
        Start(c.rubies);
        Open();
        game->Tap(Picture(7));
        if (c.rubies < TopicWindow::TOPIC_PRICE) {
            EXPECT_TRUE(Asking()) << "the notice that rubies are short";
            EXPECT_EQ(pop->Notice_Text->text, Tavrino::Defines::NOT_ENOUGH_RUBY_EN);
            pop->ClickOK();
            game->Frames(2);
            EXPECT_TRUE(Locked(7));
            EXPECT_EQ(game->gm().AnsyncPlayerData().Ruby, c.rubies);
            continue;
        }
        ASSERT_TRUE(Asking());
        EXPECT_EQ(pop->Notice_Text->text, "School\nDo you really\nwant to buy?");
        // This tap falls while the question is open and must be ignored; otherwise the window
        // would close with a purchase still undecided.
        game->Tap(window->node().Find("BackButton"));
        EXPECT_TRUE(window->node().activeSelf()) << "the window stays while it asks";
        game->Tap(pop->NoticeWndTr->Find(c.answerYes ? "OK" : "Close"));
        EXPECT_FALSE(pop->NoticeWndTr->activeSelf());
        if (!c.bought) {
            // No has to drop the pending purchase as well as hide the question.
            EXPECT_FALSE(window->isBuyTopic);
            EXPECT_TRUE(Locked(7));
            EXPECT_EQ(Rubies(), c.rubies);
            continue;
        }
        EXPECT_EQ(Rubies(), c.rubies) << "paid after a short wait";
        // Lets the short wait run out: the balance is still 20 right after the tap on OK and 0
        // after these frames.
        game->Frames(50);
        EXPECT_EQ(Rubies(), c.rubies - TopicWindow::TOPIC_PRICE);
        EXPECT_EQ(window->RubyText->text, "x 0");
        EXPECT_EQ(ui->RubyNumber->text, "x 0");
        EXPECT_FALSE(Locked(7));
        EXPECT_TRUE(MarkerOn(7));
        EXPECT_TRUE(pop->GetItemWndTr->activeSelf());
        EXPECT_EQ(pop->GetItemPopUp_Text->text, "\nTopic get !");
        // The pop-up must show the picture of the very topic that was bought, so both sprites are
        // compared.
        EXPECT_EQ(pop->Img_GetItemTopic->GetComponent<Engine::UiImage>()->sprite, window->TopicImages[7]->sprite);
        EXPECT_EQ(GameTopic(), 0) << "the game takes the topic when the window closes";
        // The pop-up lies over the window and is closed first; closing the window after it is what
        // hands topic 7 to the game.
        game->Tap(pop->GetItemWndTr->Find("Close"));
        game->Tap(window->node().Find("BackButton"));
        EXPECT_FALSE(window->node().activeSelf());
        EXPECT_EQ(GameTopic(), 7);

        // Window closed: the settings go to disk, the wallet went with the purchase.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        // RunFrame answers false once it has taken the quit event. The settings file is read only
        // after this, as quitting is what writes it.
        EXPECT_FALSE(game->app().RunFrame());
        EXPECT_EQ(ReadSettings(saves->Path() / "Sync_Player.bin").current_Topic, 7);
        // The first game must be gone before another one opens the same folder. The second start
        // shows that the purchase and the choice came from disk and not from memory.
        game.reset();
        game = std::make_unique<HeadlessGame>(In(*saves));
        ASSERT_TRUE(game->RunUntilMenu());
        // The old pointers died with the first game, so those used below are fetched again.
        ui = game->gm().Main_UI();
        window = ui->TopicWnd;
        EXPECT_EQ(Rubies(), 0);
        EXPECT_EQ(GameTopic(), 7);
        Open();
        EXPECT_FALSE(Locked(7));
        EXPECT_TRUE(MarkerOn(7));
        game->Tap(Picture(2));
        EXPECT_EQ(GameTopic(), 2) << "and can be left and chosen again";
        Open();
        game->Tap(Picture(7));
        EXPECT_EQ(GameTopic(), 7);
    }
}

TEST_F(Topics, TheBackKeyClosesTheQuestionFirstAndThenTheWindow) {
    // 40 rubies cover the price, so the tap brings the question and not the notice. In Korean the
    // topic's name stays English and only the question is translated.
    Start(40, "Korean");
    Open();
    game->Tap(Picture(9));
    ASSERT_TRUE(Asking());
    EXPECT_EQ(pop->Notice_Text->text, "Transport\n토픽을 구매할까요?");
    game->PressBack();
    game->Frames(2);
    EXPECT_FALSE(Asking());
    EXPECT_TRUE(window->node().activeSelf());
    EXPECT_FALSE(window->isBuyTopic);
    EXPECT_EQ(Rubies(), 40);
    game->Frames(5);
    game->PressBack();
    game->Frames(2);
    EXPECT_FALSE(window->node().activeSelf());
    EXPECT_TRUE(ui->MainWnd->node().activeSelf());
}

TEST_F(Topics, TheLowerTopicsAreReachedByScrolling) {
    // Exactly the price of one topic, so that the tap at the end can bring the question.
    Start(20);
    Open();
    const auto* rt = Picture(18)->GetComponent<Engine::RectTransform>();
    const auto* view = window->node().Find("Scroll")->GetComponent<Engine::RectTransform>();
    EXPECT_LT(rt->CanvasRect().y, view->CanvasRect().y) << "the last row starts below the view";
    // A finger drags the pictures up.
    const auto& w = game->world();
    // Canvas units times this factor give screen pixels, which the pointer calls expect.
    const float s = view->OwnerCanvas()->ScaleFactor(w.screenWidth, w.screenHeight);
    // The finger goes down in the middle of the view's width, 100 canvas units above its lower
    // edge, which leaves room to drag upwards.
    const Engine::Vec2 from{view->CanvasCenter().x * s, (view->CanvasRect().y + 100) * s};
    game->PointerDown(from);
    game->Frames(1);
    // Ten moves of 60 canvas units, with a frame after each so that the scroll view sees a drag
    // and not a jump. The last one ends at 600, the point where the finger is lifted.
    for (int i = 1; i <= 10; ++i) {
        game->PointerMove({from.x, from.y + float(i) * 60 * s});
        game->Frames(1);
    }
    game->PointerUp({from.x, from.y + 600 * s});
    game->Frames(1);
    EXPECT_FALSE(game->gm().IsPopUp()) << "the end of a drag is no tap";
    // Canvas y grows upwards: the picture's lower edge was below the view's and is now level with
    // it or above, so the tap can hit it.
    EXPECT_GE(rt->CanvasRect().y, view->CanvasRect().y);
    game->Tap(Picture(18));
    EXPECT_TRUE(Asking());
    EXPECT_EQ(pop->Notice_Text->text, "Shapes\nDo you really\nwant to buy?");
}

}  // namespace

namespace {

// The window on a played wallet (45 rubies; owns topics 0, 1, 2, 7 and 12)
// with School chosen; then the question for Transport (or, short of rubies,
// the notice); then its purchase.
void StageTopics(HeadlessGame& _game, int _step) {
    // The steps build on each other: 0 stops at the open window, 1 also taps the locked topic, 2
    // also says OK and waits for the payment.
    auto* ui = _game.gm().Main_UI();
    // Chosen before the window opens, so that it opens with the marker on this topic.
    _game.gm().ChoiceTopic(7);
    _game.Tap(ui->MainWnd->node().Find("TopicButton"));
    if (_step >= 1) _game.Tap(&ui->TopicWnd->TopicImages[9]->node());
    if (_step == 2) {
        _game.Tap(ui->PopUpWnd->NoticeWndTr->Find("OK"));
        _game.Frames(60);
        ASSERT_EQ(_game.gm().AnsyncPlayerData().Ruby, 25) << "45 less 20";
    }
    _game.Frames(3);
}

TEST(TopicShots, TheWindowTheQuestionAndThePurchaseDrawInBothLanguages) {
    // Every game starts on its own copy of the wallet.
    std::vector<std::unique_ptr<TestSupport::TempDir>> folders;
    // The options keep only the folder's path, so the vector holds each folder until the test ends
    // and every game has been drawn.
    auto wallet = [&](HeadlessOptions& _o) {
        folders.push_back(std::make_unique<TestSupport::TempDir>());
        AnsyncPlayer w = TestSupport::AnsyncFromJson(TestSupport::ReadFixtureJson("ansync-played"));
        w.Ruby = 45;
        TestSupport::WriteWallet(folders.back()->Str(), w);
        _o.savesFrom = folders.back()->Str();
    };
    TestSupport::DrawShotsInBothLanguages({
        {"topic_window", [](HeadlessGame& _g) { StageTopics(_g, 0); }, wallet},
        {"topic_buy", [](HeadlessGame& _g) { StageTopics(_g, 1); }, wallet},
        {"topic_bought", [](HeadlessGame& _g) { StageTopics(_g, 2); }, wallet},
        // A locked topic tapped with too few rubies says so.
        {"topic_short",
         [](HeadlessGame& _g) {
             // AddRuby takes a difference: with 45 in the wallet it gets -45 + 5 = -40, which
             // leaves 5. That is below 20, so step 1 ends in the notice and not in the question.
             _g.gm().AddRuby(-_g.gm().AnsyncPlayerData().Ruby + 5, true);
             StageTopics(_g, 1);
         },
         wallet},
    });
}

}  // namespace
