// Ice cream that flies to its counter and the gift that crosses the field,
// in the real game headless: what is credited when, what a run left in
// mid-flight keeps, a batch while the icon pool is busy, and catching the gift.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/FlyingGift.h"
#include "field/GetItem.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "support/SaveFolder.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using Tavrino::Defines;
using Tavrino::GameManager;
using TestSupport::HeadlessGame;

namespace {

// Follows ice cream from the moment it is earned, through the icons flying to the counter, to the
// wallet in memory and the wallet on disk. SetUp requires icons and a flying gift, because the
// tests index the pool and use the gift without further checks. Icons move only while frames run,
// so a test counts those in flight, steps the game and compares the wallet before and after they
// land. The gift tests build on the same fixture but also start a run, which sets the gift's timer
// going.
class Items : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
        ASSERT_FALSE(g->GetIceCreams().empty());
        ASSERT_NE(g->Obj_FlyingGift(), nullptr);
    }

    int Wallet() const { return g->AnsyncPlayerData().IceCream; }
    // The ice cream in the wallet file as the next start would read it.
    int SavedWallet() {
        // Copies the file into a folder of its own and loads it there, so reading the saved value
        // does not disturb the running game's data.
        TestSupport::SaveFolder reader;
        std::filesystem::copy_file(game->dataDir().Path() / "Ansync_Player.bin", reader.Ansync());
        Tavrino::AnsyncPlayer saved;
        reader.Manager().GetPlayerData(saved);
        return saved.IceCream;
    }
    // Low on the screen, as a scored hoop or a window would be.
    Engine::Vec2 Low() const { return {540, 500}; }

    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
};

// The number of icons need not equal the count: a gift of 100 flies as 10 icons worth 10 each,
// while 12 from a board fly as 12.
struct Batch {
    Defines::GetItem type;
    int count;
    int icons;   // icons that fly
    bool saves;  // the last arrival writes the wallet
};

class ItemBatches : public Items, public ::testing::WithParamInterface<Batch> {};

TEST_P(ItemBatches, TheCounterReachesItsTotalOnlyWithTheLastIcon) {
    const Batch b = GetParam();
    const int start = Wallet();
    const int savedBefore = SavedWallet();
    g->GetItemAction(Low(), b.type, b.count, false);
    EXPECT_EQ(game->IconsInFlight(), b.icons);
    // A batch of one or two is never pending, so the expected count is zero for it even while its
    // icons fly.
    EXPECT_EQ(g->GetIcecream(), b.count > 2 ? b.count : 0);
    EXPECT_EQ(Wallet(), start) << "nothing is credited before an icon arrives";

    int lastBefore = start;
    int frames = 0;
    while (game->IconsInFlight() > 0) {
        const int flying = game->IconsInFlight();
        // Taken before each step, so after the loop it holds the wallet as it was just before the
        // last icon landed.
        lastBefore = Wallet();
        game->Frames(1);
        if (game->IconsInFlight() > 0) {
            EXPECT_LT(Wallet(), start + b.count) << "the total shows only once every icon is in";
            EXPECT_EQ(SavedWallet(), savedBefore) << "no write before the last icon";
        }
        // No icon may start during the batch; together with the limit of 600 frames this keeps the
        // loop from running on.
        ASSERT_LE(game->IconsInFlight(), flying);
        ASSERT_LT(++frames, 600);
    }
    EXPECT_LT(lastBefore, start + b.count);
    EXPECT_EQ(Wallet(), start + b.count);
    EXPECT_EQ(g->Main_UI()->IceCreamNumber->text, "x " + std::to_string(start + b.count));
    EXPECT_EQ(g->GetIcecream(), 0);
    // The small board batches reach the wallet in memory but leave the file as it was.
    EXPECT_EQ(SavedWallet(), b.saves ? start + b.count : savedBefore);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemBatches,
                         ::testing::Values(Batch{Defines::GetItem::Gift_IceCream, 100, 10, true},
                                           Batch{Defines::GetItem::Borad_IceCream, 2, 2, false},
                                           Batch{Defines::GetItem::Borad_IceCream, 1, 1, false},
                                           Batch{Defines::GetItem::Borad_IceCream, 12, 12, true}));

struct Whirl {
    Defines::GetItem type;
    int count;
    float degreesPerSecond;
};
class ItemWhirls : public Items, public ::testing::WithParamInterface<Whirl> {};

TEST_P(ItemWhirls, AnIconWhirlsHalfToAWholeTurnThenClimbsToTheCounter) {
    const Whirl w = GetParam();
    const Engine::Vec2 counter = Tavrino::GetItem::ScreenPointOf(*g->Main_UI()->Icecream);
    for (int i = 0; i < 8; ++i) {
        g->GetItemAction(Low(), w.type, w.count, false);
        // The pool is idle at the start of each pass, so the first icon is the one to follow.
        Tavrino::GetItem* icon = g->GetIceCreams()[0];
        int whirl = 0, climb = 0;
        while (icon->Busy() && whirl + climb < 600) {
            // Each frame is counted for the phase the icon is in before the step, which splits the
            // flight into whirl and climb.
            if (icon->isClimbing) {
                ++climb;
            } else {
                ++whirl;
                EXPECT_LT((icon->ScreenPoint() - Low()).Length(), 145.0f) << "the whirl stays near where it was earned";
            }
            game->Frames(1);
        }
        // At least half a turn, and out on the counter's side within a turn and a half.
        EXPECT_GE(whirl, int(180.0f / w.degreesPerSecond * 60.0f));
        // At 750 degrees a second the whirl may last from 14 to 45 frames, at 450 from about 24 to
        // 74; the 2 is slack for whole frames.
        EXPECT_LE(whirl, int(540.0f / w.degreesPerSecond * 60.0f) + 2);
        // Up most of the screen at 0.78 screen heights a second.
        EXPECT_LT(climb, int((counter.y - Low().y + 150) / (float(game->world().screenHeight) * 0.78f) * 60) + 2);
        // The upper limit allows 150 pixels more than the straight way up, because the whirl can
        // leave the icon up to 145 pixels from its start.
        EXPECT_GT(climb, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemWhirls,
                         ::testing::Values(Whirl{Defines::GetItem::Borad_IceCream, 1, 750},
                                           Whirl{Defines::GetItem::Gift_IceCream, 10, 450}));

TEST_F(Items, ABatchWhileThePoolIsBusyStillPaysEveryIceCream) {
    const int start = Wallet();
    // Each single ice cream occupies one icon, which leaves exactly four free for the gift.
    const int pool = int(g->GetIceCreams().size());
    // Board ice cream one at a time keeps all but four icons busy.
    for (int i = 0; i < pool - 4; ++i) g->GetItemAction(Low(), Defines::GetItem::Borad_IceCream, 1, false);
    ASSERT_EQ(game->IconsInFlight(), pool - 4);
    game->Frames(3);
    g->GetItemAction(Low(), Defines::GetItem::Gift_IceCream, 100, false);
    EXPECT_EQ(game->IconsInFlight(), pool) << "the four free icons fly, the busy ones are passed over";
    // The gift is worth 10 an icon: four free icons carry 40, and the other 60 have no icon to
    // wait for.
    EXPECT_EQ(Wallet(), start + 60) << "ice cream without an icon is credited at once";
    EXPECT_EQ(g->GetIcecream(), 40);
    ASSERT_TRUE(game->RunUntilIconsLanded());
    EXPECT_EQ(Wallet(), start + (pool - 4) + 100) << "board icons landing during the batch do not eat into it";
    EXPECT_EQ(g->GetIcecream(), 0);
    EXPECT_EQ(SavedWallet(), start + (pool - 4) + 100);
}

TEST_F(Items, ARunLeftWhileIconsFlyTakesBackExactlyWhatItEarned) {
    const int start = Wallet();
    game->StartRun(0, 0);
    game->Frames(15);
    TestSupport::Bot bot(*game);
    // The search yields a wait and a direction; the test then plays that throw itself so it can
    // stop while the icons are still flying.
    auto f = bot.Find([](const TestSupport::ThrowOutcome& o) { return o.success; }, {0, 10, 20, 30, 45, 60});
    ASSERT_TRUE(f.has_value());
    game->Frames(f->waitFrames);
    game->Flick(f->dirX);
    ASSERT_TRUE(game->RunUntil([&] { return g->IsSuccess(); }, 400));
    ASSERT_GT(g->GetIce_Count(), 0);
    ASSERT_GT(game->IconsInFlight(), 0);
    // Lets the throw finish first, then checks again that icons remain, or leaving would have
    // nothing in mid-flight to settle.
    ASSERT_TRUE(game->RunUntil([&] { return !game->ball().isTrowing; }, 200));
    ASSERT_GT(game->IconsInFlight(), 0) << "still in the air when the player leaves";

    auto* pop = g->Main_UI()->PopUpWnd;
    pop->PopupWindow(int(Defines::PopUpType::GameQuit), 0, 0);
    ASSERT_TRUE(pop->GameQuitWndTr->activeSelf());
    pop->ClickOK();
    pop->QuitYes();
    EXPECT_EQ(game->IconsInFlight(), 0) << "what was still flying lands as the player leaves";
    // Landing the icons pays them in and leaving takes the run's earnings out again, so the wallet
    // is back at its starting value.
    EXPECT_EQ(Wallet(), start);
    ASSERT_TRUE(game->RunUntil([&] { return g->Main_UI()->MainWnd->node().activeSelf(); }, 120));
    // Two more seconds give a late arrival the chance to show up as a changed wallet.
    game->Frames(120);
    EXPECT_EQ(Wallet(), start);
    EXPECT_EQ(g->GetIce_Count(), 0);
    EXPECT_EQ(g->Main_UI()->IceCreamNumber->text, "x " + std::to_string(start));
}

// --- the flying gift ---

class Gift : public Items {
protected:
    // The base SetUp must come first, since it creates the game and sets g.
    void SetUp() override {
        Items::SetUp();
        gift = g->Obj_FlyingGift();
        game->StartRun(0, 0);
        game->Frames(15);
    }
    // Worked out anew on each call because the gift moves between press and lift.
    Engine::Vec2 GiftOnScreen() { return game->WorldToScreen(gift->node().Position().xy()); }
    void TapGift() {
        game->PointerDown(GiftOnScreen());
        game->Frames(1);
        game->PointerUp(GiftOnScreen());
    }
    // Holds the gift still where the test wants it.
    void Freeze(Engine::Vec2 _at) {
        // The animator has to be off, or its path would move the gift away from the place set
        // next.
        gift->Ani->SetEnabled(false);
        gift->node().localPosition = {_at.x, _at.y, 0};
    }
    Tavrino::FlyingGift* gift = nullptr;
};

TEST_F(Gift, TheTimerSendsItWithinFiveSecondsAlongAPathFromTheSide) {
    int frames = 0;
    // The condition counts its own checks through the comma operator and then tests whether the
    // gift has appeared.
    ASSERT_TRUE(game->RunUntil([&] { return ++frames, gift->node().activeSelf(); }, 6 * 60));
    // Adds the 15 frames SetUp ran after the start of the run, when the timer was already going.
    EXPECT_GE(frames + 15, 3 * 60) << "not before three seconds";
    const int path = gift->current_Ani;
    EXPECT_EQ(gift->SpriteRender->flipX, path > 3);
    const float startX = gift->node().Position().x;
    EXPECT_NEAR(std::fabs(startX), 4.0f, 0.3f);
    EXPECT_EQ(startX > 0, path >= 4) << "paths 4 to 7 come from the right";
    game->Frames(90);
    EXPECT_LT(std::fabs(gift->node().Position().x), 3.9f) << "it crosses the field";
}

TEST_F(Gift, ATapCatchesItOnceAndItPaysOneIceCreamOutsideTheRunsCount) {
    const int start = Wallet();
    // Sends the gift out directly, without waiting for the timer.
    gift->Init();
    game->Frames(60);
    Freeze(gift->node().Position().xy());
    TapGift();
    game->Frames(1);
    ASSERT_TRUE(gift->isClick);
    // The eight paths share four caught pictures: paths 2 and 6 both use picture 2.
    EXPECT_EQ(gift->SpriteRender->sprite, gift->Die_Sprites[size_t(gift->current_Ani % 4)]);
    EXPECT_EQ(game->IconsInFlight(), 1);
    EXPECT_EQ(g->GetIce_Count(), 0) << "the gift is not the run's ice cream";
    TapGift();  // while it shows its caught picture
    game->Frames(1);
    EXPECT_EQ(game->IconsInFlight(), 1) << "a caught gift cannot be caught again";
    ASSERT_TRUE(game->RunUntilIconsLanded());
    EXPECT_EQ(Wallet(), start + 1);
    ASSERT_TRUE(game->RunUntil([&] { return !gift->node().activeSelf(); }, 200)) << "it fades away";
    // Once it has faded the gift is parked exactly at one side, 4 units from the middle.
    EXPECT_EQ(std::fabs(gift->node().localPosition->x), 4.0f);
}

TEST_F(Gift, TheBallCatchesItAndATapInTheSameFramePaysOnlyOnce) {
    const int start = Wallet();
    gift->Init();
    game->Frames(2);
    const Engine::Vec2 ball = game->ball().node().Position().xy();
    // About 0.58 units from the ball's centre, close enough for the ball to catch it while the tap
    // lands on the gift as well.
    Freeze({ball.x + 0.5f, ball.y + 0.3f});
    TapGift();  // the same frame as the ball's check
    game->Frames(1);
    EXPECT_TRUE(gift->isClick);
    EXPECT_EQ(game->IconsInFlight(), 1);
    game->Frames(5);
    EXPECT_EQ(game->IconsInFlight(), 1) << "the ball passing it again pays nothing";
    ASSERT_TRUE(game->RunUntilIconsLanded());
    EXPECT_EQ(Wallet(), start + 1);
}

TEST_F(Gift, WhenTheGameStopsItVanishesAtOnceAndPaysNothing) {
    const int start = Wallet();
    gift->Init();
    game->Frames(30);
    ASSERT_TRUE(gift->node().activeSelf());
    g->InitGame();
    game->Frames(2);
    EXPECT_FALSE(gift->node().activeSelf());
    // The gift counts as caught when the game stops, though no icon was sent for it.
    EXPECT_TRUE(gift->isClick);
    EXPECT_EQ(game->IconsInFlight(), 0);
    EXPECT_EQ(Wallet(), start);
    // Six seconds are longer than the five within which a running timer would have sent the next
    // gift.
    game->Frames(60 * 6);
    EXPECT_FALSE(gift->node().activeSelf()) << "the timer ended with the game";
}

}  // namespace
