#pragma once
// Plain value types of the physics layer. Kept apart from PhysicsWorld so that
// game headers can hold ids and read reports without pulling in the world.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Math.h"

namespace Engine {

// Ids are never reused within a world, so a stale id is simply unknown and
// every call taking it does nothing (or returns a neutral value).
struct BodyId {
    uint32_t value = 0;
    constexpr bool Valid() const { return value != 0; }
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const BodyId& o) const { return value == o.value; }
    constexpr bool operator!=(const BodyId& o) const { return value != o.value; }
};

struct ColliderId {
    uint32_t value = 0;
    constexpr bool Valid() const { return value != 0; }
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const ColliderId& o) const { return value == o.value; }
    constexpr bool operator!=(const ColliderId& o) const { return value != o.value; }
};

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDef {
    BodyType type = BodyType::Static;
    Vec2 position;
    float angle = 0;  // degrees, counter-clockwise
    Vec2 velocity;
    float angularVelocity = 0;  // degrees per second
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0;
    bool fixedRotation = false;
    bool bullet = false;  // continuous collision against other moving bodies
    bool allowSleep = true;
    void* user = nullptr;
};

struct ColliderDef {
    bool isSensor = false;
    std::string tag;
    float friction = 0.2f;
    float restitution = 0;
    float density = 1;
    // Collision filter used while the collider is switched on.
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    bool enabled = true;
    void* user = nullptr;
};

enum class ContactKind {
    SensorEnter,  // one of the two colliders is a sensor
    SensorLeave,
    CollisionEnter,  // two solid colliders started touching (and the contact was solved)
    CollisionExit,
};

// One side's view of a contact. Every contact is reported twice, once to
// each collider, with self and other swapped.
struct ContactReport {
    ContactKind kind = ContactKind::SensorEnter;
    ColliderId self;
    ColliderId other;
    BodyId selfBody;
    BodyId otherBody;
    std::string selfTag;
    std::string otherTag;
    void* selfUser = nullptr;  // collider user pointers
    void* otherUser = nullptr;
    void* selfBodyUser = nullptr;
    void* otherBodyUser = nullptr;
    // Collisions: the first manifold point and the normal pointing from self
    // towards other. Sensors: the centre of the overlap of the two colliders'
    // bounding boxes and a zero normal. Exits carry no geometry (zeros).
    Vec2 point;
    Vec2 normal;
};

struct RayHit {
    ColliderId collider;
    Vec2 point;
    Vec2 normal;
    float fraction = 0;  // along from -> to
};

using ContactCallback = std::function<void(const ContactReport&)>;
// Called for every touching solid contact before it is solved, each step.
// Return false to let the two pass through each other for this step. The
// normal points from a towards b. The world is locked here: read only.
using PreSolveFilter = std::function<bool(ColliderId a, ColliderId b, Vec2 normal)>;

}  // namespace Engine

template <>
struct std::hash<Engine::BodyId> {
    std::size_t operator()(const Engine::BodyId& id) const noexcept { return id.value; }
};
template <>
struct std::hash<Engine::ColliderId> {
    std::size_t operator()(const Engine::ColliderId& id) const noexcept { return id.value; }
};
