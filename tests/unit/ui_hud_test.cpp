// The heads-up display on the real play scene: labels and their shadows,
// counters, the heart burst and refill, the level line's colour cycle and the
// switch between menu and play.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"

using Tavrino::MainUI;
using TestSupport::HeadlessGame;

namespace {

// Each test boots a whole headless game as far as the menu, calls the display's methods directly,
// then reads back node state, label text, colours and animator flags. Timed effects advance
// through game.Frames at 60 frames per second, so 15 frames stand for 0.25 s. Pausing is done
// through Engine::Time::timeScale, which is global, so a test that sets it to 0 sets it back to 1
// before it goes on. The parameterised tests further down reuse the same fixture to measure how
// far letters stand out from their outline.
class Hud : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use ui
        // without checking it again.
        ASSERT_TRUE(game.RunUntilMenu());
        ui = game.gm().Main_UI();
        ASSERT_NE(ui, nullptr);
    }
    // GoogleTest builds a new fixture for each test, so every test gets its own game. The ui
    // pointer is fetched from this game and is not deleted here.
    HeadlessGame game;
    MainUI* ui = nullptr;
};

TEST_F(Hud, FindsItsPartsByChildPosition) {
    // Later tests index Heart and call through the entries unchecked, so a missing heart is fatal
    // here.
    for (auto* heart : ui->Heart) ASSERT_NE(heart, nullptr);
    EXPECT_NE(ui->MainWnd, nullptr);
    EXPECT_NE(ui->ModeWnd, nullptr);
    EXPECT_NE(ui->PopUpWnd, nullptr);
    EXPECT_NE(ui->UI_Camera, nullptr);
    // Fatal, because the parent check below goes through this pointer.
    ASSERT_NE(ui->QrestionText, nullptr);
    // The front labels are the first children of their shadows.
    EXPECT_EQ(ui->QrestionText->gameObject()->Parent(), ui->QrestionTextShadow->gameObject());
    EXPECT_EQ(ui->LevelText->gameObject()->Parent(), ui->LevelTextShadow->gameObject());
    EXPECT_NE(game.gm().GetSoundManager(), nullptr);
}

TEST_F(Hud, ShadowRulesOfPromptAndLevelLine) {
    // For the prompt an empty shadow string means "same as the front text", so both labels read
    // "cat".
    ui->SetQrestionText("cat", "");
    EXPECT_EQ(ui->QrestionText->text, "cat");
    EXPECT_EQ(ui->QrestionTextShadow->text, "cat");
    // A shadow text that is given is used as it stands. That lets the shadow carry grey markup
    // where the front has yellow.
    ui->SetQrestionText("a <color=yellow>cat</color>", "a <color=grey>cat</color>");
    EXPECT_EQ(ui->QrestionTextShadow->text, "a <color=grey>cat</color>");

    // Without a second argument the level line copies its text to the shadow. An explicit empty
    // string is kept, unlike in the prompt, so the two setters must not be merged carelessly.
    ui->SetLevelText("QUIZ");
    EXPECT_EQ(ui->LevelTextShadow->text, "QUIZ");
    ui->SetLevelText("LEVEL ( 1 / 20 )", std::string());
    EXPECT_EQ(ui->LevelText->text, "LEVEL ( 1 / 20 )");
    EXPECT_EQ(ui->LevelTextShadow->text, "") << "an empty shadow is written as it is";

    ui->SetIceCreamNumber(0);
    // Counters are plain digits after "x ", with no thousands separator.
    ui->SetRubyNumber(1234);
    EXPECT_EQ(ui->IceCreamNumber->text, "x 0");
    EXPECT_EQ(ui->RubyNumber->text, "x 1234");
}

TEST_F(Hud, ClearColourOfThePromptFallsBackToTheCommonColour) {
    const Engine::Color dark{0.1f, 0.1f, 0.2f, 1}, gold{1, 0.8f, 0, 1};
    // The second colour is for the prompt alone. All zeros means "none given", and the prompt then
    // takes the first colour like the counters do.
    ui->SetColorPlayGameFonts(dark, {0, 0, 0, 0});
    EXPECT_EQ(ui->QrestionText->color, dark);
    EXPECT_EQ(ui->IceCreamNumber->color, dark);
    ui->SetColorPlayGameFonts(dark, gold);
    EXPECT_EQ(ui->QrestionText->color, gold);
    EXPECT_EQ(ui->RubyNumber->color, dark);
}

TEST_F(Hud, LastHeartBurstsAndHides) {
    auto& gm = game.gm();
    Engine::Node* heart = ui->Heart[0];
    // With no hearts left, the end of the burst is allowed to hide the heart.
    gm.ArrangeHP(0);
    ui->HeartBoomStart(0);
    auto* ani = heart->GetComponent<Engine::Animator>();
    ASSERT_NE(ani, nullptr);
    // The flags change inside HeartBoomStart itself, before any frame has run.
    EXPECT_TRUE(ani->GetBool("isBoom"));
    EXPECT_FALSE(ui->isHeartBoomEnd);
    // The burst doubles the heart's size on the way. After 40 frames in all, about 0.67 s, the
    // scale must be back at 1, or a refilled heart would come back too large.
    game.Frames(15);  // 0.25 s
    EXPECT_FLOAT_EQ(heart->localScale->x, 2.0f);
    game.Frames(25);  // past 0.6 s
    EXPECT_TRUE(ui->isHeartBoomEnd);
    EXPECT_FALSE(ani->GetBool("isBoom"));
    EXPECT_FLOAT_EQ(heart->localScale->x, 1.0f);
    EXPECT_FALSE(heart->activeSelf());
}

TEST_F(Hud, BurstEndingAtNegativeHeartsLeavesTheHeartShown) {
    // The burst ends as usual at a negative count, but skips hiding the heart.
    game.gm().ArrangeHP(-1);
    ui->HeartBoomStart(2);
    game.Frames(45);
    EXPECT_TRUE(ui->Heart[2]->activeSelf());
    // A real start would set isHeartBoomEnd to false, so its staying true shows that index -1
    // started nothing.
    ui->HeartBoomStart(-1);  // does nothing
    EXPECT_TRUE(ui->isHeartBoomEnd);
}

TEST_F(Hud, BurstStandsStillWhilePaused) {
    game.gm().ArrangeHP(3);
    ui->HeartBoomStart(3);
    Engine::Time::timeScale = 0;
    // 120 frames would be 2 s of running time, more than three times the burst's 0.6 s.
    game.Frames(120);
    EXPECT_FALSE(ui->isHeartBoomEnd);
    EXPECT_TRUE(ui->Heart[3]->activeSelf());
    Engine::Time::timeScale = 1;
    game.Frames(40);
    EXPECT_FALSE(ui->Heart[3]->activeSelf());
}

TEST_F(Hud, RefillWaitsForARunningBurst) {
    game.gm().ArrangeHP(1);
    ui->HeartBoomStart(1);
    // Five frames are about 0.08 s, well inside the burst, so the refill is started while the
    // heart is still animating.
    game.Frames(5);
    game.gm().StartSequence(ui->InitHearts());
    game.Frames(5);
    EXPECT_TRUE(ui->Heart[1]->activeSelf());
    // If the refill did not wait, the burst would end after it and hide heart 1 again, and the
    // loop below would fail.
    game.Frames(30);  // the burst ends and hides its heart; the refill follows in that frame
    game.Frames(2);
    for (auto* h : ui->Heart) EXPECT_TRUE(h->activeSelf());
}

TEST_F(Hud, LevelLineColourCycleRunsOnceAndHoldsWhilePaused) {
    auto& gm = game.gm();
    // Start-up began a cycle; a new one replaces it rather than running beside it.
    game.Frames(2);
    // The baseline is taken with the start-up cycle running. An equal count after the next start
    // shows that the older cycle has ended.
    const size_t running = gm.RunningSequences();
    gm.StartSequence(ui->StartNeonsign());
    game.Frames(2);
    EXPECT_EQ(gm.RunningSequences(), running);
    gm.StartSequence(ui->StartNeonsign());
    // The cycle steps on frames of game time: paused, the colour holds (a
    // still pause window presents nothing).
    const Engine::Color started = ui->LevelText->color;
    Engine::Time::timeScale = 0;
    for (int i = 0; i < 30; ++i) {
        game.Frames(1);
        ASSERT_EQ(ui->LevelText->color, started) << "paused frame " << i;
    }
    Engine::Time::timeScale = 1;
    // Holds 201 colours in the end, the starting one and one per frame, so neighbours can be
    // compared for 200 steps.
    std::vector<Engine::Color> seen{ui->LevelText->color};
    for (int i = 0; i < 200; ++i) {
        game.Frames(1);
        seen.push_back(ui->LevelText->color);
    }
    // Light colours only (the line's dark edge keeps them readable).
    EXPECT_FLOAT_EQ(seen[0].r, 1.0f);
    EXPECT_FLOAT_EQ(seen[0].g, 0.72f);
    EXPECT_NEAR(seen[0].b, 0.735f, 1e-6);
    // Red to magenta: blue rises alone for 18 to 20 frames, then red falls alone.
    int leg = 0;
    while (leg + 1 < int(seen.size()) && seen[size_t(leg + 1)].b > seen[size_t(leg)].b) ++leg;
    // leg counts the rises of blue, so leg + 1 is the number of colours in the climb, the first
    // one included.
    EXPECT_GE(leg + 1, 18);
    EXPECT_LE(leg + 1, 20);
    int restarts = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        const auto& a = seen[i - 1];
        const auto& b = seen[i];
        // Each comparison adds 0 or 1, giving the number of channels that changed in this frame.
        // At least one must change while time runs.
        const int moved = (a.r != b.r) + (a.g != b.g) + (a.b != b.b);
        EXPECT_GE(moved, 1) << "frame " << i;
        // A new pass starts from the reset values, which may move a second channel once.
        if (moved > 1) ++restarts;
        EXPECT_FLOAT_EQ(b.a, 1.0f);
    }
    // Two restarts within 200 frames would mean that the passes are too short or that two cycles
    // write the same label.
    EXPECT_LE(restarts, 1);
}

TEST_F(Hud, MenuAndPlayLayouts) {
    // The shadow is the parent of the front label, so moving this one node moves both.
    Engine::Node* level = ui->LevelTextShadow->gameObject();
    ui->SetActiveMainWindow(false);
    EXPECT_EQ(level->localPosition->y, 730.0f);
    EXPECT_FALSE(ui->MainWnd->node().activeSelf());
    EXPECT_TRUE(ui->Ruby->activeSelf());
    EXPECT_TRUE(ui->Icecream->activeSelf());
    EXPECT_TRUE(ui->PlaySoundBtn->activeSelf()) << "the word replay belongs to play";
    ui->SetActiveMainWindow(true);
    EXPECT_EQ(level->localPosition->y, -870.0f);
    EXPECT_TRUE(ui->MainWnd->node().activeSelf());
    EXPECT_FALSE(ui->Ruby->activeSelf());
    EXPECT_FALSE(ui->PlaySoundBtn->activeSelf());
}

TEST_F(Hud, GiftButtonGlowsOnlyWhenTheTimerHasRunOut) {
    auto& gm = game.gm();
    auto* ani = gm.Obj_GiftButton()->Find("GiftGlow")->GetComponent<Engine::Animator>();
    ASSERT_NE(ani, nullptr);
    // Cleared first, so that the true at the end can only come from the second SetActiveMainWindow
    // call.
    ani->SetBool("isOpenTime", false);
    // Half a second left still counts as waiting; the glow needs the timer at 0.
    gm.SyncPlayerData()->getGift_RemaningTime = 0.5;
    ui->SetActiveMainWindow(true);
    EXPECT_FALSE(ani->GetBool("isOpenTime"));
    gm.SyncPlayerData()->getGift_RemaningTime = 0;
    ui->SetActiveMainWindow(true);
    EXPECT_TRUE(ani->GetBool("isOpenTime"));
}

TEST_F(Hud, NewStickerBadgeNeedsOneDraw) {
    auto& gm = game.gm();
    Engine::Node* badge = ui->MainWnd->node().Find("StikerButton")->Find("New");
    // Adds the difference to 99, so the test does not depend on the balance the game starts with.
    // One more reaches 100, where the badge appears.
    gm.AddIceCream(99 - gm.AnsyncPlayerData().IceCream);
    EXPECT_FALSE(badge->activeSelf());
    gm.AddIceCream(1);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(ui->IceCreamNumber->text, "x 100");
}

TEST_F(Hud, MenuButtonsLockAndUnlock) {
    std::vector<Engine::Button*> buttons;
    ui->MainWnd->node().GetComponentsInChildren<Engine::Button>(buttons, true);
    // Keeps the loops below from passing on an empty list.
    ASSERT_GE(buttons.size(), 6u);
    // The second argument is the opposite of the expected button state in both calls, so the
    // buttons do not follow it.
    ui->SetEnableMainWnd(false, true, false);
    for (auto* b : buttons) EXPECT_FALSE(b->interactable);
    ui->SetEnableMainWnd(true, false, true);
    for (auto* b : buttons) EXPECT_TRUE(b->interactable);
}

}  // namespace

namespace {

// The usual contrast ratio: lighter over darker, each raised by 0.05, so the argument order does
// not matter and black causes no division by zero. Black against white gives 1.05 / 0.05 = 21.
float Contrast(Engine::Color _a, Engine::Color _b) {
    const float la = MainUI::RelativeLuminance(_a), lb = MainUI::RelativeLuminance(_b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// One row of the contrast test. The name becomes part of the test's name, so it must be unique and
// contain no spaces.
struct OutlineCase {
    const char* name;
    Engine::Color letters;
    const char* prompt;
    // Dark letters around a light filled-in word: the outline serves the word,
    // the letters stand against the day backdrops (PromptContrast measures it).
    bool lettersOnOutline = true;
};

// Hud already derives from testing::Test, so only WithParamInterface is added; TestWithParam would
// bring in a second Test base.
class PromptOutline : public Hud, public ::testing::WithParamInterface<OutlineCase> {};

// The prompt's letters (the backdrop's letter colour) and the yellow of a
// filled-in word stand at least 4.5:1 from their outline.
TEST_P(PromptOutline, LettersStandOutFromTheirOutline) {
    const OutlineCase c = GetParam();
    // The letter colour is passed twice so that the fallback for a clear prompt colour plays no
    // part.
    ui->SetColorPlayGameFonts(c.letters, c.letters);
    ui->SetQrestionText(c.prompt, "");
    ASSERT_TRUE(ui->QrestionText->outline);
    const Engine::Color outline = ui->QrestionText->outlineColor;
    // Black letters need an outline luminance of at least 0.175 for 4.5:1, while yellow, at about
    // 0.93, needs one of at most about 0.167. No single outline serves both, hence the flag.
    if (c.lettersOnOutline) {
        EXPECT_GE(Contrast(c.letters, outline), 4.5f);
    }
    if (std::string(c.prompt).find("yellow") != std::string::npos) {
        EXPECT_GE(Contrast({1, 1, 0, 1}, outline), 4.5f) << "the filled-in word";
    }
}

// The last argument names each test after its row instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Backdrops, PromptOutline,
    ::testing::Values(
        OutlineCase{"DarkLettersOnADayBackdrop", {0, 0, 0, 1}, "cat"},
        OutlineCase{"LightLettersOnANightBackdrop", {0.2f, 1.0f, 1.0f, 0.9f}, "cat"},
        OutlineCase{"WhiteLetters", {1, 1, 1, 1}, "cat"},
        OutlineCase{"FilledInWordAmongDarkLetters", {0, 0, 0, 1}, "The <color=yellow>cat</color> sleeps.", false},
        OutlineCase{"FilledInWordAmongLightLetters", {0.2f, 1.0f, 1.0f, 0.9f}, "A <color=yellow>cat</color>."}),
    [](const auto& _info) { return std::string(_info.param.name); });

}  // namespace
