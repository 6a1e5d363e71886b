/*
 * Checks the Animator on small state machines and clips written as JSON into a temporary folder.
 * The fixture writes the shared files, a test adds its own, and only then is a layout instantiated
 * and the world stepped by hand with a chosen frame time. The expected numbers follow from adding
 * up those frame times and reading the clip's keys at the sum. Renderers and images are mostly
 * added after the tree is made, so tracks have to find components that come later. Time::timeScale
 * is shared by the whole process, so a test that changes it sets it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

// A heart-like machine: "isBoom" holds the Boom state, trigger "isIdle" plays one Pulse.
const char* kHeart = R"({
  "parameters": { "isIdle": "trigger", "isBoom": "bool" },
  "default": "Idle",
  "clips": { "Pulse": { "tracks": [ { "property": "scale", "keys": [[0, 1], [0.25, 2], [0.5, 1]] } ] } },
  "states": {
    "Idle":  { "clip": null },
    "Pulse": { "clip": "Pulse" },
    "Boom":  { "clip": { "tracks": [ { "property": "position", "keys": [[0, 0, 0], [1, 4, 8]] } ] }, "loop": true }
  },
  "transitions": [
    { "from": "Any", "to": "Boom", "conditions": ["isBoom"] },
    { "from": "Boom", "to": "Idle", "conditions": ["!isBoom"] },
    { "from": "Idle", "to": "Pulse", "conditions": ["isIdle"] },
    { "from": "Pulse", "to": "Idle", "exitTime": 1.0 }
  ]
})";

// A ball machine: a frame loop at rest, a hit flash on "isHit", back at its end.
const char* kBall = R"({
  "parameters": { "isHit": "trigger" },
  "states": [
    { "name": "Ball_Idle", "clip": "Animation/Clip/Ball_Idle", "loop": true },
    { "name": "Ball_Hit", "clip": { "name": "Ball_Hit", "frames": ["Image/Ball/Ball_0#Ball_0_0_2"], "fps": 4 } }
  ],
  "transitions": [
    { "from": "Any", "to": "Ball_Hit", "conditions": ["isHit"] },
    { "from": "Ball_Hit", "to": "Ball_Idle", "exitTime": 1 }
  ]
})";

// Makes the JSON of a sprite sheet with _cells cells of 10 by 10 in one row. Sheet("Ball_0_0_", 3)
// names them Ball_0_0_0, Ball_0_0_1 and Ball_0_0_2, at x 0, 10 and 20.
std::string Sheet(const std::string& _prefix, int _cells) {
    std::string s = R"({"sprites":[)";
    for (int i = 0; i < _cells; ++i)
        s += std::string(i ? "," : "") + R"({"name":")" + _prefix + std::to_string(i) + R"(","x":)" +
             std::to_string(i * 10) + R"(,"y":0,"w":10,"h":10})";
    return s + "]}";
}

// The order of the members matters: res is given the path of dir and world is given res, so they
// are built in that order and destroyed in reverse, the folder last.
class AnimatorTest : public ::testing::Test {
protected:
    // Writes the files that several tests share. It has to come before any Make, which reads the
    // layouts from this folder.
    void SetUp() override {
        Time::Reset();
        RegisterAnimationComponents();
        dir.Write("Animation/Controller/Heart.json", kHeart);
        dir.Write("Animation/Controller/Ball.json", kBall);
        dir.Write("Animation/Clip/Ball_Idle.json",
                  R"({ "sheet": "Image/Ball/Ball_0", "frames": ["Ball_0_0_0", "Ball_0_0_1"], "fps": 8 })");
        // Ball pictures: two skins, each with its own sheet.
        dir.Write("Image/Ball/Ball_0.png", "");
        // The picture beside this sheet is an empty file: the tests compare cell names, not
        // pixels.
        dir.Write("Image/Ball/Ball_0.sheet.json", Sheet("Ball_0_0_", 3));
        dir.Write("Image/Ball/Ball_3.png", "");
        dir.Write("Image/Ball/Ball_3.sheet.json", Sheet("Ball_3_0_", 3));
        // The replacement clips for the second skin. Their frames are bare cell names without a
        // sheet, and their rates differ from the machine's own clips, 10 instead of 8 and 12
        // instead of 4.
        dir.Write("Animation/Ball_Ani/Ball_3.json",
                  R"({ "Ball_Idle": { "frames": ["Ball_3_0_0", "Ball_3_0_1"], "fps": 10, "loop": true },
                       "Ball_Hit":  { "frames": ["Ball_3_0_2"], "fps": 12, "loop": false } })");
        dir.Write("Layout/Object/Heart.json", R"({ "name": "Heart", "components": [
                    { "type": "Animator", "controller": "Animation/Controller/Heart" } ] })");
        dir.Write("Layout/Object/Ball.json", R"({ "name": "Ball", "children": [ { "name": "Visual", "components": [
                    { "type": "Animator", "controller": "Animation/Controller/Ball" } ] } ] })");
    }

    // _template is a path below Layout without its ending: "Object/Heart" is
    // Layout/Object/Heart.json.
    Node* Make(const std::string& _template) { return world.Instantiate(_template); }

    // Searches below the node too, because the heart has its animator on the root while the ball
    // has it on the child Visual.
    static Animator& Anim(Node* _n) {
        auto* a = _n->GetComponentInChildren<Animator>(true);
        EXPECT_NE(a, nullptr);
        return *a;
    }

    // The name of the picture now shown, or "(none)" without a renderer or a sprite. The fallback
    // is static because a reference to it is returned.
    const std::string& Cell(Node* _n) {
        static const std::string none = "(none)";
        auto* sr = _n->GetComponentInChildren<SpriteRenderer>(true);
        return sr && sr->sprite ? sr->sprite->name : none;
    }

    void Frames(int _n, float _dt) {
        for (int i = 0; i < _n; ++i) world.Frame(_dt);
    }

    TestSupport::TempDir dir;
    Resources res{dir.Str()};
    World world{res};
};

// Also guards the transition from "Any": its condition stays true while Boom plays, so taking it
// again would set the state's time back to 0 on each frame.
TEST_F(AnimatorTest, BoolParameterHoldsAStateWhileSet) {
    Node* heart = Make("Object/Heart");
    Animator& a = Anim(heart);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetBool("isBoom", true);
    Frames(1, 0.25f);
    EXPECT_EQ(a.CurrentStateName(), "Boom");
    Frames(3, 0.25f);
    EXPECT_EQ(a.CurrentStateName(), "Boom") << "a held bool must not restart the state from any state";
    // The frame that enters Boom shows it at time 0 and three more bring it to 0.75 s. The track
    // runs to (4, 8) in one second, so the node stands at (3, 6).
    EXPECT_FLOAT_EQ(heart->localPosition->x, 3.0f);
    EXPECT_FLOAT_EQ(heart->localPosition->y, 6.0f);
    a.SetBool("isBoom", false);
    Frames(1, 0.25f);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    EXPECT_FALSE(a.GetBool("isBoom"));
}

// The frame that takes the transition shows Pulse at time 0, so the steps below count from the
// frame after it.
TEST_F(AnimatorTest, TriggerPlaysOnceThenReturnsAtExitTime) {
    Node* heart = Make("Object/Heart");
    Animator& a = Anim(heart);
    a.SetTrigger("isIdle");
    Frames(1, 0.125f);
    EXPECT_EQ(a.CurrentStateName(), "Pulse");
    EXPECT_FALSE(a.GetBool("isIdle")) << "taking the transition consumes the trigger";
    Frames(1, 0.125f);  // 0.125 s into the 0.5 s pulse
    // 0.125 s is halfway between the keys [0, 1] and [0.25, 2], which gives 1.5.
    EXPECT_FLOAT_EQ(heart->localScale->x, 1.5f);
    Frames(2, 0.125f);  // 0.375 s
    EXPECT_EQ(a.CurrentStateName(), "Pulse");
    Frames(1, 0.125f);  // 0.5 s: the clip is over
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    Frames(8, 0.125f);
    EXPECT_EQ(a.CurrentStateName(), "Idle") << "a consumed trigger must not fire again";
}

TEST_F(AnimatorTest, TriggerWaitsUntilAStateCanTakeIt) {
    Animator& a = Anim(Make("Object/Heart"));
    a.SetBool("isBoom", true);
    Frames(1, 0.1f);
    a.SetTrigger("isIdle");  // Boom has no transition on it
    Frames(3, 0.1f);
    EXPECT_EQ(a.CurrentStateName(), "Boom");
    a.SetBool("isBoom", false);
    // Two frames for two transitions: Boom to Idle, then Idle to Pulse on the trigger that was set
    // while Boom played.
    Frames(1, 0.1f);
    Frames(1, 0.1f);
    EXPECT_EQ(a.CurrentStateName(), "Pulse");
    a.SetTrigger("isIdle");
    a.ResetTrigger("isIdle");
    // One second outlasts the 0.5 s pulse. Back in Idle, a trigger that was still set would start
    // another one.
    Frames(10, 0.1f);
    EXPECT_EQ(a.CurrentStateName(), "Idle") << "a reset trigger fires nothing";
}

TEST_F(AnimatorTest, FadeFollowsGameTimeUnlessUnscaled) {
    // The machine is written straight into the layout instead of a controller file. It has one
    // state and so needs no "default"; two states without one are an error, as
    // BadAnimationFilesStopWithTheirName checks.
    const char* fade = R"({ "states": { "Fade": { "clip": { "tracks": [
        { "path": "Label", "property": "alpha", "keys": [[0, 1], [1, 0]] } ] } } } })";
    dir.Write("Layout/Object/Fade.json",
              std::string(R"({ "name": "Root", "components": [ { "type": "Animator", "controller": )") + fade +
                  R"( } ], "children": [ { "name": "Label" } ] })");
    dir.Write(
        "Layout/Object/FadeUi.json",
        std::string(
            R"({ "name": "Root", "components": [ { "type": "Animator", "updateMode": "UnscaledTime", "controller": )") +
            fade + R"( } ], "children": [ { "name": "Label" } ] })");
    // The two trees differ in their update mode: this one follows the game's time, the next one
    // real time.
    Node* world1 = Make("Object/Fade");
    Node* ui = Make("Object/FadeUi");
    Node* label = world1->Find("Label");
    auto* sr = label->AddComponent<SpriteRenderer>();
    sr->color = {0.2f, 0.4f, 0.6f, 1};
    label->localScale = {3, 3};
    // The image and the text sit on the same node, and the one alpha track has to reach both.
    auto* img = ui->Find("Label")->AddComponent<UiImage>();
    auto* txt = ui->Find("Label")->AddComponent<Text>();

    // The default state is already running before the first frame, so this frame's 0.25 s counts
    // at once and alpha is 1 - 0.25 = 0.75. A state entered through a transition shows time 0 on
    // its first frame instead.
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(sr->color->a, 0.75f);
    EXPECT_FLOAT_EQ(sr->color->r, 0.2f) << "a fade keeps the colour";
    EXPECT_FLOAT_EQ(label->localScale->x, 3.0f) << "properties without a track stay as code set them";
    EXPECT_FLOAT_EQ(img->color->a, 0.75f);
    EXPECT_FLOAT_EQ(txt->color->a, 0.75f);

    Time::timeScale = 0;
    // 2.5 s of real time. The unscaled fade passes its end at 1 s and stays at 0, while the other
    // one remains at 0.25 s.
    Frames(10, 0.25f);
    EXPECT_FLOAT_EQ(sr->color->a, 0.75f) << "game-time clips stand still while paused";
    EXPECT_FLOAT_EQ(img->color->a, 0.0f) << "unscaled clips run on while paused";
    Time::timeScale = 1;
    // The paused clip goes on from 0.25 s: two frames bring it to 0.75 s, so alpha is 0.25. The
    // four after that take it past its end.
    Frames(2, 0.25f);
    EXPECT_FLOAT_EQ(sr->color->a, 0.25f);
    Frames(4, 0.25f);
    EXPECT_FLOAT_EQ(sr->color->a, 0.0f) << "a finished clip holds its last value";
}

// Steps of 1/16 s are exact in binary, so the sums land right on the borders at 0.125 and 0.25 s
// and show that a border belongs to the later frame.
TEST_F(AnimatorTest, FramesSwapAtTheirRate) {
    Node* ball = Make("Object/Ball");
    Node* visual = ball->GetChild(0);
    visual->AddComponent<SpriteRenderer>();
    // 8 fps over two frames: 0 on [0, 0.125), 1 on [0.125, 0.25), then around again.
    const std::vector<std::pair<int, std::string>> seen{
        {1, "Ball_0_0_0"}, {2, "Ball_0_0_1"}, {3, "Ball_0_0_1"}, {4, "Ball_0_0_0"}, {6, "Ball_0_0_1"}};
    int frame = 0;
    for (const auto& [at, cell] : seen) {
        // frame is kept from row to row, so a row runs just the frames it adds: the row for 6 runs
        // two, reaching 0.375 s, which is 0.125 s into the second round.
        for (; frame < at; ++frame) world.Frame(0.0625f);
        EXPECT_EQ(Cell(ball), cell) << "after " << at << " frames of 1/16 s";
    }
    Anim(ball).SetTrigger("isHit");
    world.Frame(0.0625f);
    EXPECT_EQ(Cell(ball), "Ball_0_0_2");
    EXPECT_EQ(Anim(ball).CurrentStateName(), "Ball_Hit");
    // Counted from the entering frame at time 0 this is 0.1875 s, still short of one frame at 4
    // fps, 0.25 s.
    Frames(3, 0.0625f);
    EXPECT_EQ(Anim(ball).CurrentStateName(), "Ball_Hit");
    Frames(1, 0.0625f);  // the one-frame hit clip lasts 0.25 s
    EXPECT_EQ(Anim(ball).CurrentStateName(), "Ball_Idle");
}

// Both balls are stepped and hit in the same frames, so b shows what a would look like without its
// skin.
TEST_F(AnimatorTest, OverrideChangesOneObjectOnly) {
    Node* a = Make("Object/Ball");
    Node* b = Make("Object/Ball");
    a->GetChild(0)->AddComponent<SpriteRenderer>();
    b->GetChild(0)->AddComponent<SpriteRenderer>();
    // Compares the pointers: both animators must use the same controller object, so the skin below
    // may not be written into it.
    ASSERT_EQ(Anim(a).Controller(), Anim(b).Controller()) << "one shared machine";

    auto skin = Animator::LoadOverrides(res, "Animation/Ball_Ani/Ball_3");
    ASSERT_EQ(skin.size(), 2u);
    Anim(a).SetOverrides(skin);
    world.Frame(0.05f);
    EXPECT_EQ(Cell(a), "Ball_3_0_0") << "a skin's frame names are found on its own sheet";
    EXPECT_EQ(Cell(b), "Ball_0_0_0");
    Anim(a).SetTrigger("isHit");
    Anim(b).SetTrigger("isHit");
    world.Frame(0.05f);
    EXPECT_EQ(Cell(a), "Ball_3_0_2");
    EXPECT_EQ(Cell(b), "Ball_0_0_2");
    // value_or(true) makes a missing flag fail as well, so the clip has to carry an explicit
    // false.
    EXPECT_FALSE(Anim(a).CurrentClip()->loop.value_or(true)) << "the override's own loop flag";

    // A skin without a hit clip: a new layer with the idle clip only keeps the machine's hit clip.
    Anim(a).SetOverrides({{"Ball_Idle", skin["Ball_Idle"]}});
    // SetOverrides replaces the whole earlier set instead of adding to it. The hit clip is missing
    // from the new one, so the state already playing goes back to the machine's clip without
    // waiting for a frame.
    EXPECT_EQ(Anim(a).CurrentClip()->name, "Ball_Hit");
    EXPECT_EQ(Anim(a).CurrentClip(), Anim(b).CurrentClip());
    Anim(a).ClearOverrides();
    // 0.3 s is longer than the 0.25 s hit clip, so both balls are back in their idle state and on
    // the shared clip.
    Frames(6, 0.05f);
    EXPECT_EQ(Cell(a), Cell(b));
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesTheNodeAndRestartsWhenEnabled) {
    Node* heart = Make("Object/Heart");
    Animator& a = Anim(heart);
    a.SetBool("isBoom", true);
    // The first frame enters Boom and the second brings it to 0.25 s, so the node stops at (1, 2),
    // a place that differs from both the start and the end of the track.
    Frames(2, 0.25f);
    const Vec3 stopped = heart->localPosition;
    a.SetEnabled(false);
    Frames(4, 0.25f);
    EXPECT_EQ(heart->localPosition, stopped) << "a disabled animator applies nothing";
    // Cleared while the animator is disabled, so that nothing leads to Boom when it starts again.
    a.SetBool("isBoom", false);
    a.SetEnabled(true);
    world.Frame(0.25f);
    EXPECT_EQ(a.CurrentStateName(), "Idle");
    a.SetBool("isBoom", true);
    world.Frame(0.25f);
    // Boom had reached 0.25 s before the animator was disabled. Going on from there would give x =
    // 1 or more, and 0 shows that its time began anew.
    EXPECT_FLOAT_EQ(heart->localPosition->x, 0.0f) << "re-entered Boom from its start";
}

TEST_F(AnimatorTest, TracksReachChildPathsAndStepFlags) {
    // The first colour key has three numbers and so stands for alpha 1, while the second gives
    // 0.5. The last track names a node that does not exist and must be passed over without an
    // error.
    dir.Write("Layout/Object/Parts.json",
              R"({ "components": [ { "type": "Animator", "states": { "Show": { "clip": { "tracks": [
        { "path": "Body/Arm", "property": "rotation", "keys": [[0, 0], [1, 90]] },
        { "path": "Body/Arm", "property": "color", "keys": [[0, 1, 1, 1], [1, 0, 0.5, 1, 0.5]] },
        { "path": "Badge", "property": "active", "keys": [[0, false], [0.5, true], [0.75, false]] },
        { "path": "Gone/Nowhere", "property": "alpha", "keys": [[0, 0]] } ] } } } } ],
      "children": [ { "name": "Body", "children": [ { "name": "Arm" } ] }, { "name": "Badge" } ] })");
    Node* root = Make("Object/Parts");
    Node* arm = root->Find("Body/Arm");
    Node* badge = root->Find("Badge");
    auto* sr = arm->AddComponent<SpriteRenderer>();
    struct Step {
        float at;
        float rot;
        Color col;
        bool badge;
    };
    // The values at a quarter, a half and three quarters of the one-second tracks. At 0.25 s the
    // rotation is 90 / 4 = 22.5, red is 0.75 and alpha, going from 1 to 0.5, is 0.875. The flag
    // takes the value of the last key reached, so it is true from 0.5 s and false again at 0.75 s.
    const std::vector<Step> steps{{0.25f, 22.5f, {0.75f, 0.875f, 1, 0.875f}, false},
                                  {0.5f, 45, {0.5f, 0.75f, 1, 0.75f}, true},
                                  {0.75f, 67.5f, {0.25f, 0.625f, 1, 0.625f}, false}};
    for (const auto& st : steps) {
        world.Frame(0.25f);
        EXPECT_FLOAT_EQ(arm->localRotation, st.rot) << "at " << st.at;
        EXPECT_FLOAT_EQ(sr->color->r, st.col.r) << "at " << st.at;
        EXPECT_FLOAT_EQ(sr->color->g, st.col.g) << "at " << st.at;
        EXPECT_FLOAT_EQ(sr->color->a, st.col.a) << "at " << st.at;
        EXPECT_EQ(badge->activeSelf(), st.badge) << "the active flag steps, at " << st.at;
    }
}

// Everything drawn or placed in a tree, node by node in order, as text.
std::string Look(Node& _root) {
    std::string out;
    _root.ForEach([&](Node& n) {
        char line[256];
        // %a writes the floats exactly, in hexadecimal, so rounding in the text cannot hide a
        // small difference between two trees.
        std::snprintf(line, sizeof line, "%s %d %a %a %a|", n.name.c_str(), int(n.activeSelf()), n.localPosition->x,
                      n.localPosition->y, n.localRotation.get());
        out += line;
        for (const auto& c : n.Components()) {
            const Color* col = nullptr;
            const Sprite* sp = nullptr;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
                col = &s->color.get();
                sp = s->sprite.get().get();
            } else if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                // Graphic covers images and texts alike; a picture is looked for in images, and a
                // text gets "-" in its place.
                col = &g->color.get();
                if (auto* i = dynamic_cast<UiImage*>(g)) sp = i->sprite.get().get();
            }
            // Components without a colour leave no mark. The two trees can thus be compared
            // although one root has an Animator and the other a LookingUp.
            if (!col) continue;
            std::snprintf(line, sizeof line, " [%a %a %a %a %s]", col->r, col->g, col->b, col->a,
                          sp ? sp->name.c_str() : "-");
            out += line;
        }
        out += "\n";
    });
    return out;
}

// Plays another animator's clip on its own node by looking every track up,
// in the same update pass (after that animator).
class LookingUp : public Component {
public:
    // The animator is borrowed and belongs to another tree, which has to live as long as this
    // component is updated.
    explicit LookingUp(Animator* _a) : a(_a) {}
    // fmod folds a time past the end back into the loop: with a length of 1, a state time of 1.3 s
    // applies the pose at 0.3 s.
    void Update() override { a->CurrentClip()->Apply(node(), std::fmod(a->StateTime(), a->CurrentClip()->length)); }

private:
    Animator* a;
};

TEST_F(AnimatorTest, BoundTracksFollowTheTreeAsLookingUpEachFrameDoes) {
    // The same tree twice: one played by its animator (tracks bound to their
    // nodes once per tree version), one by looking every track up each frame.
    const std::string tracks = R"("tracks": [
        { "path": "Body/Arm", "property": "position", "keys": [[0, 0, 0], [1, 4, 2]] },
        { "path": "Body/Arm", "property": "color", "keys": [[0, 1, 1, 1], [1, 0, 0.5, 1, 0.5]] },
        { "path": "Body/Arm", "property": "sprite", "keys": [[0, "Image/Ball/Ball_0#Ball_0_0_0"],
                                                              [0.5, "Image/Ball/Ball_0#Ball_0_0_1"]] },
        { "path": "Badge", "property": "alpha", "keys": [[0, 1], [1, 0]] },
        { "path": "Body", "property": "rotation", "keys": [[0, 0], [1, 90]] } ])";
    // Both layouts are built from this string, so the trees start with the same nodes and differ
    // in who plays the tracks.
    const std::string children = R"("children": [ { "name": "Body", "children": [ { "name": "Arm" } ] },
                                                 { "name": "Badge" } ])";
    dir.Write("Layout/Object/Limbs.json", R"({ "components": [ { "type": "Animator", "states": { "Wave": {
        "loop": true, "clip": { "length": 1, )" +
                                              tracks + R"( } } } } ], )" + children + "}");
    dir.Write("Layout/Object/LimbsBare.json", "{ " + children + " }");
    Node* played = Make("Object/Limbs");
    Node* looked = Make("Object/LimbsBare");
    Animator& a = Anim(played);
    looked->AddComponent<LookingUp>(&a);
    // Each change is made to both trees between two frames.
    const std::vector<std::pair<int, std::function<void(Node&)>>> changes{
        {2, [](Node& r) { r.Find("Body/Arm")->AddComponent<SpriteRenderer>(); }},
        {4, [](Node& r) { r.Find("Body/Arm")->name = "Leg"; }},
        {6, [](Node& r) { r.Find("Body")->CreateChild("Arm")->AddComponent<UiImage>(); }},
        {8, [](Node& r) { r.Find("Body/Arm")->AddComponent<Text>(); }},
        {10,
         [](Node& r) {
             // Two nodes are called Arm after this, and sibling order decides between them. The
             // one made at frame 6 is now child 0 and takes the tracks, until frame 12 moves the
             // renamed one in front again.
             Node* leg = r.Find("Body/Leg");
             leg->name = "Arm";
             leg->SetSiblingIndex(1);  // behind the other Arm: the first of the name is found
         }},
        {12, [](Node& r) { r.Find("Body")->GetChild(1)->SetSiblingIndex(0); }},
        {14, [](Node& r) { r.Find("Body/Arm")->Destroy(); }},
        {16,
         [](Node& r) {
             // The node with the SpriteRenderer was destroyed at frame 14, so this is the Arm made
             // at frame 6. Without its image it is left with the Text added at frame 8.
             Node* arm = r.Find("Body/Arm");
             arm->RemoveComponent(arm->GetComponent<UiImage>());
         }},
        {18, [](Node& r) { r.Find("Badge")->SetParent(r.Find("Body"), false); }},
        {20, [](Node& r) { r.Find("Body/Badge")->SetParent(&r, false); }},
        {22, [](Node& r) { r.Find("Badge")->AddComponent<SpriteRenderer>(); }},
    };
    size_t next = 0;
    for (int frame = 0; frame < 26; ++frame) {
        // A change is made to both trees before the frame runs, so the animator has no frame in
        // between to get used to it. The frames without a change check the tracks that stay bound,
        // and 2.6 s in all take the clip twice round its loop.
        for (; next < changes.size() && changes[next].first == frame; ++next)
            for (Node* r : {played, looked}) changes[next].second(*r);
        world.Frame(0.1f);
        std::string want = Look(*looked), got = Look(*played);
        // The roots differ by name only.
        want = want.substr(want.find('|'));
        // Cutting at the first bar drops the root's active flag, position and rotation along with
        // its name. The tracks here move nodes below the root, which stay in the text.
        got = got.substr(got.find('|'));
        ASSERT_EQ(got, want) << "frame " << frame;
    }
    // Makes sure that the loop ran long enough to reach the last change, at frame 22.
    EXPECT_EQ(next, changes.size());
}

TEST_F(AnimatorTest, AStillPoseIsWrittenAgainOnceSomethingElseChangedIt) {
    // One value per track: after the first frame the pose stands, and is
    // written again only when something else changed a node or component it holds.
    dir.Write("Layout/Object/Pose.json", R"({ "components": [ { "type": "Animator", "states": { "Hold": {
        "clip": { "tracks": [
            { "property": "position", "keys": [[0, 1, 2]] },
            { "path": "Face", "property": "alpha", "keys": [[0, 0.5]] },
            { "path": "Face", "property": "sprite", "keys": [[0, "Image/Ball/Ball_0#Ball_0_0_1"]] } ] } } } } ],
      "children": [ { "name": "Face" } ] })");
    Node* pose = Make("Object/Pose");
    Node* face = pose->Find("Face");
    auto* sr = face->AddComponent<SpriteRenderer>();
    auto* image = face->AddComponent<UiImage>();
    // Compares exactly: with one key per track nothing is interpolated, so the values must come
    // out as they are in the file.
    auto check = [&](const std::string& _after) {
        EXPECT_EQ(pose->localPosition->x, 1.0f) << _after;
        EXPECT_EQ(pose->localPosition->y, 2.0f) << _after;
        EXPECT_EQ(sr->color->a, 0.5f) << _after;
        EXPECT_EQ(image->color->a, 0.5f) << _after;
        EXPECT_EQ(Cell(pose), "Ball_0_0_1") << _after;
    };
    world.Frame(0.1f);
    check("the first frame");
    // The first three change something that a track holds. The flip touches the renderer that the
    // pose writes to, but not a field that it writes, and the last step leaves all as it was.
    const std::vector<std::pair<std::string, std::function<void()>>> meddling{
        {"the node moved",
         [&] {
             pose->localPosition = {5, 5, 0};
         }},
        {"a colour set", [&] { image->color.Change([](Color& c) { c.a = 1; }); }},
        {"another picture", [&] { sr->sprite = nullptr; }},
        {"a field it does not write", [&] { sr->flipX = true; }},
        {"nothing", [] {}},
    };
    // The steps share one tree, and the check after a step makes sure that the next one starts
    // from the full pose again.
    for (const auto& [what, meddle] : meddling) {
        meddle();
        world.Frame(0.1f);
        check("after " + what);
    }
}

// The event lies at 0.2 s of a 0.5 s loop, so on the running clock it is due at 0.2, 0.7, 1.2 s
// and so on. The checks are made between those times, where rounding in the sum of the frames does
// not matter.
TEST_F(AnimatorTest, EventsCallTheirHandlerOncePerPass) {
    dir.Write("Layout/Object/Ev.json",
              R"({ "components": [ { "type": "Animator", "states": { "Loop": { "loop": true, "clip": {
        "length": 0.5, "events": [ { "time": 0.2, "function": "OnHalf" } ] } } } } ] })");
    Animator& a = Anim(Make("Object/Ev"));
    int calls = 0;
    a.SetEventHandler("OnHalf", [&] { ++calls; });
    Frames(1, 0.1f);
    EXPECT_EQ(calls, 0);
    Frames(2, 0.1f);
    EXPECT_EQ(calls, 1);
    // From 0.3 to 0.8 s, past the event at 0.7 s.
    Frames(5, 0.1f);
    EXPECT_EQ(calls, 2) << "once more on the second pass of the loop";
    // From 0.8 to 2.8 s in a single frame, which passes 1.2, 1.7, 2.2 and 2.7 s: four calls on top
    // of the two.
    world.Frame(2.0f);
    EXPECT_EQ(calls, 6) << "a long frame crosses four passes";
}

// The desktop host sleeps while no animator has anything to change.
TEST_F(AnimatorTest, SaysWhenItNextChanges) {
    // Infinity stands for no change to wait for, and 0 for a change due in the next frame.
    const double never = std::numeric_limits<double>::infinity();
    // Hold has a single key, so its picture stands still for 2 s, but its exit time still has to
    // wake the host. Rest has no clip and no way out.
    dir.Write("Layout/Object/Sign.json", R"({ "name": "Sign", "components": [ { "type": "Animator",
        "parameters": { "go": "bool" }, "default": "Hold",
        "clips": { "Hold": { "length": 2, "tracks": [ { "property": "alpha", "keys": [[0, 0.5]] } ] } },
        "states": { "Hold": { "clip": "Hold" }, "Rest": { "clip": null } },
        "transitions": [ { "from": "Hold", "to": "Rest", "exitTime": 1.0 } ] } ] })");
    Animator& heart = Anim(Make("Object/Heart"));
    Frames(1, 0.1f);
    EXPECT_EQ(heart.SecondsUntilChange(), never) << "at rest";
    heart.SetTrigger("isIdle");
    // No frame has run since the trigger was set, so the answer has to look at the transitions and
    // not just at the playing clip.
    EXPECT_EQ(heart.SecondsUntilChange(), 0) << "a transition is ready";
    Frames(2, 0.1f);
    EXPECT_EQ(heart.SecondsUntilChange(), 0) << "the pulse plays";
    // The transition from "Any" takes the heart out of the running pulse and into the looping
    // Boom.
    heart.SetBool("isBoom", true);
    Frames(1, 0.1f);
    Time::timeScale = 0;
    EXPECT_EQ(heart.SecondsUntilChange(), never) << "a loop in game time, paused";
    heart.updateMode = AnimatorUpdateMode::UnscaledTime;
    EXPECT_EQ(heart.SecondsUntilChange(), 0) << "a loop in real time, paused";
    // Put back before the next part, whose numbers count on time running at its normal rate.
    Time::timeScale = 1;

    // A pose that holds still until its exit time.
    Animator& sign = Anim(Make("Object/Sign"));
    Frames(1, 0.5f);
    // The first frame used 0.5 s of the 2 s, which leaves 1.5 s.
    EXPECT_DOUBLE_EQ(sign.SecondsUntilChange(), 1.5);
    Time::timeScale = 0.5f;
    // The answer is in real seconds: at half speed the remaining 1.5 s of game time take 1.5 / 0.5
    // = 3 s.
    EXPECT_DOUBLE_EQ(sign.SecondsUntilChange(), 3.0);
    Time::timeScale = 1;
    // Three more frames make the 2 s full, and the exit leads to Rest.
    Frames(3, 0.5f);
    EXPECT_EQ(sign.CurrentStateName(), "Rest");
    EXPECT_EQ(sign.SecondsUntilChange(), never);
}

TEST_F(AnimatorTest, PlayJumpsAndRejectsUnknownStates) {
    Animator& a = Anim(Make("Object/Heart"));
    EXPECT_TRUE(a.Play("Pulse", 0.5f));
    // The second argument of Play is a part of the clip's length, not seconds: 0.5 of the 0.5 s
    // pulse is 0.25 s. It holds at once, without a frame.
    EXPECT_FLOAT_EQ(a.StateTime(), 0.25f);
    // An unknown name is answered with false and leaves the current state as it was.
    EXPECT_FALSE(a.Play("Nope"));
    EXPECT_EQ(a.CurrentStateName(), "Pulse");
}

// One broken file and the text that the error must contain. With layout null a plain layout that
// points to Animation/Controller/Bad is used.
struct BadFile {
    const char* what;
    const char* controller;  // written to Animation/Controller/Bad unless null
    const char* layout;
    const char* mustName;
};

TEST_F(AnimatorTest, BadAnimationFilesStopWithTheirName) {
    // The unknown state is looked for with its quotation marks, since a bare B would also be found
    // in the name Bad.
    const std::vector<BadFile> cases{
        {"missing controller", nullptr,
         R"({"components":[{"type":"Animator","controller":"Animation/Controller/Missing"}]})",
         "Animation/Controller/Missing"},
        {"unknown state", R"({"states":{"A":{}},"transitions":[{"from":"A","to":"B","exitTime":1}]})", nullptr,
         "\"B\""},
        {"undeclared parameter", R"({"states":{"A":{}},"transitions":[{"to":"A","conditions":["isHiy"]}]})", nullptr,
         "isHiy"},
        {"always-true transition", R"({"states":{"A":{}},"transitions":[{"from":"A","to":"A"}]})", nullptr, "neither"},
        {"missing clip file", R"({"states":{"A":{"clip":"Animation/Clip/Gone"}}})", nullptr, "Animation/Clip/Gone"},
        {"missing frame", R"({"states":{"A":{"clip":{"frames":["Ball_9_9_9"]}}}})", nullptr, "Ball_9_9_9"},
        {"bad key", R"({"states":{"A":{"clip":{"tracks":[{"property":"position","keys":[[0,"x",1]]}]}}}})", nullptr,
         "number"},
        {"no default", R"({"states":{"A":{},"B":{}}})", nullptr, "default"},
    };
    for (const auto& c : cases) {
        if (c.controller) dir.Write("Animation/Controller/Bad.json", c.controller);
        const std::string layout =
            c.layout ? c.layout : R"({"components":[{"type":"Animator","controller":"Animation/Controller/Bad"}]})";
        // The index of the case becomes part of the name, Object/Bad_0 to Object/Bad_7, so a
        // message can be matched to its own layout.
        const std::string tmpl = std::string("Object/Bad_") + std::to_string(&c - cases.data());
        dir.Write("Layout/" + tmpl + ".json", layout);
        try {
            Make(tmpl);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const LayoutError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.mustName), std::string::npos) << c.what << ": " << msg;
            EXPECT_NE(msg.find(tmpl), std::string::npos) << c.what << " names the layout: " << msg;
        }
    }
    // Loaded directly, without a layout around it, a missing file is reported as an
    // AnimationError.
    EXPECT_THROW(Animator::LoadOverrides(res, "Animation/Ball_Ani/Ball_77"), AnimationError);
}

}  // namespace
