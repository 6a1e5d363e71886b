#pragma once
// Bodies and colliders as components, on one physics world. Before each
// frame's steps the system moves bodies that the game moved by hand; after
// them it writes the dynamic bodies back to their nodes, and delivers the
// contact reports to the behaviours of the nodes involved.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Drawn.h"
#include "platform/Math.h"
#include "platform/physics/PhysicsTypes.h"

namespace Engine {

class World;
class Node;
class PhysicsWorld;
class Rigidbody2D;
class Collider2D;

struct ContactInfo {
    Vec2 point;
    Vec2 normal;  // from this collider towards the other
};

class PhysicsSystem {
public:
    static constexpr float kGravity = -9.81f;
    PhysicsSystem();
    ~PhysicsSystem();
    PhysicsWorld& world() { return *physics; }
    void Step(World& _world, float _gameDt);
    // Some dynamic body moves, falls or turns: the next step changes the scene.
    bool Moving() const;

    // Colliders and bodies register themselves.
    void Add(Collider2D* _c);
    void Remove(Collider2D* _c);
    void Add(Rigidbody2D* _b);
    void Remove(Rigidbody2D* _b);

    // Off: every body and collider is compared with its node, and every
    // dynamic body written back, at every step (what following the changes
    // is checked against).
    void SetFollowMoves(bool _on) { followMoves = _on; }

    // Collider components whose shape contains the point.
    std::vector<Collider2D*> OverlapPoint(Vec2 _point);

    // Decides per step whether two solid colliders touch (return false to pass through).
    std::function<bool(Collider2D& _a, Collider2D& _b, Vec2 _normal)> contactFilter;

private:
    void Deliver(const ContactReport& _r);
    // Reads which nodes' transforms were written since the last look, and
    // marks the bodies and colliders on them or under them to be looked at.
    void FollowMoves();
    void MarkAllDue();

    std::unique_ptr<PhysicsWorld> physics;
    std::vector<Collider2D*> colliders;
    std::vector<Rigidbody2D*> bodies;

    // A world at rest costs nothing: a body or collider is compared with its
    // node only after the node, an ancestor or the tree changed. reach lists,
    // for every node with a body or collider on it or under it, which (a
    // body's index, or a collider's with kColliderBit), sorted by node; made
    // once the tree has stood for a step.
    static constexpr uint32_t kColliderBit = 1u << 31;
    DrawChangeReader moves;
    std::vector<std::pair<const Node*, uint32_t>> reach;
    bool reachValid = false;
    uint64_t treeSeen = 0;
    long long stepsWrittenBack = -1;  // the world's StepsRun at the last write-back
    bool followMoves = true;
};

enum class RigidbodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    RigidbodyType bodyType = RigidbodyType::Dynamic;
    float gravityScale = 1;
    float mass = 1;
    bool fixedRotation = false;
    bool bullet = true;

    Vec2 velocity() const;
    void SetVelocity(Vec2 _v);
    float angularVelocity() const;
    void SetAngularVelocity(float _degPerSecond);
    void SetGravityScale(float _scale);
    void AddForce(Vec2 _force);
    void AddTorque(float _torque);
    // Moves the body (and its node) at once.
    void MovePosition(Vec2 _p);

    BodyId Id() const { return id; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Collider2D;
    BodyId id;
    Vec2 lastSynced;
    float lastAngle = 0;
    // The node may stand elsewhere than the body thinks (moved, or last
    // synced somewhere else): compared before the next step.
    bool syncDue = true;
    // What the last write-back put on the node, which stood since: written
    // again only when the body moved or the node changed.
    bool writeBackDue = true;
    bool writtenFixedRotation = false;
    Vec2 writtenPosition;
    float writtenAngle = 0;
};

class Collider2D : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;
    float friction = 0.2f;
    float bounciness = 0;
    // Tag reported to the other side; the node's tag unless set.
    std::string Tag() const;

    Rigidbody2D* attachedRigidbody() const { return body; }
    ColliderId Id() const { return id; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual ColliderId Create(PhysicsWorld& _w, BodyId _b, const ColliderDef& _d) = 0;
    // Re-applies the size when the node's scale changed.
    virtual void SyncScale(PhysicsWorld&) {}
    // The shape was set to another size since SyncScale last looked.
    virtual bool ShapeChanged() const { return false; }
    Vec2 ScaledOffset() const;
    Vec2 RelativeOffset() const;

    friend class PhysicsSystem;
    Rigidbody2D* body = nullptr;
    BodyId ownBody;  // a static body of its own when no rigidbody is attached
    // Where the own body was last put; a collider that stays is not put again.
    bool ownPlaced = false;
    Vec2 ownPosition;
    float ownAngle = 0;
    ColliderId id;
    // The node or an ancestor changed since the collider was last put.
    bool syncDue = true;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

protected:
    ColliderId Create(PhysicsWorld& _w, BodyId _b, const ColliderDef& _d) override;
    void SyncScale(PhysicsWorld& _w) override;
    bool ShapeChanged() const override { return radius != syncedRadius; }

private:
    float appliedRadius = -1;
    float syncedRadius = -1;  // radius when SyncScale last looked
};

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

protected:
    ColliderId Create(PhysicsWorld& _w, BodyId _b, const ColliderDef& _d) override;
};

}  // namespace Engine
