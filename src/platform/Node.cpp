/*
 * Keeps the scene tree: each node owns its children and components, and world transforms and
 * activity are worked out on demand by walking the parents. Changes to the tree move a shared
 * version on, which makes cached component lookups stale. Changes of activity walk down the
 * subtree and run Awake, OnEnable and OnDisable on its components. Destruction has two stages:
 * Destroy and RemoveComponent only mark and queue, and NotifyDestroyed later runs the callbacks.
 * Changes of drawn fields go to one log shared by its readers, which is trimmed up to the slowest
 * of them.
 */
#include "platform/Node.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <cxxabi.h>

#include "platform/Layout.h"
#include "platform/World.h"

namespace Engine {

namespace {

// The log of drawn fields' changes, with every reader's place in it.
struct DrawLog {
    std::vector<DrawChange> entries;
    uint64_t base = 0;  // sequence number of entries[0]
    // These point at the place kept inside each reader, so a reader has to stay at its address
    // until its destructor takes the pointer out.
    std::vector<uint64_t*> readers;
};
DrawLog& TheDrawLog() {
    // Never destroyed: a reader may go after the static objects do.
    static DrawLog* log = new DrawLog;
    return *log;
}

void LogDrawChange(const Node* _node, DrawReach _reach) {
    DrawLog& log = TheDrawLog();
    // A new reader starts at the end of the log, so changes made while nobody reads need not be
    // kept.
    if (log.readers.empty()) return;
    // A node moved by many writes in a row is logged once.
    if (!log.entries.empty() && log.entries.back().node == _node && log.entries.back().reach == _reach) return;
    // Nobody read for a long while (a window in the background): one mark
    // that everything changed says as much.
    if (log.entries.size() >= (size_t(1) << 16)) {
        // Sequence numbers keep rising across the reset. With base 0 and 65536 entries, base
        // becomes 65536 and each reader stands at index 0, where the mark with the null node comes
        // first and the new change second.
        log.base += log.entries.size();
        log.entries.clear();
        for (uint64_t* r : log.readers) *r = log.base;
        log.entries.push_back({nullptr, DrawReach::All});
    }
    log.entries.push_back({_node, _reach});
}
}  // namespace

void DrawnChange::Of(const Node* _owner, DrawReach _reach) {
    if (!_owner) return;
    // The stamp is set for nodes outside a world too; only the log is limited to nodes in one.
    _owner->drawnChangedAt = ++Node::drawnChanges;
    if (_owner->inWorld) LogDrawChange(_owner, _reach);
}

void DrawnChange::Of(const Component* _owner, DrawReach _reach) {
    if (_owner) Of(_owner->gameObject(), _reach);
}

DrawChangeReader::DrawChangeReader() {
    DrawLog& log = TheDrawLog();
    // Starting at the end means the reader sees only changes logged after it was made.
    at = log.base + log.entries.size();
    log.readers.push_back(&at);
}

DrawChangeReader::~DrawChangeReader() {
    auto& r = TheDrawLog().readers;
    // The place is taken out before Skip, so that it no longer holds entries back. Skip then trims
    // to the slowest reader left, or empties the log when there is none.
    r.erase(std::remove(r.begin(), r.end(), &at), r.end());
    Skip();
}

bool DrawChangeReader::Any() const { return Begin() < End(); }
// Turns the sequence number into an index. Trimming stops at the slowest reader, so the place is
// not below base; the index itself goes stale as soon as the log is trimmed.
size_t DrawChangeReader::Begin() const { return size_t(at - TheDrawLog().base); }
size_t DrawChangeReader::End() const { return TheDrawLog().entries.size(); }
const DrawChange& DrawChangeReader::At(size_t _i) { return TheDrawLog().entries[_i]; }

void DrawChangeReader::Skip() {
    DrawLog& log = TheDrawLog();
    at = log.base + log.entries.size();
    // What every reader has seen goes.
    uint64_t seen = at;
    for (const uint64_t* r : log.readers) seen = std::min(seen, *r);
    // With base 100, ten entries and readers at 105 and 103, a Skip by the first moves it to 110.
    // The lowest place is then 103, so three entries go and base becomes 103.
    const size_t drop = size_t(seen - log.base);
    if (drop == 0) return;
    log.entries.erase(log.entries.begin(), log.entries.begin() + std::ptrdiff_t(drop));
    log.base = seen;
}

NodeName& NodeName::operator=(std::string _name) {
    // Giving a node the name it already has leaves the tree version alone, so cached lookups
    // survive.
    if (_name != value) {
        value = std::move(_name);
        Node::TreeChanged();
    }
    return *this;
}

void Component::SetEnabled(bool _on) {
    if (isEnabled == _on) return;
    isEnabled = _on;
    Node::TreeChanged();
    // On an inactive node, or before Awake, only the flag changes; HierarchyActivated or AwakeTree
    // reads it when the node comes alive.
    if (!owner || !owner->activeInHierarchy() || !awoken) return;
    if (_on) OnEnable();
    else
        OnDisable();
}

bool Component::isActiveAndEnabled() const { return isEnabled && !destroyed && owner && owner->activeInHierarchy(); }

Node::Node(std::string _name) : name(std::move(_name)) {}

Node::~Node() = default;

Vec2 Node::LocalToWorld(Vec2 _local) const {
    const float rad = localRotation * kDeg2Rad;
    const float c = std::cos(rad), s = std::sin(rad);
    // Scale comes first, then rotation, then the offset, and the parent does the same with the
    // result. With scale 2, rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), then
    // (0, 2), then (5, 2).
    Vec2 p{_local.x * localScale->x, _local.y * localScale->y};
    p = Vec2{p.x * c - p.y * s, p.x * s + p.y * c} + localPosition->xy();
    return parent ? parent->LocalToWorld(p) : p;
}

Vec3 Node::Position() const {
    if (!parent) return localPosition;
    // The local position is already in the parent's space, so the parent does the mapping. Depth
    // is just added up, without scale.
    const Vec2 w = parent->LocalToWorld(localPosition->xy());
    return {w.x, w.y, localPosition->z + parent->Position().z};
}

void Node::SetPosition(Vec3 _world) {
    if (!parent) {
        localPosition = _world;
        return;
    }
    // Invert the parent's transform.
    const Vec3 pp = parent->Position();
    const float rad = -parent->Rotation() * kDeg2Rad;
    const Vec2 sc = parent->LossyScale();
    // Undoes LocalToWorld in reverse order: offset, rotation, scale. With a parent at (5, 0),
    // turned by 90 and scaled by 2, the world point (5, 2) gives (0, 2), then (2, 0), then the
    // local position (1, 0).
    const Vec2 d = _world.xy() - pp.xy();
    const float c = std::cos(rad), s = std::sin(rad);
    Vec2 r{d.x * c - d.y * s, d.x * s + d.y * c};
    // An axis the parent has scaled to zero can't be inverted; its local coordinate becomes 0
    // instead of a division by zero.
    localPosition = {sc.x != 0 ? r.x / sc.x : 0, sc.y != 0 ? r.y / sc.y : 0, _world.z - pp.z};
}

// Angles are summed without wrapping, so the result can lie beyond 360 degrees.
float Node::Rotation() const { return parent ? parent->Rotation() + localRotation : localRotation; }

void Node::SetRotation(float _worldDegrees) {
    localRotation = parent ? _worldDegrees - parent->Rotation() : _worldDegrees;
}

Vec2 Node::LossyScale() const {
    if (!parent) return localScale;
    const Vec2 p = parent->LossyScale();
    return {p.x * localScale->x, p.y * localScale->y};
}

Node* Node::GetChild(int _index) const {
    if (_index < 0 || _index >= int(children.size())) return nullptr;
    return children[size_t(_index)].get();
}

int Node::SiblingIndex() const {
    if (!parent) return 0;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return int(i);
    return -1;
}

void Node::SetSiblingIndex(int _index) {
    if (!parent) return;
    auto& sib = parent->children;
    const int cur = SiblingIndex();
    // The index is the place the node ends up in. Moving A to 2 in A, B, C, D first leaves B, C,
    // D, and the insertion gives B, C, A, D.
    _index = std::clamp(_index, 0, int(sib.size()) - 1);
    if (cur == _index) return;
    TreeChanged();
    auto self = std::move(sib[size_t(cur)]);
    sib.erase(sib.begin() + cur);
    sib.insert(sib.begin() + _index, std::move(self));
}

Node* Node::AddChild(std::unique_ptr<Node> _child) {
    Node* raw = _child.get();
    // The parent link is set before anything wakes, so that Awake can already look upwards.
    raw->parent = this;
    children.push_back(std::move(_child));
    TreeChanged();
    if (inWorld) {
        // The whole subtree is marked before the first Awake, because Attach and AddChild wake
        // what they add only on nodes in a world.
        raw->ForEach([](Node& n) { n.inWorld = true; });
        if (raw->activeInHierarchy()) raw->AwakeTree();
    }
    return raw;
}

Node* Node::CreateChild(const std::string& _name) { return AddChild(std::make_unique<Node>(_name)); }

void Node::SetParent(Node* _parent, bool _worldPositionStays) {
    if (_parent == parent) return;
    TreeChanged();
    // The world pose and the active state have to be read while the old parent is still linked.
    const Vec3 wp = Position();
    const float wr = Rotation();
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<Node> self;
    if (parent) {
        auto& sib = parent->children;
        for (auto it = sib.begin(); it != sib.end(); ++it) {
            if (it->get() == this) {
                self = std::move(*it);
                sib.erase(it);
                break;
            }
        }
    } else if (auto* w = World::CurrentOrNull()) {
        // A root is owned by the world instead of a parent, so ownership is taken from there.
        self = w->TakeRoot(this);
    }
    // A node owned by neither a parent nor the world's roots stays as it was.
    if (!self) return;
    parent = nullptr;
    Node* me = self.get();
    if (_parent) {
        _parent->children.push_back(std::move(self));
        me->parent = _parent;
    } else if (auto* w = World::CurrentOrNull()) {
        w->AddRoot(std::move(self));
    }
    if (_worldPositionStays) {
        // Position and rotation are written again relative to the new parent; the local scale is
        // not adjusted.
        SetPosition(wp);
        SetRotation(wr);
    }
    const bool nowActive = activeInHierarchy();
    // Callbacks run only when the activity really changed, so a move between two active parents
    // calls neither.
    if (wasActive && !nowActive) HierarchyDeactivated();
    if (!wasActive && nowActive) HierarchyActivated();
}

Node* Node::Find(const std::string& _path) {
    const size_t slash = _path.find('/');
    const std::string head = _path.substr(0, slash);
    for (auto& c : children) {
        if (c->name != head) continue;
        if (slash == std::string::npos) return c.get();
        // A failed branch doesn't end the search: with two children named A, "A/B" also tries the
        // second when the first has no B.
        if (Node* f = c->Find(_path.substr(slash + 1))) return f;
    }
    return nullptr;
}

Node& Node::Part(const std::string& _path) {
    Node* at = this;
    size_t from = 0;
    while (true) {
        const size_t slash = _path.find('/', from);
        const std::string head = _path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        Node* found = nullptr;
        int count = 0;
        for (auto& c : at->children)
            if (c->name == head && !c->destroyed) {
                if (!found) found = c.get();
                ++count;
            }
        if (count != 1) {
            const std::string& file = at->LayoutFile().empty() ? LayoutFile() : at->LayoutFile();
            throw LayoutError("layout " + (file.empty() ? std::string("(made in code)") : file) + ", node " +
                              at->PathName() +
                              (count == 0 ? ": has no child named \"" : ": has two children named \"") + head +
                              "\" (looked up as \"" + _path + "\")");
        }
        if (slash == std::string::npos) return *found;
        at = found;
        from = slash + 1;
    }
}

void Node::MissingComponent(const Node& _n, const char* _type) {
    int status = 0;
    // The demangled name is allocated with malloc, so it is copied into a string and then released
    // with free. If demangling fails, the raw name goes into the message.
    char* readable = abi::__cxa_demangle(_type, nullptr, nullptr, &status);
    const std::string type = status == 0 && readable ? readable : _type;
    std::free(readable);
    throw LayoutError("layout " + (_n.LayoutFile().empty() ? std::string("(made in code)") : _n.LayoutFile()) +
                      ", node " + _n.PathName() + ": has no " + type + " component");
}

std::string Node::PathName() const {
    std::string path = name;
    for (const Node* p = parent; p; p = p->parent) path = p->name + "/" + path;
    return path;
}

const std::string& Node::LayoutFile() const {
    // The result is a reference, so the empty answer needs a string that outlives the call.
    static const std::string none;
    for (const Node* n = this; n; n = n->parent)
        if (n->layoutFile) return *n->layoutFile;
    return none;
}

Node* Node::Root() { return parent ? parent->Root() : this; }

// A destroyed node counts as inactive, and so does everything below it.
bool Node::activeInHierarchy() const { return active && !destroyed && (!parent || parent->activeInHierarchy()); }

void Node::SetActive(bool _active) {
    if (active == _active) return;
    TreeChanged();
    const bool before = activeInHierarchy();
    active = _active;
    // Under an inactive parent both answers are false, so only the flag changes and no callback
    // runs.
    const bool after = activeInHierarchy();
    if (!inWorld) return;
    if (before && !after) HierarchyDeactivated();
    if (!before && after) HierarchyActivated();
}

void Node::HierarchyActivated() {
    // Wake what never woke; re-enable the rest.
    for (auto& c : components) {
        if (c->destroyed) continue;
        if (!c->awoken) {
            // Set before the call, so that an Awake that leads back here doesn't run a second
            // time.
            c->awoken = true;
            c->Awake();
            // Awake may have disabled the component or deactivated the node, so both are asked
            // again.
            if (c->isEnabled && activeInHierarchy()) c->OnEnable();
        } else if (c->isEnabled) {
            c->OnEnable();
        }
    }
    for (auto& ch : children)
        if (ch->active) ch->HierarchyActivated();
}

void Node::HierarchyDeactivated() {
    for (auto& c : components) {
        // A component that never woke had no OnEnable, so it gets no OnDisable either.
        if (c->destroyed || !c->awoken) continue;
        if (c->isEnabled) c->OnDisable();
        // Deactivating a node ends the sequences of its behaviours.
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllSequences();
    }
    for (auto& ch : children)
        if (ch->active) ch->HierarchyDeactivated();
}

void Node::AwakeTree() {
    if (!activeInHierarchy()) return;
    for (auto& c : components) {
        // Unlike HierarchyActivated, this leaves woken components alone, so calling it again
        // doesn't repeat OnEnable.
        if (c->destroyed || c->awoken) continue;
        c->awoken = true;
        c->Awake();
        if (c->isEnabled && activeInHierarchy()) c->OnEnable();
    }
    // Awake may add children and move the vector's storage, so this goes by index and reads the
    // size again each time.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->active) children[i]->AwakeTree();
}

void Node::ForEach(const std::function<void(Node&)>& _fn, bool _includeInactive) {
    if (!_includeInactive && !activeInHierarchy()) return;
    // A node comes before its children, and children added by the callback are visited too.
    _fn(*this);
    for (size_t i = 0; i < children.size(); ++i) children[i]->ForEach(_fn, _includeInactive);
}

void Node::Attach(std::unique_ptr<Component> _c) {
    Component* raw = _c.get();
    raw->owner = this;
    components.push_back(std::move(_c));
    TreeChanged();
    // Otherwise Awake waits until AwakeTree or HierarchyActivated reaches the node.
    if (inWorld && activeInHierarchy()) {
        raw->awoken = true;
        raw->Awake();
        if (raw->isEnabled && activeInHierarchy() && !raw->destroyed) raw->OnEnable();
    }
}

void Node::RemoveComponent(Component* _c) {
    if (!_c || _c->destroyed) return;
    TreeChanged();
    // The state is recorded now, because NotifyDestroyed runs later and needs to know whether an
    // OnDisable is due.
    _c->enabledWhenDestroyed = _c->awoken && _c->isEnabled && activeInHierarchy();
    _c->destroyed = true;
    if (auto* b = dynamic_cast<Behaviour*>(_c)) b->StopAllSequences();
    // Lookups made while its sequences stopped saw it still there.
    TreeChanged();
    if (auto* w = World::CurrentOrNull()) w->QueueDestroy(this);
}

void Node::Destroy() {
    if (destroyed) return;
    TreeChanged();
    // The object goes at the end of the frame (OnDisable and OnDestroy run
    // then); from now on it is skipped and its sequences have ended.
    const bool wasActive = activeInHierarchy();
    // Recording takes a pass of its own: once a parent is marked destroyed, its descendants count
    // as inactive, and their OnDisable would be lost.
    ForEach([wasActive](Node& n) {
        const bool nodeActive = wasActive && n.activeInHierarchy();
        for (auto& c : n.components) {
            // A component removed earlier keeps the state recorded at that time.
            if (c->destroyed) continue;
            c->enabledWhenDestroyed = nodeActive && c->awoken && c->isEnabled;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) b->StopAllSequences();
        }
    });
    ForEach([](Node& n) {
        n.destroyed = true;
        for (auto& c : n.components) c->destroyed = true;
    });
    // Lookups made while the sequences stopped saw the subtree still there.
    TreeChanged();
    if (auto* w = World::CurrentOrNull()) w->QueueDestroy(this);
}

void Node::NotifyDestroyed() {
    for (auto& c : components) {
        // The second flag keeps the callbacks to one run, even when a node is queued twice because
        // two of its components were removed.
        if (!c->destroyed || c->destroyNotified) continue;
        c->destroyNotified = true;
        if (!c->awoken) continue;
        if (c->enabledWhenDestroyed) c->OnDisable();
        c->OnDestroy();
    }
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i]->destroyed) children[i]->NotifyDestroyed();
}

void Node::DontDestroyOnLoad() { Root()->persistent = true; }

}  // namespace Engine
