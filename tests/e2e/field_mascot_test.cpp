// The mascot's moods and heart signs, and the backdrop that follows the ball
// skin, in the real game headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Background.h"
#include "field/Board.h"
#include "field/CharacterTavrino.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/TutorialWindow.h"

using namespace Tavrino;
using ReadOnlys::ToInt;
using TestSupport::HeadlessGame;

namespace {

// Drives the real game to the events the mascot and the backdrop react to, then reads back
// animator flags, state names, sprites, positions and colours. The mood tests either call SetAni
// directly or go through GameManager calls such as BallDropEnd and SetGoalBoard, so no throw has
// to be aimed. Where an animation state or a sprite is checked, a few frames are run first,
// because the animator needs them to follow its flags. StartedGame gives most tests a game that
// has reached the menu.
constexpr const char* kSuccess = "isSuccess";
constexpr const char* kFail = "isFail";
constexpr const char* kBurning = "isBurning";

struct Moods {
    bool success, fail, burning;
    bool operator==(const Moods& _o) const { return success == _o.success && fail == _o.fail && burning == _o.burning; }
};

// Reads the flags from the animator itself, so a test sees what the animation gets and not what
// was asked for.
Moods MoodsOf(CharacterTavrino& _t) {
    return {_t.ani->GetBool(kSuccess), _t.ani->GetBool(kFail), _t.ani->GetBool(kBurning)};
}

// ADD_FAILURE is used because ASSERT_TRUE cannot be used in a function that returns a value. The
// game is returned even when the menu did not come up.
std::unique_ptr<HeadlessGame> StartedGame() {
    auto g = std::make_unique<HeadlessGame>();
    if (!g->RunUntilMenu()) ADD_FAILURE() << "the menu never came up";
    return g;
}

TEST(Mascot, OneMoodAtATimeAndSettingAnyMoodSwitchesTheOthersOff) {
    struct Case {
        const char* name;
        Moods before;
        const char* param;
        bool on;
        Moods after;
    };
    // The fourth case begins with two moods on, which SetAni itself would not produce. The last
    // two show that switching one mood off clears the others too, not just the one named.
    const Case cases[] = {
        {"success from calm", {false, false, false}, kSuccess, true, {true, false, false}},
        {"fail replaces success", {true, false, false}, kFail, true, {false, true, false}},
        {"burning replaces fail", {false, true, false}, kBurning, true, {false, false, true}},
        {"burning off also ends success and fail", {true, true, false}, kBurning, false, {false, false, false}},
        {"success off ends burning", {false, false, true}, kSuccess, false, {false, false, false}},
    };
    auto g = StartedGame();
    CharacterTavrino* t = g->gm().Tavrino_Ani();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->node().activeInHierarchy()) << "the play scene shows the mascot";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on the animator directly, past SetAni, so that any starting combination is possible
        // and SetAni is called once per case.
        t->ani->SetBool(kSuccess, c.before.success);
        t->ani->SetBool(kFail, c.before.fail);
        t->ani->SetBool(kBurning, c.before.burning);
        t->SetAni(c.param, c.on);
        EXPECT_TRUE(MoodsOf(*t) == c.after);
    }
}

TEST(Mascot, ActsOutTheRunsBasketMissAndReturnToTheMenu) {
    auto g = StartedGame();
    auto& gm = g->gm();
    CharacterTavrino* t = gm.Tavrino_Ani();
    // The sprite and the animator checked below sit on the mascot's Body child.
    auto* body = t->node().Find("Body");
    auto* sprite = body->GetComponent<Engine::SpriteRenderer>();
    auto* ani = body->GetComponent<Engine::Animator>();
    g->StartRun(ToInt(Defines::ModeType::Practice), 0);
    g->Frames(2);
    EXPECT_EQ(ani->CurrentStateName(), "Idle");

    gm.BallDropEnd();  // the ball fell out without the right basket
    g->Frames(2);
    EXPECT_TRUE(MoodsOf(*t) == (Moods{false, true, false}));
    EXPECT_EQ(ani->CurrentStateName(), "Fail");
    EXPECT_EQ(sprite->sprite->name, "Tavrino_Fail");

    // Reports a goal on the answer's board directly. The fail mood is still on from the step
    // before, so this also shows success replacing it.
    for (auto* b : gm.ActiveBoards())
        if (b->BoardIndex == gm.GetAnswerIndex()) gm.SetGoalBoard(b);
    g->Frames(2);
    EXPECT_TRUE(MoodsOf(*t) == (Moods{true, false, false}));
    EXPECT_EQ(ani->CurrentStateName(), "Success");
    EXPECT_EQ(sprite->sprite->name, "Tavrino_Success");

    gm.InitGame();
    g->Frames(2);
    EXPECT_TRUE(MoodsOf(*t) == (Moods{false, false, false}));
    EXPECT_EQ(ani->CurrentStateName(), "Idle");
}

TEST(Mascot, HeartSignRisesHalfAUnitFadingInThenHides) {
    auto g = StartedGame();
    auto& gm = g->gm();
    CharacterTavrino* t = gm.Tavrino_Ani();
    g->StartRun(ToInt(Defines::ModeType::Practice), 0);
    // Below the full five hearts, so that there is room to win one.
    gm.ArrangeHP(3);
    gm.GetHeart();  // a won heart shows the plus sign
    ASSERT_TRUE(t->Plus->activeSelf());
    EXPECT_FALSE(t->Minus->activeSelf());
    // No frame has run since GetHeart, yet the sign is already one step of 1/60 up: the first step
    // is taken within the call.
    EXPECT_NEAR(t->Plus->Position().y, Defines::TAVRINO_HP_POS_Y + 1.0f / 60, 1e-4);

    // Looks the colour up at each call, so the same lambda can be used after more frames.
    auto alpha = [&] { return t->Plus->GetComponent<Engine::SpriteRenderer>()->color->a; };
    g->Frames(10);
    const float halfway = t->Plus->Position().y;
    EXPECT_GT(halfway, Defines::TAVRINO_HP_POS_Y);
    EXPECT_LT(halfway, Defines::TAVRINO_HP_ACTION_END_POS_Y);
    // Eleven steps after ten frames, because the first was taken when the sign appeared.
    EXPECT_NEAR(alpha(), 11 * CharacterTavrino::SIGN_ALPHA_STEP, 1e-4);

    // A second heart restarts the sign from the bottom.
    gm.GetHeart();
    EXPECT_LT(t->Plus->Position().y, halfway);
    // At the pace of the first step, 31 steps come to about 0.52 units, just past the half unit
    // the sign rises.
    g->Frames(30);
    EXPECT_GE(t->Plus->Position().y, Defines::TAVRINO_HP_ACTION_END_POS_Y);
    EXPECT_TRUE(t->Plus->activeSelf()) << "it lingers";
    g->Frames(20);
    EXPECT_FALSE(t->Plus->activeSelf());

    gm.Failed();  // a lost heart shows the minus sign
    EXPECT_TRUE(t->Minus->activeSelf());
}

TEST(Backdrop, FollowsTheSkinAndLightTextsGoWithTheDarkOnes) {
    struct Case {
        int skin;
        const char* picture;  // "" = the default backdrop
        bool night;
    };
    // A picture of its own does not imply light texts: 45 and 47 have one and keep black. The
    // cases share one game, so 45 coming after 44 also checks that the texts turn back from the
    // night colour.
    const Case cases[] = {
        {0, "", false},         {12, "", false},        {75, "", false},         {44, "Ball_44", true},
        {45, "Ball_45", false}, {47, "Ball_47", false}, {139, "Ball_139", true}, {143, "Ball_143", true},
    };
    auto g = StartedGame();
    auto& gm = g->gm();
    Background* bg = gm.BackGround();
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(bg->node().activeInHierarchy());
    MainUI& ui = *gm.Main_UI();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        gm.ChoiceCustom(c.skin);
        const std::string expected = *c.picture ? c.picture : "BackgroundImage_0";
        EXPECT_EQ(bg->BG_Image->sprite->name, expected);
        if (!*c.picture) {
            // The default has to be the very same sprite object as the first in the list, not just
            // one with the same name.
            EXPECT_EQ(bg->BG_Image->sprite, bg->BG_Sprites.front());
        }
        const Engine::Color text = c.night ? bg->NightColor : Engine::Color::Black();
        EXPECT_EQ(ui.QrestionText->color, text);
        EXPECT_EQ(ui.RubyNumber->color, text);
        EXPECT_EQ(ui.IceCreamNumber->color, text);
        EXPECT_EQ(gm.TimeText()->color, text);
        EXPECT_FALSE(bg->Rainbow->activeSelf());
        EXPECT_FALSE(bg->Obj_Particle->activeSelf());
    }
}

TEST(Mascot, TheTutorialsBurningStepLeavesTheMoodAlone) {
    TestSupport::HeadlessOptions o;
    o.offerTutorial = true;
    HeadlessGame g(o);
    ASSERT_TRUE(g.RunUntilMenu());
    CharacterTavrino& t = *g.gm().Tavrino_Ani();
    // Must come before the tutorial step is set, because from then on SetAni leaves the mood as it
    // is.
    t.SetAni(kBurning, true);
    g.gm().Main_UI()->TutorialWnd->ProgressCount = ToInt(Defines::Tutorial::Burrning);
    for (const char* mood : {kSuccess, kFail, kBurning}) {
        // Success and fail are switched on and burning off: three calls that would each end the
        // burning mood outside this step.
        t.SetAni(mood, mood != kBurning);
        EXPECT_TRUE(MoodsOf(t) == (Moods{false, false, true})) << mood;
    }
}

}  // namespace
