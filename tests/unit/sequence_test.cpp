/*
 * Checks how coroutine sequences are resumed by World::Frame, and how nodes keep their transforms,
 * order and life cycle. A sequence runs up to its first wait inside StartSequence; later steps
 * come from frames, according to the kind of wait and Time::timeScale. Time and
 * SecondsUntilAnyResumes are static and so shared between worlds, which is why the sequence tests
 * reset the time before they start. Frames are driven by hand with chosen lengths, so the results
 * do not depend on the real clock.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/files/Resources.h"

using namespace Engine;

namespace {

struct Recorder : Behaviour {
    std::vector<std::string> log;

    // Three log entries split by two kinds of wait: a frame wait, then one second of game time.
    // The size of the log therefore tells how far the sequence has come.
    Sequence Steps() {
        log.push_back("first");
        co_await NextFrame{};
        log.push_back("second");
        co_await WaitForSeconds(1.0);
        log.push_back("after 1s");
    }
    // The flag is passed by pointer because the condition has to see later changes. The variable
    // behind it must exist for as long as frames can still check it.
    Sequence Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        log.push_back("flag");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // Members are built in this order and destroyed in reverse: the world refers to the resources,
    // the node comes from the world and the recorder from the node.
    Resources res{"/nonexistent"};
    World world{res};
    Node* node = world.CreateNode("owner");
    Recorder* rec = node->AddComponent<Recorder>();
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartCall) {
    rec->StartSequence(rec->Steps());
    ASSERT_EQ(rec->log, (std::vector<std::string>{"first"}));
    world.Frame(0.1f);
    EXPECT_EQ(rec->log.back(), "second");
}

TEST_F(SequenceTest, GameTimeWaitStandsStillAtTimeScaleZero) {
    rec->StartSequence(rec->Steps());
    world.Frame(0.1f);  // second
    Time::timeScale = 0;
    // Fifty frames of 0.1 s are 5 s of real time, well past the one second waited for, but at
    // scale 0 none of it counts.
    for (int i = 0; i < 50; ++i) world.Frame(0.1f);
    EXPECT_EQ(rec->log.size(), 2u);
    Time::timeScale = 1;
    for (int i = 0; i < 9; ++i) world.Frame(0.1f);
    EXPECT_EQ(rec->log.size(), 2u) << "0.9 s of game time is not yet 1 s";
    // Nine frames gave 0.9 s. The last one is 0.11 and not 0.1, which takes the sum clearly over 1
    // s whatever the float rounding.
    world.Frame(0.11f);
    EXPECT_EQ(rec->log.back(), "after 1s");
}

// What the desktop host may sleep for: frames and conditions are looked at
// every poll; game time counts at the time scale and not at all when paused.
TEST_F(SequenceTest, SaysWhenTheFirstMayResume) {
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), never) << "none running";
    rec->StartSequence(rec->Steps());
    EXPECT_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), 0.1) << "a frame wait";
    // This frame ends the frame wait and starts the one-second wait. Its own 0.25 s does not count
    // towards the new wait, so the full 1.0 remains.
    world.Frame(0.25f);  // now waiting one second of game time
    EXPECT_DOUBLE_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), 1.0);
    world.Frame(0.25f);
    EXPECT_DOUBLE_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), 0.75);
    Time::timeScale = 0.5f;
    // 0.75 s of game time at half speed take 0.75 / 0.5 = 1.5 s of real time. At scale 0 the wait
    // cannot end, hence infinity.
    EXPECT_DOUBLE_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), 1.5);
    Time::timeScale = 0;
    EXPECT_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), never);
    bool flag = false;
    rec->StartSequence(rec->Until(&flag));
    EXPECT_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), 0.1) << "a condition, even paused";
    // The scale is static and the NodeTest cases do not reset it, so it is put back to 1 here.
    Time::timeScale = 1;
}

TEST_F(SequenceTest, ConditionIsCheckedEachFrame) {
    bool flag = false;
    rec->StartSequence(rec->Until(&flag));
    world.Frame(0.02f);
    EXPECT_TRUE(rec->log.empty());
    flag = true;
    world.Frame(0.02f);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"flag"}));
}

TEST_F(SequenceTest, DestroyingOrDeactivatingTheOwnerEndsItsSequences) {
    auto h = rec->StartSequence(rec->Steps());
    node->SetActive(false);
    EXPECT_TRUE(h.Done());
    // Deactivating ends the sequence for good and does not pause it: after reactivation a frame
    // passes and "second" is still not logged.
    node->SetActive(true);
    world.Frame(0.1f);
    EXPECT_EQ(rec->log, (std::vector<std::string>{"first"}));

    rec->StartSequence(rec->Steps());
    node->Destroy();
    world.Frame(0.1f);
    // Two seconds would be enough to finish the one-second wait if the sequence were still
    // running. The recorder went with its node, so its log can no longer be read and the test
    // looks at the roots instead.
    world.Frame(2.0f);
    EXPECT_EQ(world.Roots().size(), 0u);
}

TEST_F(SequenceTest, SequenceStartedInAFrameWaitsForTheNextOne) {
    struct Starter : Behaviour {
        int steps = 0;
        Sequence Count() {
            for (;;) {
                ++steps;
                co_await NextFrame{};
            }
        }
        void Update() override {
            if (steps == 0) StartSequence(Count());
        }
    };
    auto* s = node->AddComponent<Starter>();
    // Update starts the sequence during this frame, and its first step runs at once, making steps
    // 1. Were it also resumed in the same frame, the count would already be 2.
    world.Frame(0.02f);
    EXPECT_EQ(s->steps, 1);
    world.Frame(0.02f);
    EXPECT_EQ(s->steps, 2);
}

// A wait for a real time that a game event may cut short: due at its time,
// not at every poll, and over at the first frame that reaches the time.
TEST_F(SequenceTest, AWaitForARealTimeIsDueThenOrWhenItsConditionHolds) {
    struct Case {
        const char* what;
        int askAtFrame;  // -1: never
        int endsAtFrame;
    };
    for (const Case c : {Case{"the time reached", -1, 8}, Case{"asked sooner", 3, 3}}) {
        Time::Reset();
        Node* n = world.CreateNode("clock");
        auto* owner = n->AddComponent<Recorder>();
        int asks = 0, endedAt = -1, frame = 0;
        // The lambda captures nothing and gets pointers as parameters. Parameters are copied into
        // the coroutine's frame, whereas captures would live in the temporary lambda object, which
        // is gone by the time the sequence resumes.
        owner->StartSequence([](int* _asks, int* _endedAt, int* _frame) -> Sequence {
            // The count at the start is remembered, so the condition means "asked since then" and
            // not "ever asked".
            const int asked = *_asks;
            co_await WaitUntilOrRealTime(Time::unscaledTime + 1.0, [=] { return *_asks != asked; });
            *_endedAt = *_frame;
        }(&asks, &endedAt, &frame));
        EXPECT_DOUBLE_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), 1.0) << c.what;
        // Eight frames of 0.125 s add up to exactly 1.0, a sum without rounding, so the wait ends
        // at frame 8. In the other case asks goes up just before frame 3, and that same frame ends
        // it. After frame 1 the remaining time is 0.875.
        for (frame = 1; frame <= 10 && endedAt < 0; ++frame) {
            if (frame == c.askAtFrame) ++asks;
            world.Frame(0.125f);
            if (endedAt < 0) {
                EXPECT_DOUBLE_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), 1.0 - 0.125 * frame);
            }
        }
        EXPECT_EQ(endedAt, c.endsAtFrame) << c.what;
        // The owner is removed before the next case, because SecondsUntilAnyResumes looks at all
        // owners and a leftover one could change its answer.
        n->Destroy();
        world.Frame(0.125f);
    }
}

// A frame-by-frame count of game time that has nothing to do while paused:
// paused it is never due and resumes only when its condition holds; running
// it resumes every frame, as a frame wait would. A wait on the game's own
// state is never due by itself and resumes in the first frame it holds.
TEST_F(SequenceTest, GameFrameAndGameStateWaitsSayWhenTheyAreDue) {
    const double never = std::numeric_limits<double>::infinity();
    bool flag = false, state = false;
    int counted = 0, seen = 0;
    rec->StartSequence([](bool* _flag, int* _counted) -> Sequence {
        for (;;) {
            co_await NextGameFrameOr([_flag] { return *_flag; });
            ++*_counted;
        }
    }(&flag, &counted));
    rec->StartSequence([](bool* _state, int* _seen) -> Sequence {
        co_await WaitUntilGameState([_state] { return *_state; });
        ++*_seen;
    }(&state, &seen));
    struct Step {
        const char* what;
        float timeScale;
        bool flag, state;
        int counted, seen;
        double due;
    };
    // The rows build on each other, as the counts run on. In the fourth the flag lets the paused
    // counter go from 2 to 3, yet the wait is still not due by itself; in the fifth the state
    // changes once and seen stays 1 from then on.
    const Step steps[] = {
        {"running", 1, false, false, 1, 0, 0.1},
        {"running again", 1, false, false, 2, 0, 0.1},
        {"paused", 0, false, false, 2, 0, never},
        {"paused, the condition holds", 0, true, false, 3, 0, never},
        {"paused, the game's state changed", 0, false, true, 3, 1, never},
        {"running on", 1, false, false, 4, 1, 0.1},
    };
    for (const Step& st : steps) {
        Time::timeScale = st.timeScale;
        flag = st.flag;
        state = st.state;
        world.Frame(0.1f);
        EXPECT_EQ(counted, st.counted) << st.what;
        EXPECT_EQ(seen, st.seen) << st.what;
        // Asked after the frame, so this is about the wait the sequences have just entered and not
        // the one that ended.
        EXPECT_EQ(SequenceOwner::SecondsUntilAnyResumes(0.1), st.due) << st.what;
    }
    Time::timeScale = 1;
}

// Owners are ticked in the order they were made, whenever they started
// their sequences; one without sequences is passed over, one destroyed by an
// earlier one in the same tick is not ticked.
TEST_F(SequenceTest, OwnersTickInTheOrderTheyWereMade) {
    std::vector<std::string> log;
    // The log is captured by reference, so this lambda has to outlive the sequences made from it.
    // The name is a by-value parameter and each coroutine keeps its own copy.
    auto looping = [&log](std::string _name) -> Sequence {
        for (;;) {
            co_await NextFrame{};
            log.push_back(_name);
        }
    };
    Node* n = world.CreateNode("owners");
    auto* a = n->AddComponent<Recorder>();
    auto* b = n->AddComponent<Recorder>();
    auto* c = n->AddComponent<Recorder>();
    // c starts before a, and b has nothing to run, yet the log reads a, c: the order of creation
    // decides, not that of starting.
    c->StartSequence(looping("c"));
    const SequenceHandle ha = a->StartSequence(looping("a"));
    world.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    log.clear();
    a->StopSequence(ha);
    b->StartSequence(looping("b"));
    world.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
    log.clear();
    a->StartSequence(looping("a"));
    world.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"})) << "a idle, then busy again, keeps its place";
    log.clear();
    // b now has two sequences. In the next frame a logs, b logs, and b's second sequence removes c
    // before its turn, so "c" is missing already from the first of the two frames.
    b->StartSequence([](Node* _n, Component* _c) -> Sequence {
        co_await NextFrame{};
        _n->RemoveComponent(_c);
    }(n, c));
    world.Frame(0.1f);
    world.Frame(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b"})) << "c removed by b in the first of them";
}

TEST(NodeTest, ChildOrderTransformsAndActiveState) {
    Resources res{"/nonexistent"};
    World world{res};
    Node* root = world.CreateNode("root");
    root->localPosition = {1, 2, 0};
    root->localScale = {2, 2};
    Node* a = root->CreateChild("a");
    Node* b = root->CreateChild("b");
    b->localPosition = {1, 0, 0};
    EXPECT_EQ(root->GetChild(1), b);
    // World position is the parent's position plus the scaled local one: 1 + 2 * 1 = 3.
    EXPECT_FLOAT_EQ(b->Position().x, 3.0f);
    b->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0), b);
    EXPECT_EQ(a->SiblingIndex(), 1);
    root->localRotation = 90;
    // Turned by 90 degrees, the scaled offset (2, 0) becomes (0, 2), and added to the root's (1,
    // 2) it gives (1, 4).
    EXPECT_NEAR(b->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b->Position().y, 4.0f, 1e-5f);
    // Setting a world position has to undo the parent's transform: (5, 5) less (1, 2) is (4, 3),
    // turned back (3, -4), and halved (1.5, -2) as the local position.
    b->SetPosition({5, 5, 0});
    EXPECT_NEAR(b->Position().x, 5.0f, 1e-5f);
    EXPECT_NEAR(b->Position().y, 5.0f, 1e-5f);
    root->SetActive(false);
    // Deactivating a parent leaves the child's own flag alone and changes just the combined state.
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
}

TEST(NodeTest, AwakeRunsWhenFirstActiveAndStartBeforeFirstUpdate) {
    struct Hooks : Behaviour {
        std::vector<std::string>* log;
        explicit Hooks(std::vector<std::string>* l) : log(l) {}
        void Awake() override { log->push_back("awake"); }
        void Start() override { log->push_back("start"); }
        void Update() override { log->push_back("update"); }
        void OnDestroy() override { log->push_back("destroy"); }
    };
    Resources res{"/nonexistent"};
    World world{res};
    std::vector<std::string> log;
    auto n = std::make_unique<Node>("n");
    // The node is made inactive before it gets the component and joins the world, so neither step
    // may call Awake.
    n->SetActive(false);
    n->AddComponent<Hooks>(&log);
    Node* added = world.AddRoot(std::move(n));
    EXPECT_TRUE(log.empty());
    added->SetActive(true);
    // Awake runs inside SetActive, without waiting for a frame; Start and the first Update follow
    // together in the next one.
    EXPECT_EQ(log, (std::vector<std::string>{"awake"}));
    world.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "start", "update"}));
    added->Destroy();
    // Destroy takes effect by the end of this frame at the latest, with OnDestroy as the last
    // entry. The pointer must not be used after that.
    world.Frame(0.02f);
    EXPECT_EQ(log.back(), "destroy");
}

}  // namespace

namespace {

TEST(NodeTest, ReparentingKeepsWorldPositionAndMovesBetweenRoots) {
    Resources res{"/nonexistent"};
    World world{res};
    Node* a = world.CreateNode("a");
    Node* b = world.CreateNode("b");
    a->localPosition = {3, 0, 0};
    b->localPosition = {1, 1, 0};
    // b keeps its world position (1, 1), so its local one is recomputed against a at (3, 0): 1 - 3
    // = -2. It also leaves the list of roots, which drops to one.
    b->SetParent(a);
    EXPECT_EQ(world.Roots().size(), 1u);
    EXPECT_EQ(a->GetChild(0), b);
    EXPECT_NEAR(b->Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(b->localPosition->x, -2.0f, 1e-5f);
    // A null parent makes the node a root of the world again, still at the same world position.
    b->SetParent(nullptr);
    EXPECT_EQ(world.Roots().size(), 2u);
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_NEAR(b->Position().y, 1.0f, 1e-5f);
}

}  // namespace
