#include "platform/World.h"

#include <algorithm>

#include "platform/Layout.h"
#include "platform/Time.h"
#include "platform/files/Resources.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"

namespace Engine {
namespace {
World* gCurrent = nullptr;
}

World::World(Resources& _resources)
    : res(_resources),
      layoutLoader(std::make_unique<LayoutLoader>(_resources)),
      physicsSystem(std::make_unique<PhysicsSystem>()),
      inputState(std::make_unique<Input>()),
      eventSystem(std::make_unique<EventSystem>()) {
    previous = gCurrent;
    gCurrent = this;
}

World::~World() {
    // Destroy everything while this world is still current, so components can
    // reach it from their OnDestroy.
    for (auto& r : roots) r->Destroy();
    FlushDestroyed();
    roots.clear();
    gCurrent = previous;
}

World& World::Current() { return *gCurrent; }
World* World::CurrentOrNull() { return gCurrent; }

Node* World::AddRoot(std::unique_ptr<Node> _node) {
    Node* raw = _node.get();
    raw->parent = nullptr;
    roots.push_back(std::move(_node));
    Node::TreeChanged();
    raw->ForEach([](Node& n) { n.inWorld = true; });
    raw->AwakeTree();
    return raw;
}

Node* World::CreateNode(const std::string& _name) { return AddRoot(std::make_unique<Node>(_name)); }

Node* World::Instantiate(const std::string& _templatePath, Node* _parent) {
    auto node = layoutLoader->Build(_templatePath);
    return _parent ? _parent->AddChild(std::move(node)) : AddRoot(std::move(node));
}

Node* World::FindWithTag(const std::string& _tag) const {
    Node* found = nullptr;
    for (const auto& r : roots) {
        r->ForEach(
            [&](Node& n) {
                if (!found && n.tag == _tag && n.activeInHierarchy()) found = &n;
            },
            false);
        if (found) break;
    }
    return found;
}

std::unique_ptr<Node> World::TakeRoot(Node* _n) {
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() != _n) continue;
        std::unique_ptr<Node> taken = std::move(*it);
        roots.erase(it);
        Node::TreeChanged();
        return taken;
    }
    return nullptr;
}

void World::LoadScene(int _index) {
    if (_index < 0 || _index >= int(scenes.size()))
        throw LayoutError("no scene with build index " + std::to_string(_index));
    for (auto& r : roots)
        if (!r->persistent) r->Destroy();
    FlushDestroyed();
    auto built = layoutLoader->BuildScene(scenes[size_t(_index)]);
    activeScene = _index;
    for (auto& n : built) AddRoot(std::move(n));
}

void World::VisitActive(const std::function<void(Node&)>& _fn) const {
    // Indexed, because a callback that adds a root can reallocate the vector and invalidate
    // iterators; such a root is visited too.
    for (size_t i = 0; i < roots.size(); ++i) roots[i]->ForEach(_fn, false);
}

void World::SendLifecycle(AppLifecycle _event) {
    std::vector<Component*> list;
    VisitActive([&](Node& n) {
        // Unlike updates, started isn't required here, so a component can get an event before its
        // Start.
        for (auto& c : n.components)
            if (c->awoken && c->isEnabled && !c->destroyed) list.push_back(c.get());
    });
    for (Component* c : list)
        if (!c->destroyed && c->isActiveAndEnabled()) c->OnAppLifecycle(_event);
}

void World::RunStarts() {
    // A component waits for its Start only after the tree changed (it was
    // added, shown or enabled): an unchanged tree has none waiting.
    if (startsCheckedAt == Node::TreeVersion()) return;
    std::vector<Component*> pending;
    VisitActive([&](Node& n) {
        for (auto& c : n.components)
            if (!c->started && c->awoken && c->isEnabled && !c->destroyed) pending.push_back(c.get());
    });
    bool startedAny = false;
    for (Component* c : pending) {
        if (c->started || c->destroyed || !c->isActiveAndEnabled()) continue;
        c->started = true;
        startedAny = true;
        c->Start();
    }
    // What Start changed is looked at again next frame.
    if (startedAny) Node::TreeChanged();
    startsCheckedAt = pending.empty() ? Node::TreeVersion() : 0;
}

void World::RunUpdates() {
    if (updatesBuiltAt != Node::TreeVersion()) {
        updates.clear();
        clocks.clear();
        clocksToPrune = false;
        VisitActive([&](Node& n) {
            for (auto& c : n.components) {
                if (!c->started || !c->isEnabled || c->destroyed) continue;
                if (!c->hasNoUpdate) updates.push_back(c.get());
                if (!c->neverDue) clocks.push_back(c.get());
            }
        });
        updatesBuiltAt = Node::TreeVersion();
    } else if (clocksToPrune) {
        std::erase_if(clocks, [](const Component* c) { return c->neverDue; });
        clocksToPrune = false;
    }
    // An Update may change the tree: the list stays as it was at the start
    // of the pass (nothing is freed before the frame ends), and once the
    // tree moved on each component is asked again before its turn.
    const uint64_t builtAt = updatesBuiltAt;
    bool emptyFound = false;
    for (Component* c : updates) {
        if (c->destroyed || (Node::TreeVersion() != builtAt && !c->isActiveAndEnabled())) continue;
        c->Update();
        emptyFound |= c->hasNoUpdate;
    }
    if (emptyFound) std::erase_if(updates, [](const Component* c) { return c->hasNoUpdate; });
}

void World::Frame(float _realDt) {
    Time::Advance(_realDt);
    if (pendingScene >= 0) {
        const int s = pendingScene;
        // Cleared before loading, so a scene requested during the load waits for the next frame
        // and a failed load isn't retried.
        pendingScene = -1;
        LoadScene(s);
    }
    inputState->BeginFrame();
    eventSystem->Process(*this);
    RunStarts();
    physicsSystem->Step(*this, Time::deltaTime);
    RunUpdates();
    SequenceOwner::TickAll(Time::deltaTime, Time::unscaledDeltaTime);
    FlushDestroyed();
}

double World::SecondsUntilChange(double _pollSeconds) const {
    // A tree changed since its lists were built may have starts and updates to come.
    const uint64_t tree = Node::TreeVersion();
    if (pendingScene >= 0 || !destroyQueue.empty() || startsCheckedAt != tree || updatesBuiltAt != tree) return 0;
    if (physicsSystem->Moving()) return 0;
    double soonest = SequenceOwner::SecondsUntilAnyResumes(_pollSeconds);
    // The tree is as it was when the list was built: all listed are active and enabled.
    for (const Component* c : clocks) {
        if (soonest <= 0) break;
        soonest = std::min(soonest, c->SecondsUntilChange());
        clocksToPrune |= c->neverDue;
    }
    return soonest;
}

void World::FlushDestroyed() {
    if (destroyQueue.empty()) return;
    Node::TreeChanged();
    // OnDestroy handlers may destroy more: notify until nothing new is queued,
    // then free everything at once.
    std::vector<Node*> queue;
    while (!destroyQueue.empty()) {
        auto batch = std::move(destroyQueue);
        destroyQueue.clear();
        for (Node* n : batch) n->NotifyDestroyed();
        queue.insert(queue.end(), batch.begin(), batch.end());
    }
    for (Node* n : queue) {
        auto& comps = n->components;
        comps.erase(std::remove_if(comps.begin(), comps.end(),
                                   [](const std::unique_ptr<Component>& c) { return c->destroyed; }),
                    comps.end());
    }
    for (size_t i = 0; i < roots.size();) {
        if (roots[i]->destroyed) {
            roots.erase(roots.begin() + long(i));
            continue;
        }
        roots[i]->ForEach([](Node& n) {
            auto& ch = n.children;
            ch.erase(std::remove_if(ch.begin(), ch.end(), [](const std::unique_ptr<Node>& c) { return c->destroyed; }),
                     ch.end());
        });
        ++i;
    }
    // What the OnDestroy handlers looked up may point at what was freed.
    Node::TreeChanged();
}

}  // namespace Engine
