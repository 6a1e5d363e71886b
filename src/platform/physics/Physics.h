#pragma once
// The 2D physics world: bodies, colliders, contact reports and queries on top
// of Box2D, in world units with y up. Box2D stays behind the Impl pointer.
//
// Stepping: Advance() takes scaled frame time and runs whole fixed steps, so
// a paused game (time scale 0) runs none. Contacts found during a step are
// buffered and handed to the contact callback after it, when the world is
// unlocked: the callback may switch colliders, destroy and create bodies.
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace Engine {

class PhysicsWorld {
public:
    explicit PhysicsWorld(Vec2 gravity, float fixedStep = 1.0f / 50.0f);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Runs as many fixed steps as the accumulated time allows (at most
    // MaxStepsPerAdvance; the rest of a long stall is dropped). Returns the
    // number of steps run. Non-positive time runs nothing.
    int Advance(float scaledDt);
    // Runs exactly one fixed step, ignoring the accumulator.
    void Step();
    // A step is skipped while the world is at rest (no body that is not
    // static moves or is pulled, none may fall asleep by itself, no solid
    // contact touches, nothing was changed since two such steps ran): it
    // would compute the same world again. Skipped steps still count as run.
    // Off only to compare with every step run.
    void SetSkipStepsAtRest(bool on);
    long long SkippedSteps() const;
    // Steps that ran (not skipped) since the world was made.
    long long StepsRun() const;
    float FixedStep() const;
    void SetMaxStepsPerAdvance(int steps);
    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    void SetContactCallback(ContactCallback callback);
    void SetPreSolveFilter(PreSolveFilter filter);

    // Bodies. Calls made while the world is locked (from the pre-solve
    // filter) that would change it are ignored.
    BodyId CreateBody(const BodyDef& def);
    void DestroyBody(BodyId body);  // removes its colliders; their pending reports are dropped
    bool IsBody(BodyId body) const;
    Vec2 GetPosition(BodyId body) const;
    void SetPosition(BodyId body, Vec2 position);
    float GetAngle(BodyId body) const;  // degrees
    void SetAngle(BodyId body, float degrees);
    Vec2 GetVelocity(BodyId body) const;
    void SetVelocity(BodyId body, Vec2 velocity);
    float GetAngularVelocity(BodyId body) const;  // degrees per second
    void SetAngularVelocity(BodyId body, float degreesPerSecond);
    float GetGravityScale(BodyId body) const;
    void SetGravityScale(BodyId body, float scale);
    // Force and torque act during the next step only (Box2D clears them after it).
    void ApplyForce(BodyId body, Vec2 force);
    void ApplyTorque(BodyId body, float torque);
    void ApplyImpulse(BodyId body, Vec2 impulse);
    // Fixes the mass; resizing or adding colliders no longer changes it.
    // The centre of mass moves to the body origin. A negative inertia keeps
    // the colliders' inertia scaled to the new mass.
    void SetMass(BodyId body, float mass, float inertia = -1);
    float GetMass(BodyId body) const;
    float GetInertia(BodyId body) const;
    void SetAwake(BodyId body, bool awake);
    bool IsAwake(BodyId body) const;
    void SetBodyUser(BodyId body, void* user);
    void* GetBodyUser(BodyId body) const;
    std::vector<ColliderId> GetColliders(BodyId body) const;

    // Colliders. Offsets are in the body's frame; angles in degrees.
    ColliderId AddCircle(BodyId body, float radius, Vec2 offset = {}, const ColliderDef& def = {});
    ColliderId AddBox(BodyId body, float halfW, float halfH, Vec2 offset = {}, float angle = 0,
                      const ColliderDef& def = {});
    // Convex polygon of 3 to 8 points; anything else gives an invalid id.
    ColliderId AddPolygon(BodyId body, const std::vector<Vec2>& points, const ColliderDef& def = {});
    ColliderId AddEdge(BodyId body, Vec2 a, Vec2 b, const ColliderDef& def = {});
    ColliderId AddChain(BodyId body, const std::vector<Vec2>& points, bool loop, const ColliderDef& def = {});
    void RemoveCollider(ColliderId collider);
    bool IsCollider(ColliderId collider) const;
    // A switched-off collider collides with nothing, is not found by queries
    // and reports nothing; its body keeps moving. Contacts it had end at the
    // next step with the usual leave/exit report. Switching it on again
    // reports enters anew.
    void SetColliderEnabled(ColliderId collider, bool enabled);
    bool IsColliderEnabled(ColliderId collider) const;
    // Changes the radius in place; the body's mass stays what it was.
    void SetCircleRadius(ColliderId collider, float radius);
    float GetCircleRadius(ColliderId collider) const;
    BodyId GetColliderBody(ColliderId collider) const;
    const std::string& GetColliderTag(ColliderId collider) const;
    void SetColliderTag(ColliderId collider, const std::string& tag);
    void* GetColliderUser(ColliderId collider) const;
    void SetColliderUser(ColliderId collider, void* user);
    bool IsSensor(ColliderId collider) const;

    // Switched-on colliders containing the point, in no particular order.
    std::vector<ColliderId> OverlapPoint(Vec2 point, bool includeSensors = true) const;
    // The nearest switched-on collider along the segment.
    std::optional<RayHit> RayCast(Vec2 from, Vec2 to, bool includeSensors = false) const;

    size_t BodyCount() const;
    size_t ColliderCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
