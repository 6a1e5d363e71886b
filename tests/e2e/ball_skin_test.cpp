// Choosing a ball skin puts its picture and clips on the ball and its
// backdrop on the field, and the choice outlives a restart.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "field/Background.h"
#include "field/Ball.h"
#include "field/FieldCalls.h"
#include "platform/Node.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessGame.h"
#include "support/TempDir.h"
#include "ui/MainUI.h"

using namespace Tavrino;
using TestSupport::HeadlessGame;
using TestSupport::HeadlessOptions;

namespace {

// Use this only once RunUntilMenu has succeeded: the ball node and its "Sprite" child are
// dereferenced without a check, so a missing one crashes the test instead of failing it.
Engine::Node& Visual(HeadlessGame& _g) { return *_g.gm().BallNode()->Find("Sprite"); }
Engine::Animator& BallAnimator(HeadlessGame& _g) { return *Visual(_g).GetComponent<Engine::Animator>(); }

// The first frame a clip shows.
std::string FirstFrame(const Engine::ClipPtr& _clip) {
    // A null clip and a clip with no sprite frames both give an empty name, so a comparison with a
    // real frame name fails with a readable message instead of crashing.
    if (!_clip) return "";
    for (const auto& t : _clip->tracks)
        if (t.property == Engine::ClipProperty::Sprite && !t.sprites.empty()) return t.sprites.front().sprite->name;
    return "";
}

// One game wears the skins in turn, so the order of the cases matters: 3, which has no hit clip,
// follows 44, which has one, and so shows whether the earlier override was removed. The backdrop
// has to return from "Ball_44" in the same step.
TEST(BallSkin, PictureClipsAndBackdropFollowTheChosenSkin) {
    struct Case {
        int skin;
        bool hitClip;
        const char* backdrop;
    };
    const Case cases[] = {{12, true, "BackgroundImage_0"}, {44, true, "Ball_44"}, {3, false, "BackgroundImage_0"}};
    HeadlessGame g;
    ASSERT_TRUE(g.RunUntilMenu());
    auto& gm = g.gm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skin);
        // The expectations rest on the ball table, so a changed hit flag stops the test here and
        // is not mistaken for a fault in the animator.
        ASSERT_EQ(gm.BallDatas()[size_t(c.skin)].Ani_Hit, c.hitClip) << "the table changed";
        gm.ChoiceCustom(c.skin);
        g.Frames(1);
        // For skin 12 the prefix is "Ball_12_0_", so the idle clip must start at "Ball_12_0_0" and
        // the hit clip at "Ball_12_0_4".
        const std::string prefix = "Ball_" + std::to_string(c.skin) + "_0_";
        auto* sprite = Visual(g).GetComponent<Engine::SpriteRenderer>();
        EXPECT_EQ(sprite->sprite->name.rfind(prefix, 0), 0u) << sprite->sprite->name;

        auto& ani = BallAnimator(g);
        const auto& layer = ani.Overrides();
        // This has to be an ASSERT, as at() below throws when the key is absent.
        ASSERT_TRUE(layer.count(Defines::BALL_ANI_IDLE_NAME));
        EXPECT_EQ(FirstFrame(layer.at(Defines::BALL_ANI_IDLE_NAME)), prefix + "0");
        EXPECT_EQ(layer.count(Defines::BALL_ANI_HIT_NAME), c.hitClip ? 1u : 0u)
            << "no hit clip of an earlier skin stays";
        EXPECT_EQ(FirstFrame(ani.CurrentClip()), prefix + "0");

        // A rim touch plays the skin's own hit clip.
        PlayBallHit(gm);
        g.Frames(1);
        if (c.hitClip) {
            EXPECT_EQ(ani.CurrentStateName(), Defines::BALL_ANI_HIT_NAME);
            EXPECT_EQ(FirstFrame(ani.CurrentClip()), prefix + "4");
        } else {
            EXPECT_EQ(ani.CurrentStateName(), Defines::BALL_ANI_IDLE_NAME);
        }
        EXPECT_EQ(gm.BackGround()->BG_Image->sprite->name, c.backdrop);
        EXPECT_EQ(gm.SyncPlayerData()->current_CustomBall, c.skin);
        // The next case expects the idle clip one frame after its pick, so a hit clip started here
        // first gets thirty frames to run.
        g.Frames(30);
    }
}

TEST(BallSkin, TheChosenSkinComesBackAfterARestart) {
    TestSupport::TempDir saves;
    HeadlessOptions o;
    o.savesFrom = saves.Str();
    {
        // The inner block destroys the first game before the second starts, while the folder
        // declared outside it outlives both.
        HeadlessGame first(o);
        ASSERT_TRUE(first.RunUntilMenu());
        // A skin the wallet owns (the lists are shared with the live wallet).
        first.gm().AnsyncPlayerData().collect_Stikers->push_back(139);
        // Owning the ball and having chosen it are kept in different records: this writes the
        // wallet, and GameQuit writes the settings.
        ASSERT_TRUE(first.gm().SaveWallet());
        first.gm().ChoiceCustom(139);
        first.gm().GameQuit();  // the settings record is written on the way out
    }
    HeadlessGame second(o);
    ASSERT_TRUE(second.RunUntilMenu());
    second.Frames(1);
    EXPECT_EQ(second.gm().SyncPlayerData()->current_CustomBall, 139);
    EXPECT_EQ(Visual(second).GetComponent<Engine::SpriteRenderer>()->sprite->name.rfind("Ball_139_0_", 0), 0u);
    EXPECT_EQ(FirstFrame(BallAnimator(second).CurrentClip()), "Ball_139_0_0");
    EXPECT_EQ(second.gm().BackGround()->BG_Image->sprite->name, "Ball_139");
    EXPECT_EQ(second.gm().Main_UI()->QrestionText->color, second.gm().BackGround()->NightColor);
}

TEST(BallSkin, ASkinTheTableDoesNotHaveFallsBackToTheStartingBall) {
    HeadlessGame g;
    ASSERT_TRUE(g.RunUntilMenu());
    auto& gm = g.gm();
    // Starting from 44 makes the first fallback a visible change; a fresh game already wears ball
    // 0 and would pass without doing anything.
    gm.ChoiceCustom(44);
    // The values are one below the range, the first index past its end, and one far beyond it.
    for (int bad : {-1, int(gm.BallDatas().size()), 100000}) {
        SCOPED_TRACE(bad);
        gm.ChoiceCustom(bad);
        g.Frames(1);
        EXPECT_EQ(gm.SyncPlayerData()->current_CustomBall, 0);
        EXPECT_EQ(FirstFrame(BallAnimator(g).CurrentClip()), "Ball_0_0_0");
        EXPECT_EQ(gm.BackGround()->BG_Image->sprite->name, "BackgroundImage_0");
    }
}

TEST(BallSkin, DuringTheTutorialAPickChangesTheLookButNotTheChoice) {
    HeadlessOptions o;
    o.offerTutorial = true;
    HeadlessGame g(o);
    ASSERT_TRUE(g.RunUntilMenu());
    auto& gm = g.gm();
    // The test means nothing if the tutorial already counts as played, so that is ruled out first.
    ASSERT_FALSE(gm.AnsyncPlayerData().playTutorial);
    gm.ChoiceCustom(44);
    g.Frames(1);
    EXPECT_EQ(FirstFrame(BallAnimator(g).CurrentClip()), "Ball_44_0_0");
    EXPECT_EQ(gm.BackGround()->BG_Image->sprite->name, "Ball_44");
    EXPECT_EQ(gm.SyncPlayerData()->current_CustomBall, 0) << "the choice waits for the tutorial's end";
}

}  // namespace
