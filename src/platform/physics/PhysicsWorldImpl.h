#pragma once
// The physics world's own state, shared by its files (Physics.cpp: stepping and
// bodies; PhysicsColliders.cpp: colliders and queries). Not for other code.
#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine {
namespace physics_detail {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Floating sums of frame times drift; a step that is short by less than
// this still runs, so 50 frames of 1/50 s always give 50 steps.
constexpr double kStepTolerance = 1e-6;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType ToB2(BodyType type) {
    switch (type) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
        case BodyType::Static:
            break;
    }
    return b2_staticBody;
}

// A switched-off collider belongs to no category and accepts none, so the
// default contact filter pairs it with nothing.
inline b2Filter NothingFilter() {
    b2Filter f;
    f.categoryBits = 0;
    f.maskBits = 0;
    f.groupIndex = 0;
    return f;
}

inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline uint32_t IdOf(b2Fixture* f) { return static_cast<uint32_t>(f->GetUserData().pointer); }

inline float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (counter-clockwise, monotone chain). Box2D asserts on
// degenerate input, so the hull is checked here before it sees it.
inline std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
    std::sort(pts.begin(), pts.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (pts.size() < 3) return {};
    std::vector<Vec2> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

struct PendingContact {
    ContactKind kind;
    uint32_t a;
    uint32_t b;
    Vec2 point;
    Vec2 normal;  // from a towards b
};

}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl final : b2ContactListener {
    struct BodyRec {
        b2Body* body = nullptr;
        void* user = nullptr;
        bool massFixed = false;
        float mass = 0;
        float inertia = 0;  // about the centre of mass
        std::vector<uint32_t> colliders;
    };
    struct ColliderRec {
        b2Fixture* fixture = nullptr;
        uint32_t body = 0;
        std::string tag;
        void* user = nullptr;
        bool enabled = true;
        b2Filter filter;  // the filter while switched on
    };

    b2World world;
    float step;
    double accumulator = 0;
    int maxSteps = 10;
    uint32_t nextBody = 1;
    uint32_t nextCollider = 1;
    std::unordered_map<uint32_t, BodyRec> bodies;
    std::unordered_map<uint32_t, ColliderRec> colliders;
    ContactCallback onContact;
    PreSolveFilter preSolve;
    std::vector<PendingContact> pending;
    // Solid contacts whose enter was reported; only these report an exit,
    // so a contact the pre-solve filter always let through reports nothing.
    std::unordered_set<b2Contact*> entered;
    bool stepping = false;
    bool delivering = false;
    // Something that a step looks at was changed since the last step ran.
    bool changed = true;
    // Steps in a row that began unchanged, reported nothing and left every
    // body still (see AtRest). From the second one on, a step would compute
    // the same world again, so it is skipped until something changes.
    int quietSteps = 0;
    bool skipAtRest = true;
    long long skipped = 0;
    long long run = 0;

    Impl(Vec2 gravity, float fixedStep) : world(ToB2(gravity)), step(fixedStep) { world.SetContactListener(this); }
    ~Impl() override { world.SetContactListener(nullptr); }

    BodyRec* Body(BodyId id) {
        auto it = bodies.find(id.value);
        return it == bodies.end() ? nullptr : &it->second;
    }
    const BodyRec* Body(BodyId id) const {
        auto it = bodies.find(id.value);
        return it == bodies.end() ? nullptr : &it->second;
    }
    ColliderRec* Collider(ColliderId id) {
        auto it = colliders.find(id.value);
        return it == colliders.end() ? nullptr : &it->second;
    }
    const ColliderRec* Collider(ColliderId id) const {
        auto it = colliders.find(id.value);
        return it == colliders.end() ? nullptr : &it->second;
    }
    // Mutable body for a changing call: none while the world is locked.
    b2Body* Writable(BodyId id) {
        if (world.IsLocked()) return nullptr;
        BodyRec* rec = Body(id);
        if (!rec) return nullptr;
        changed = true;
        return rec->body;
    }

    // --- contact listener: runs inside b2World::Step, only buffers ---

    void BeginContact(b2Contact* c) override {
        if (!stepping) return;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (!fa->IsSensor() && !fb->IsSensor()) return;  // solid ones report from PreSolve
        const b2AABB& a = fa->GetAABB(c->GetChildIndexA());
        const b2AABB& b = fb->GetAABB(c->GetChildIndexB());
        b2Vec2 lo = b2Max(a.lowerBound, b.lowerBound);
        b2Vec2 hi = b2Min(a.upperBound, b.upperBound);
        pending.push_back({ContactKind::SensorEnter, IdOf(fa), IdOf(fb), FromB2(0.5f * (lo + hi)), {}});
    }

    void EndContact(b2Contact* c) override {
        bool wasEntered = entered.erase(c) > 0;
        // Outside a step this is a body or collider being destroyed: its
        // contacts end silently.
        if (!stepping) return;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) pending.push_back({ContactKind::SensorLeave, IdOf(fa), IdOf(fb), {}, {}});
        else if (wasEntered)
            pending.push_back({ContactKind::CollisionExit, IdOf(fa), IdOf(fb), {}, {}});
    }

    void PreSolve(b2Contact* c, const b2Manifold*) override {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        uint32_t a = IdOf(c->GetFixtureA());
        uint32_t b = IdOf(c->GetFixtureB());
        Vec2 normal = FromB2(wm.normal);
        if (preSolve && !preSolve(ColliderId{a}, ColliderId{b}, normal)) {
            c->SetEnabled(false);
            return;
        }
        if (entered.insert(c).second)
            pending.push_back({ContactKind::CollisionEnter, a, b, FromB2(wm.points[0]), normal});
    }

    // --- stepping and delivery ---

    void StepOnce() {
        if (skipAtRest && !changed && quietSteps >= 2) {
            ++skipped;
            return;
        }
        ++run;
        const bool changedBefore = changed;
        changed = false;
        stepping = true;
        world.Step(step, kVelocityIterations, kPositionIterations);
        stepping = false;
        const bool reported = !pending.empty();
        Deliver();
        quietSteps = !changedBefore && !reported && !changed && AtRest() ? quietSteps + 1 : 0;
    }

    // Nothing can move or touch in the next step: every awake body that is
    // not static stands still, is not pulled by gravity and never falls
    // asleep by itself (its sleep timer would run), and no solid contact
    // touches (warm starting, the position solver and the pre-solve filter
    // work only on those). Sensors keep their overlaps while nothing moves.
    bool AtRest() const {
        const bool pulled = world.GetGravity().x != 0 || world.GetGravity().y != 0;
        for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() == b2_staticBody || !b->IsAwake() || !b->IsEnabled()) continue;
            if (b->IsSleepingAllowed()) return false;
            const b2Vec2 v = b->GetLinearVelocity();
            if (v.x != 0 || v.y != 0 || b->GetAngularVelocity() != 0) return false;
            if (b->GetType() == b2_dynamicBody && pulled && b->GetGravityScale() != 0) return false;
        }
        for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            if (c->IsTouching() && !c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor()) return false;
        return world.GetJointCount() == 0;
    }

    void Deliver() {
        if (pending.empty()) return;
        std::vector<PendingContact> batch;
        batch.swap(pending);
        delivering = true;
        for (const PendingContact& p : batch) {
            DeliverOne(p, p.a, p.b, p.normal);
            DeliverOne(p, p.b, p.a, p.normal * -1.0f);
        }
        delivering = false;
    }

    void DeliverOne(const PendingContact& p, uint32_t selfId, uint32_t otherId, Vec2 normal) {
        if (!onContact) return;
        // Either side may have been destroyed by an earlier report's handler.
        auto s = colliders.find(selfId);
        auto o = colliders.find(otherId);
        if (s == colliders.end() || o == colliders.end()) return;
        ContactReport r;
        r.kind = p.kind;
        r.self = ColliderId{selfId};
        r.other = ColliderId{otherId};
        r.selfBody = BodyId{s->second.body};
        r.otherBody = BodyId{o->second.body};
        r.selfTag = s->second.tag;
        r.otherTag = o->second.tag;
        r.selfUser = s->second.user;
        r.otherUser = o->second.user;
        if (const BodyRec* b = Body(r.selfBody)) r.selfBodyUser = b->user;
        if (const BodyRec* b = Body(r.otherBody)) r.otherBodyUser = b->user;
        r.point = p.point;
        r.normal = normal;
        // A copy, so the handler may replace the callback while it runs.
        ContactCallback cb = onContact;
        cb(r);
    }

    // --- mass ---

    void ApplyMass(BodyRec& rec) {
        if (!rec.massFixed || rec.body->GetType() != b2_dynamicBody) return;
        b2MassData md;
        md.mass = rec.mass;
        md.center = b2Vec2(0, 0);
        md.I = rec.inertia;
        rec.body->SetMassData(&md);
    }

    // Inertia about the body origin that the colliders alone would give,
    // scaled to the given mass.
    float ShapeInertiaFor(const BodyRec& rec, float mass) const {
        float m = 0, inertia = 0;
        for (const b2Fixture* f = rec.body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->GetDensity() <= 0) continue;
            b2MassData md;
            f->GetMassData(&md);
            m += md.mass;
            inertia += md.I;
        }
        return m > 0 ? inertia * (mass / m) : 0;
    }

    // --- colliders ---

    ColliderId Attach(BodyId bodyId, const b2Shape& shape, const ColliderDef& def) {
        if (world.IsLocked()) return {};
        BodyRec* rec = Body(bodyId);
        if (!rec) return {};
        changed = true;
        b2Filter filter;
        filter.categoryBits = def.categoryBits;
        filter.maskBits = def.maskBits;
        filter.groupIndex = 0;
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.friction = def.friction;
        fd.restitution = def.restitution;
        fd.density = def.density;
        fd.isSensor = def.isSensor;
        fd.filter = def.enabled ? filter : NothingFilter();
        uint32_t id = nextCollider++;
        fd.userData.pointer = id;
        b2Fixture* f = rec->body->CreateFixture(&fd);
        ColliderRec cr;
        cr.fixture = f;
        cr.body = bodyId.value;
        cr.tag = def.tag;
        cr.user = def.user;
        cr.enabled = def.enabled;
        cr.filter = filter;
        colliders.emplace(id, std::move(cr));
        rec->colliders.push_back(id);
        ApplyMass(*rec);
        return ColliderId{id};
    }
};

}  // namespace Engine
