/*
 * Feeds raw pointer calls to Input and checks the touch phases that come out frame by frame, then
 * sends taps through a World to see which button's listener runs. Pointer calls show up as touches
 * only after the next BeginFrame, so the checks come after it. The fixture lays two overlapping
 * buttons on a canvas, and their listeners append names to the shared clicks list, which the tests
 * compare in order.
 */
#include <gtest/gtest.h>

#include "platform/EngineComponents.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"

using namespace Engine;

namespace {

TEST(InputTest, TapBetweenFramesIsSeenAsBeganThenEnded) {
    Input in;
    in.PointerDown(0, {10, 10});
    in.PointerUp(0, {12, 10});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 12);
    // The finger stays listed for the one frame in which it is Ended and is dropped by the next.
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTest, MovesInOneFrameMergeAndIdleFingerIsStationary) {
    Input in;
    in.PointerDown(0, {0, 0});
    in.BeginFrame();
    // Two moves before one BeginFrame give a single Moved touch at the later place, 9 and not 5.
    in.PointerMove(0, {5, 0});
    in.PointerMove(0, {9, 0});
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 9);
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
}

// Four events queued in one frame are spread over three: Began at 10, Moved at 60 with the stop at
// 50 merged away, Ended at 70.
TEST(InputTest, APressAndItsFirstMotionInOneFrameAreAPressWhereTheFingerWentDown) {
    Input in;
    in.PointerDown(0, {10, 10});
    in.PointerMove(0, {50, 10});
    in.PointerMove(0, {60, 10});
    in.PointerUp(0, {70, 10});
    in.BeginFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 10);
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 60) << "the motion of the first frame, merged";
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(in.GetTouch(0).position.x, 70);
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        world.screenWidth = 540;
        world.screenHeight = 960;
        canvas = world.CreateNode("canvas");
        canvas->AddComponent<Canvas>();
        // Back spans canvas x 340 to 740 and front 540 to 740, so front lies wholly inside back
        // and, created later, on top of it.
        back = AddButton("back", {0, 0}, {400, 400});
        front = AddButton("front", {100, 0}, {200, 200});
    }
    Button* AddButton(const char* name, Vec2 pos, Vec2 size) {
        Node* n = canvas->CreateChild(name);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        n->AddComponent<UiImage>();
        auto* b = n->AddComponent<Button>();
        b->AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Canvas units are 1080x1920; the screen is half that. Centre is (270, 480) px.
    void Tap(Vec2 down, Vec2 up) {
        // Press and release each get their own frame, so the event system sees them as separate
        // steps.
        world.input().PointerDown(0, down);
        world.Frame(0.016f);
        world.input().PointerUp(0, up);
        world.Frame(0.016f);
    }
    // Must stay above world, which is built from it: members are initialised in the order they are
    // declared.
    Resources res{"/nonexistent"};
    World world{res};
    Node* canvas = nullptr;
    Button* back = nullptr;
    Button* front = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(EventSystemTest, TopmostTargetTakesTheClick) {
    Tap({320, 480}, {320, 480});  // canvas (640, 960): inside both, front drawn last
    Tap({180, 480}, {180, 480});  // canvas (360, 960): only the back button
    EXPECT_EQ(clicks, (std::vector<std::string>{"front", "back"}));
}

TEST_F(EventSystemTest, ReleasingOutsideOrOnDisabledButtonDoesNotClick) {
    Tap({320, 480}, {20, 20});
    front->interactable = false;
    Tap({320, 480}, {320, 480});
    EXPECT_TRUE(clicks.empty()) << "a disabled button still blocks the one behind it";
    EXPECT_TRUE(world.events().IsPointerOverUi(world, {320, 480}));
    // Pixel (10, 900) is still on the canvas but outside both buttons, so bare canvas does not
    // count as UI.
    EXPECT_FALSE(world.events().IsPointerOverUi(world, {10, 900}));
}

TEST_F(EventSystemTest, HiddenButtonNeitherBlocksNorClicks) {
    // Unlike a button that is merely not interactable, an inactive node lets the press through to
    // the one behind.
    front->gameObject()->SetActive(false);
    Tap({320, 480}, {320, 480});
    EXPECT_EQ(clicks, (std::vector<std::string>{"back"}));
}

}  // namespace
