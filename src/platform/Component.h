#pragma once
// Components live on nodes. Behaviours are the game's own components: they
// get creation, per-frame and destruction hooks, physics reports, and own
// timed sequences.
#include <limits>
#include <string>

#include "platform/Lifecycle.h"
#include "platform/Sequence.h"

namespace Engine {

class Node;
class Collider2D;
struct ContactInfo;

class Component {
public:
    virtual ~Component() = default;

    Node* gameObject() const { return owner; }
    Node& node() const { return *owner; }

    // Creation, once, when the node first becomes active in the hierarchy.
    virtual void Awake() {}
    // Before the first Update of the component.
    virtual void Start() {}
    // The frame calls Update only on components that have one of their own:
    // this empty one marks its component, which then leaves the update list
    // (so an override never calls it).
    virtual void Update() { hasNoUpdate = true; }
    // Real seconds until this component's Update may change something by
    // itself, not in answer to input or to a change made elsewhere: 0 for
    // the next frame, infinity for never. While nothing anywhere is due and
    // the last frames drew nothing, the desktop host sleeps until input.
    // A component whose Update animates, counts down or polls says so here.
    // (This default marks the component as never due, so it is not asked again.)
    virtual double SecondsUntilChange() const {
        neverDue = true;
        return std::numeric_limits<double>::infinity();
    }
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics reports, delivered after the physics step.
    virtual void OnTriggerEnter2D(Collider2D& _other) {}
    virtual void OnTriggerExit2D(Collider2D& _other) {}
    virtual void OnCollisionEnter2D(Collider2D& _other, const ContactInfo& _contact) {}
    virtual void OnCollisionExit2D(Collider2D& _other) {}

    // The app's life cycle (quit request, background, foreground): the one
    // place behaviours hear of it; nothing else listens to the platform's
    // events. Delivered between frames to every active, enabled component.
    virtual void OnAppLifecycle(AppLifecycle _event) {}

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool _on);
    bool isActiveAndEnabled() const;

private:
    friend class Node;
    friend class World;
    Node* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool destroyed = false;
    bool destroyNotified = false;
    bool enabledWhenDestroyed = false;
    // Found out by the defaults of Update and SecondsUntilChange, once.
    bool hasNoUpdate = false;
    mutable bool neverDue = false;
};

// Base of the game's behaviours: a component that owns sequences. Sequences
// end when the behaviour is destroyed or its node is deactivated.
class Behaviour : public Component, public SequenceOwner {};

}  // namespace Engine
