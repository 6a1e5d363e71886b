#pragma once
// The world holds the root nodes of the loaded scene and the nodes kept
// across scenes, and runs the frame: input, physics, updates, sequences,
// destruction. Rendering is asked for separately.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Node.h"

namespace Engine {

class Resources;
class LayoutLoader;
class PhysicsSystem;
class Input;
class EventSystem;

class World {
public:
    World(Resources& _resources);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game runs in (one at a time).
    static World& Current();
    static World* CurrentOrNull();

    Resources& resources() { return res; }
    LayoutLoader& layouts() { return *layoutLoader; }
    PhysicsSystem& physics() { return *physicsSystem; }
    Input& input() { return *inputState; }
    EventSystem& events() { return *eventSystem; }

    // Adds a root node and wakes its tree.
    Node* AddRoot(std::unique_ptr<Node> _node);
    Node* CreateNode(const std::string& _name);
    // Builds a template ("Object/Ball") under the parent, or as a root.
    Node* Instantiate(const std::string& _templatePath, Node* _parent = nullptr);
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots; }

    Node* FindWithTag(const std::string& _tag) const;
    template <typename T>
    T* FindObjectOfType() const {
        for (const auto& r : roots)
            if (auto* t = r->GetComponentInChildren<T>(false)) return t;
        return nullptr;
    }

    // Scenes by build index; each is a layout file ("Scene/Logo").
    void SetScenes(std::vector<std::string> _layoutPaths) { scenes = std::move(_layoutPaths); }
    int ActiveSceneIndex() const { return activeScene; }
    // Loads the scene (now) and makes it active; nodes not kept are destroyed.
    void LoadScene(int _index);
    // Loads at the start of the next frame (the engine's background load).
    void LoadSceneAsync(int _index) { pendingScene = _index; }

    // One frame of game logic with the given real frame length in seconds.
    void Frame(float _realDt);
    // Real seconds until a frame may change anything by itself (not in
    // answer to input): 0 when something moves or animates; infinity when
    // all stands still. Sequences that wait for a frame or a condition are
    // due in _pollSeconds: on a still screen what they look at changes only
    // when something else runs, or on another thread (an answer from the
    // network). The desktop host sleeps until then, or until input, once the
    // last frames drew nothing.
    double SecondsUntilChange(double _pollSeconds) const;
    // Components the update pass visits: those with an Update of their own.
    size_t UpdatingComponents() const { return updates.size(); }

    // Hands a life-cycle event to every active, enabled component, in hierarchy order.
    void SendLifecycle(AppLifecycle _event);

    // Visits every active node in hierarchy order (roots in order).
    void VisitActive(const std::function<void(Node&)>& _fn) const;

    // Screen size in pixels (set by the host; used by cameras and canvases).
    int screenWidth = 1080;
    int screenHeight = 1920;

    void QueueDestroy(Node* _n) { destroyQueue.push_back(_n); }
    // Hands a root node over to the caller (it is re-parented elsewhere).
    std::unique_ptr<Node> TakeRoot(Node* _n);

private:
    void RunStarts();
    void RunUpdates();
    void FlushDestroyed();

    Resources& res;
    std::unique_ptr<LayoutLoader> layoutLoader;
    std::unique_ptr<PhysicsSystem> physicsSystem;
    std::unique_ptr<Input> inputState;
    std::unique_ptr<EventSystem> eventSystem;
    std::vector<std::unique_ptr<Node>> roots;
    std::vector<Node*> destroyQueue;
    std::vector<std::string> scenes;
    int activeScene = -1;
    int pendingScene = -1;
    World* previous = nullptr;
    // Built from the tree at a Node::TreeVersion (0: never): the started,
    // enabled components of active nodes, in hierarchy order, that have an
    // Update of their own (updates) or may say when they change (clocks).
    // While the version stands, every one listed is active and enabled.
    std::vector<Component*> updates;
    std::vector<Component*> clocks;
    uint64_t updatesBuiltAt = 0;
    // Some listed component turned out to have no Update / never to be due.
    mutable bool clocksToPrune = false;
    uint64_t startsCheckedAt = 0;
};

}  // namespace Engine
