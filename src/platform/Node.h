#pragma once
// A scene object: name, tag, active flag, transform, ordered children and
// components. The game finds its parts by child position, so child order is
// part of every layout.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/Component.h"
#include "platform/Drawn.h"
#include "platform/Math.h"

namespace Engine {

// A node's name. Renaming one moves the tree version on (Node::TreeVersion),
// so what was looked up by path (an animation's tracks) is looked up again.
class NodeName {
public:
    NodeName(std::string _name) : value(std::move(_name)) {}
    NodeName(const NodeName&) = delete;
    NodeName& operator=(const NodeName& _o) { return *this = _o.value; }
    NodeName& operator=(std::string _name);
    NodeName& operator=(const char* _name) { return *this = std::string(_name); }

    operator const std::string&() const { return value; }
    const std::string& str() const { return value; }
    const std::string* operator->() const { return &value; }
    const char* c_str() const { return value.c_str(); }
    bool empty() const { return value.empty(); }
    size_t size() const { return value.size(); }

    friend bool operator==(const NodeName& _a, const NodeName& _b) { return _a.value == _b.value; }
    friend bool operator==(const NodeName& _a, const std::string& _b) { return _a.value == _b; }
    friend bool operator==(const NodeName& _a, const char* _b) { return _a.value == _b; }
    friend std::string operator+(const NodeName& _a, const std::string& _b) { return _a.value + _b; }
    friend std::string operator+(const std::string& _a, const NodeName& _b) { return _a + _b.value; }
    friend std::string operator+(const NodeName& _a, const char* _b) { return _a.value + _b; }
    friend std::string operator+(const char* _a, const NodeName& _b) { return _a + _b.value; }
    friend std::ostream& operator<<(std::ostream& _o, const NodeName& _n) { return _o << _n.value; }

private:
    std::string value;
};

class Node {
public:
    explicit Node(std::string _name = "Node");
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeName name;
    std::string tag = "Untagged";

    // Transform, relative to the parent. Rotation is degrees about z.
    NodeDrawn<Vec3> localPosition{this};
    NodeDrawn<Vec2> localScale{this, 1.0f, 1.0f};
    NodeDrawn<float> localRotation{this, 0.0f};

    Vec3 Position() const;
    void SetPosition(Vec3 _world);
    float Rotation() const;
    void SetRotation(float _worldDegrees);
    Vec2 LossyScale() const;
    // Maps a point from this node's local space to world space.
    Vec2 LocalToWorld(Vec2 _local) const;

    // Hierarchy.
    Node* Parent() const { return parent; }
    int ChildCount() const { return int(children.size()); }
    Node* GetChild(int _index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int _index);
    Node* AddChild(std::unique_ptr<Node> _child);
    Node* CreateChild(const std::string& _name);
    // Moves this node under another parent (or to the roots with nullptr).
    void SetParent(Node* _parent, bool _worldPositionStays = true);
    Node* Find(const std::string& _path);  // "A/B/C" among descendants
    // A part of a window or object by name ("A/B/C" below this node). A layout
    // that lacks it, or has two of that name, stops the game naming the file,
    // this node and the name expected: reordering a layout never rewires a button.
    Node& Part(const std::string& _path);
    template <typename T>
    T& Part(const std::string& _path) {
        Node& n = Part(_path);
        if (T* t = n.GetComponent<T>()) return *t;
        MissingComponent(n, typeid(T).name());
    }
    // "A/B" from the root of the object this node belongs to, for messages.
    std::string PathName() const;
    // The layout file this node was built from (empty for nodes made in code).
    const std::string& LayoutFile() const;
    void SetLayoutFile(std::shared_ptr<const std::string> _file) { layoutFile = std::move(_file); }
    Node* Root();

    // Active state.
    bool activeSelf() const { return active; }
    bool activeInHierarchy() const;
    void SetActive(bool _active);

    // Components.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... _args) {
        auto c = std::make_unique<T>(std::forward<Args>(_args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The first component of the type (or derived from it) not destroyed.
    // Answers are kept while the tree version stands, so a hot lookup costs
    // a few compares instead of a cast per component.
    template <typename T>
    T* GetComponent() const {
        const std::type_info* type = &typeid(T);
        if (lookupsAt == treeVersion) {
            for (const Lookup& l : lookups)
                if (l.type == type) return static_cast<T*>(l.found);
        } else {
            lookups = {};
            lookupsAt = treeVersion;
        }
        T* found = nullptr;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) {
                found = t;
                break;
            }
        lookups[nextLookup] = {type, found};
        nextLookup = uint8_t((nextLookup + 1) % lookups.size());
        return found;
    }
    template <typename T>
    T* GetComponentInChildren(bool _includeInactive = false) const {
        if (!_includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children)
            if (auto* t = ch->GetComponentInChildren<T>(_includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& _out, bool _includeInactive = false) const {
        if (!_includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed) _out.push_back(t);
        for (const auto& ch : children) ch->GetComponentsInChildren<T>(_out, _includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    void RemoveComponent(Component* _c);

    // Marks the node (and its subtree) for destruction at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return destroyed; }

    // Kept when the scene changes (only meaningful on root nodes).
    void DontDestroyOnLoad();
    bool Persistent() const { return persistent; }

    // Counts every change of what is in a world and active: nodes added,
    // moved, reordered, shown, hidden or destroyed, components added, enabled,
    // started or removed. Lists built from the tree (what updates, what is
    // drawn) are built again only when it moved on.
    static uint64_t TreeVersion() { return treeVersion; }
    static void TreeChanged() { ++treeVersion; }
    // Counts changed values of drawn fields (Drawn) anywhere; a node keeps
    // the count at the last change of its own fields or its components'.
    static uint64_t DrawnChanges() { return drawnChanges; }
    uint64_t DrawnChangedAt() const { return drawnChangedAt; }

    // Internal: called by the world.
    void AwakeTree();
    void ForEach(const std::function<void(Node&)>& _fn, bool _includeInactive = true);

private:
    friend class World;
    friend void DrawnChange::Of(const Node*, DrawReach);
    [[noreturn]] static void MissingComponent(const Node& _n, const char* _type);
    void Attach(std::unique_ptr<Component> _c);
    void HierarchyActivated();
    void HierarchyDeactivated();
    // Runs OnDisable/OnDestroy of the components destroyed so far (end of frame).
    void NotifyDestroyed();

    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool active = true;
    bool destroyed = false;
    bool persistent = false;
    bool inWorld = false;
    std::shared_ptr<const std::string> layoutFile;

    static inline uint64_t treeVersion = 1;
    static inline uint64_t drawnChanges = 0;
    mutable uint64_t drawnChangedAt = 0;
    // The last answers of GetComponent, valid at lookupsAt.
    struct Lookup {
        const std::type_info* type = nullptr;
        void* found = nullptr;
    };
    mutable std::array<Lookup, 4> lookups{};
    mutable uint64_t lookupsAt = 0;
    mutable uint8_t nextLookup = 0;
};

}  // namespace Engine
