// The frame keeps its list of what updates between frames and builds it
// again when the tree changes: every way a component comes, goes, shows or
// hides between two frames (or during one) reaches the next frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/World.h"
#include "platform/files/Resources.h"

using namespace Engine;

namespace {

// Writes its name into the log at Start and at each Update.
class Counter : public Behaviour {
public:
    // Counters share the test's log, so the order of its entries is the order of the calls across
    // components.
    Counter(std::vector<std::string>* _log, std::string _name) : log(_log), name(std::move(_name)) {}
    void Start() override { log->push_back(name + " start"); }
    void Update() override {
        log->push_back(name);
        // Runs after the name is logged, so a change made here cannot take away this component's
        // own entry.
        if (onUpdate) onUpdate();
    }
    std::function<void()> onUpdate;

private:
    std::vector<std::string>* log;
    std::string name;
};

class WorldFrame : public ::testing::Test {
protected:
    // Clears the log first and returns a copy, so a comparison sees the calls of this one frame.
    std::vector<std::string> Frame() {
        log.clear();
        world.Frame(0.016f);
        return log;
    }
    using Log = std::vector<std::string>;
    // Members are built in the order they are declared, so res has to stand above world, which is
    // built from it.
    Resources res{"/nonexistent"};
    World world{res};
    std::vector<std::string> log;
};

TEST_F(WorldFrame, ChangesBetweenFramesReachTheNextFrame) {
    Node* a = world.CreateNode("a");
    auto* ca = a->AddComponent<Counter>(&log, "a");
    EXPECT_EQ(Frame(), (Log{"a start", "a"}));
    EXPECT_EQ(Frame(), (Log{"a"}));

    // The steps add up: each one changes the tree that the step before it left.
    struct Step {
        const char* what;
        std::function<void()> change;
        Log next;
    };
    // The first step fills these two and the later ones use them through the captured references,
    // so it has to stay first.
    Node* b = nullptr;
    Counter* cb = nullptr;
    const std::vector<Step> steps = {
        {"a child added",
         [&] {
             b = a->CreateChild("b");
             cb = b->AddComponent<Counter>(&log, "b");
         },
         {"b start", "a", "b"}},
        {"the child hidden", [&] { b->SetActive(false); }, {"a"}},
        {"the child shown", [&] { b->SetActive(true); }, {"a", "b"}},
        {"its component off", [&] { cb->SetEnabled(false); }, {"a"}},
        {"its component on", [&] { cb->SetEnabled(true); }, {"a", "b"}},
        {"moved to the roots", [&] { b->SetParent(nullptr); }, {"a", "b"}},
        {"put back under a", [&] { b->SetParent(a); }, {"a", "b"}},
        {"a component off", [&] { ca->SetEnabled(false); }, {"b"}},
        {"destroyed",
         [&] {
             // Switched on again first, so that the frame after the destruction still has an entry
             // to show.
             ca->SetEnabled(true);
             b->Destroy();
         },
         {"a"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(Frame(), s.next);
        // Start runs once, so the second frame expects the same list without its start entries: "b
        // start", "a", "b" becomes "a", "b".
        Log after;
        for (const auto& e : s.next)
            if (e.find(" start") == std::string::npos) after.push_back(e);
        EXPECT_EQ(Frame(), after) << "and the frame after";
    }
}

TEST_F(WorldFrame, AComponentAddedOrShownDuringUpdatesWaitsForTheNextFrame) {
    Node* a = world.CreateNode("a");
    Node* hidden = world.CreateNode("hidden");
    hidden->AddComponent<Counter>(&log, "hidden");
    hidden->SetActive(false);
    auto* ca = a->AddComponent<Counter>(&log, "a");
    // Gets a's Start out of the way. The hidden node has not started yet, which is why its start
    // shows up later.
    Frame();
    bool done = false;
    ca->onUpdate = [&] {
        // The hook runs at each Update; without this guard the second frame would add another
        // "late" node.
        if (done) return;
        done = true;
        hidden->SetActive(true);
        a->CreateChild("late")->AddComponent<Counter>(&log, "late");
    };
    EXPECT_EQ(Frame(), (Log{"a"}));
    // Both Starts come before the first Update. "late" is a child of a, so it runs before the root
    // "hidden".
    EXPECT_EQ(Frame(), (Log{"late start", "hidden start", "a", "late", "hidden"})) << "in the order of the tree";
}

// Has no Update of its own; says it changes in a given time.
class Clock : public Component {
public:
    double SecondsUntilChange() const override { return due; }
    double due = 2.5;
};

TEST_F(WorldFrame, OnlyComponentsWithAnUpdateAreVisitedAndTheirTurnsStayExact) {
    Node* a = world.CreateNode("a");
    for (int i = 0; i < 50; ++i) a->CreateChild("plain")->AddComponent<Component>();
    auto* ca = a->AddComponent<Counter>(&log, "a");
    Node* b = a->CreateChild("b");
    b->AddComponent<Counter>(&log, "b");
    Node* c = world.CreateNode("c");
    auto* cc = c->AddComponent<Counter>(&log, "c");
    auto* clock = c->AddComponent<Clock>();
    // The Starts of the whole tree come first, then the Updates, with a parent before its child
    // and the roots in the order they were created.
    EXPECT_EQ(Frame(), (Log{"a start", "b start", "c start", "a", "b", "c"}));
    Frame();
    EXPECT_EQ(world.UpdatingComponents(), 3u) << "the 50 plain components and the clock left the pass";
    Frame();
    EXPECT_EQ(world.SecondsUntilChange(0.1), 2.5) << "a component without an Update still says when it changes";
    clock->due = 0;
    // No frame ran since due was changed, so the answer comes from the component at the time of
    // asking.
    EXPECT_EQ(world.SecondsUntilChange(0.1), 0);

    // Within one pass: what an Update hides, switches off or destroys loses its turn at once.
    struct Change {
        const char* what;
        std::function<void()> change, undo;
        Log pass;
    };
    // The changes run inside a's Update, the first of the pass, while b and c still have their
    // turns to lose. GetChild(3) is one of the 50 plain nodes, which were created before b.
    const std::vector<Change> changes = {
        {"b hidden", [&] { b->SetActive(false); }, [&] { b->SetActive(true); }, {"a", "c"}},
        {"c switched off", [&] { cc->SetEnabled(false); }, [&] { cc->SetEnabled(true); }, {"a", "b"}},
        {"c's node moved under b", [&] { c->SetParent(b); }, [&] { c->SetParent(nullptr); }, {"a", "b", "c"}},
        {"an unrelated node hidden",
         [&] { a->GetChild(3)->SetActive(false); },
         [&] { a->GetChild(3)->SetActive(true); },
         {"a", "b", "c"}},
    };
    for (const Change& ch : changes) {
        ca->onUpdate = ch.change;
        EXPECT_EQ(Frame(), ch.pass) << ch.what;
        // Taken off before the undo, or the frame below would make the change again.
        ca->onUpdate = nullptr;
        ch.undo();
        Frame();
    }
    // Comes last because c and its components cannot be used afterwards.
    ca->onUpdate = [&] { c->Destroy(); };
    EXPECT_EQ(Frame(), (Log{"a", "b"})) << "destroyed";
}

}  // namespace
