#include "platform/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace Engine {
namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Floating sums of frame times drift; a step that is short by less than
// this still runs, so 50 frames of 1/50 s always give 50 steps.
constexpr double kStepTolerance = 1e-6;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType ToB2(BodyType type) {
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
b2Filter NothingFilter() {
    b2Filter f;
    f.categoryBits = 0;
    f.maskBits = 0;
    f.groupIndex = 0;
    return f;
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

uint32_t IdOf(b2Fixture* f) { return static_cast<uint32_t>(f->GetUserData().pointer); }

float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (counter-clockwise, monotone chain). Box2D asserts on
// degenerate input, so the hull is checked here before it sees it.
std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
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

}  // namespace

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
        return rec ? rec->body : nullptr;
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
        stepping = true;
        world.Step(step, kVelocityIterations, kPositionIterations);
        stepping = false;
        Deliver();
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

PhysicsWorld::PhysicsWorld(Vec2 gravity, float fixedStep)
    : impl_(std::make_unique<Impl>(gravity, fixedStep > 0 ? fixedStep : 1.0f / 50.0f)) {}

PhysicsWorld::~PhysicsWorld() = default;

int PhysicsWorld::Advance(float scaledDt) {
    Impl& w = *impl_;
    // No nested steps: from a report handler or the pre-solve filter.
    if (w.delivering || w.stepping || !(scaledDt > 0) || !std::isfinite(scaledDt)) return 0;
    w.accumulator += scaledDt;
    int steps = 0;
    while (w.accumulator + kStepTolerance >= w.step && steps < w.maxSteps) {
        w.accumulator -= w.step;
        w.StepOnce();
        ++steps;
    }
    // After a long stall the backlog is dropped rather than replayed.
    if (w.accumulator >= w.step || w.accumulator < 0) w.accumulator = 0;
    return steps;
}

void PhysicsWorld::Step() {
    if (impl_->delivering || impl_->stepping) return;
    impl_->StepOnce();
}

float PhysicsWorld::FixedStep() const { return impl_->step; }
void PhysicsWorld::SetMaxStepsPerAdvance(int steps) { impl_->maxSteps = std::max(1, steps); }
Vec2 PhysicsWorld::Gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 gravity) { impl_->world.SetGravity(ToB2(gravity)); }
void PhysicsWorld::SetContactCallback(ContactCallback callback) { impl_->onContact = std::move(callback); }
void PhysicsWorld::SetPreSolveFilter(PreSolveFilter filter) { impl_->preSolve = std::move(filter); }

// --- bodies ---

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& w = *impl_;
    if (w.world.IsLocked()) return {};
    uint32_t id = w.nextBody++;
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position = ToB2(def.position);
    bd.angle = def.angle * kDeg2Rad;
    bd.linearVelocity = ToB2(def.velocity);
    bd.angularVelocity = def.angularVelocity * kDeg2Rad;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.gravityScale = def.gravityScale;
    bd.fixedRotation = def.fixedRotation;
    bd.bullet = def.bullet;
    bd.allowSleep = def.allowSleep;
    bd.userData.pointer = id;
    Impl::BodyRec rec;
    rec.body = w.world.CreateBody(&bd);
    rec.user = def.user;
    w.bodies.emplace(id, std::move(rec));
    return BodyId{id};
}

void PhysicsWorld::DestroyBody(BodyId body) {
    Impl& w = *impl_;
    b2Body* b = w.Writable(body);
    if (!b) return;
    for (uint32_t c : w.bodies[body.value].colliders) w.colliders.erase(c);
    w.bodies.erase(body.value);
    w.world.DestroyBody(b);
}

bool PhysicsWorld::IsBody(BodyId body) const { return impl_->Body(body) != nullptr; }

Vec2 PhysicsWorld::GetPosition(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? FromB2(r->body->GetPosition()) : Vec2{};
}

void PhysicsWorld::SetPosition(BodyId body, Vec2 position) {
    b2Body* b = impl_->Writable(body);
    if (!b || !Finite(position)) return;
    b->SetTransform(ToB2(position), b->GetAngle());
    // An asleep body would not find the contacts at its new place.
    b->SetAwake(true);
}

float PhysicsWorld::GetAngle(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? r->body->GetAngle() * kRad2Deg : 0;
}

void PhysicsWorld::SetAngle(BodyId body, float degrees) {
    b2Body* b = impl_->Writable(body);
    if (!b || !std::isfinite(degrees)) return;
    b->SetTransform(b->GetPosition(), degrees * kDeg2Rad);
    b->SetAwake(true);
}

Vec2 PhysicsWorld::GetVelocity(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? FromB2(r->body->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyId body, Vec2 velocity) {
    b2Body* b = impl_->Writable(body);
    if (!b || !Finite(velocity)) return;
    b->SetLinearVelocity(ToB2(velocity));
}

float PhysicsWorld::GetAngularVelocity(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? r->body->GetAngularVelocity() * kRad2Deg : 0;
}

void PhysicsWorld::SetAngularVelocity(BodyId body, float degreesPerSecond) {
    b2Body* b = impl_->Writable(body);
    if (!b || !std::isfinite(degreesPerSecond)) return;
    b->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

float PhysicsWorld::GetGravityScale(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? r->body->GetGravityScale() : 0;
}

void PhysicsWorld::SetGravityScale(BodyId body, float scale) {
    b2Body* b = impl_->Writable(body);
    if (!b || !std::isfinite(scale)) return;
    b->SetGravityScale(scale);
    // Box2D leaves a sleeping body asleep here; gravity switched on must move it.
    if (scale != 0) b->SetAwake(true);
}

void PhysicsWorld::ApplyForce(BodyId body, Vec2 force) {
    b2Body* b = impl_->Writable(body);
    if (!b || !Finite(force)) return;
    b->ApplyForceToCenter(ToB2(force), true);
}

void PhysicsWorld::ApplyTorque(BodyId body, float torque) {
    b2Body* b = impl_->Writable(body);
    if (!b || !std::isfinite(torque)) return;
    b->ApplyTorque(torque, true);
}

void PhysicsWorld::ApplyImpulse(BodyId body, Vec2 impulse) {
    b2Body* b = impl_->Writable(body);
    if (!b || !Finite(impulse)) return;
    b->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void PhysicsWorld::SetMass(BodyId body, float mass, float inertia) {
    Impl& w = *impl_;
    if (w.world.IsLocked() || !(mass > 0) || !std::isfinite(mass) || !std::isfinite(inertia)) return;
    Impl::BodyRec* rec = w.Body(body);
    if (!rec) return;
    rec->massFixed = true;
    rec->mass = mass;
    rec->inertia = inertia >= 0 ? inertia : w.ShapeInertiaFor(*rec, mass);
    w.ApplyMass(*rec);
}

float PhysicsWorld::GetMass(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? r->body->GetMass() : 0;
}

float PhysicsWorld::GetInertia(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    if (!r) return 0;
    b2Vec2 c = r->body->GetLocalCenter();
    return r->body->GetInertia() - r->body->GetMass() * b2Dot(c, c);
}

void PhysicsWorld::SetAwake(BodyId body, bool awake) {
    if (b2Body* b = impl_->Writable(body)) b->SetAwake(awake);
}

bool PhysicsWorld::IsAwake(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r && r->body->IsAwake();
}

void PhysicsWorld::SetBodyUser(BodyId body, void* user) {
    if (Impl::BodyRec* r = impl_->Body(body)) r->user = user;
}

void* PhysicsWorld::GetBodyUser(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? r->user : nullptr;
}

std::vector<ColliderId> PhysicsWorld::GetColliders(BodyId body) const {
    std::vector<ColliderId> out;
    if (const Impl::BodyRec* r = impl_->Body(body))
        for (uint32_t c : r->colliders) out.push_back(ColliderId{c});
    return out;
}

// --- colliders ---

ColliderId PhysicsWorld::AddCircle(BodyId body, float radius, Vec2 offset, const ColliderDef& def) {
    if (!(radius > 0) || !std::isfinite(radius) || !Finite(offset)) return {};
    b2CircleShape shape;
    shape.m_radius = radius;
    shape.m_p = ToB2(offset);
    return impl_->Attach(body, shape, def);
}

ColliderId PhysicsWorld::AddBox(BodyId body, float halfW, float halfH, Vec2 offset, float angle,
                                const ColliderDef& def) {
    if (!(halfW > b2_linearSlop) || !(halfH > b2_linearSlop) || !std::isfinite(halfW) || !std::isfinite(halfH) ||
        !Finite(offset) || !std::isfinite(angle))
        return {};
    b2PolygonShape shape;
    shape.SetAsBox(halfW, halfH, ToB2(offset), angle * kDeg2Rad);
    return impl_->Attach(body, shape, def);
}

ColliderId PhysicsWorld::AddPolygon(BodyId body, const std::vector<Vec2>& points, const ColliderDef& def) {
    if (points.size() < 3 || points.size() > static_cast<size_t>(b2_maxPolygonVertices)) return {};
    for (Vec2 p : points)
        if (!Finite(p)) return {};
    std::vector<Vec2> hull = ConvexHull(points);
    if (hull.size() < 3) return {};
    float area = 0;
    for (size_t i = 1; i + 1 < hull.size(); ++i) area += Cross(hull[0], hull[i], hull[i + 1]);
    for (size_t i = 0; i < hull.size(); ++i)
        if ((hull[i] - hull[(i + 1) % hull.size()]).Length() < 2 * b2_linearSlop) return {};
    if (area < 4 * b2_linearSlop * b2_linearSlop) return {};
    std::vector<b2Vec2> verts;
    for (Vec2 p : hull) verts.push_back(ToB2(p));
    b2PolygonShape shape;
    shape.Set(verts.data(), static_cast<int32>(verts.size()));
    return impl_->Attach(body, shape, def);
}

ColliderId PhysicsWorld::AddEdge(BodyId body, Vec2 a, Vec2 b, const ColliderDef& def) {
    if (!Finite(a) || !Finite(b) || (b - a).Length() <= b2_linearSlop) return {};
    b2EdgeShape shape;
    shape.SetTwoSided(ToB2(a), ToB2(b));
    return impl_->Attach(body, shape, def);
}

ColliderId PhysicsWorld::AddChain(BodyId body, const std::vector<Vec2>& points, bool loop, const ColliderDef& def) {
    if (points.size() < (loop ? 3u : 2u)) return {};
    std::vector<b2Vec2> verts;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!Finite(points[i])) return {};
        // Box2D asserts on neighbouring points closer than its slop.
        Vec2 next = points[(i + 1) % points.size()];
        if ((loop || i + 1 < points.size()) && (next - points[i]).Length() <= b2_linearSlop) return {};
        verts.push_back(ToB2(points[i]));
    }
    b2ChainShape shape;
    if (loop) {
        shape.CreateLoop(verts.data(), static_cast<int32>(verts.size()));
    } else {
        // Ghost vertices continue the end segments straight on.
        b2Vec2 prev = 2.0f * verts[0] - verts[1];
        b2Vec2 next = 2.0f * verts.back() - verts[verts.size() - 2];
        shape.CreateChain(verts.data(), static_cast<int32>(verts.size()), prev, next);
    }
    return impl_->Attach(body, shape, def);
}

void PhysicsWorld::RemoveCollider(ColliderId collider) {
    Impl& w = *impl_;
    if (w.world.IsLocked()) return;
    Impl::ColliderRec* c = w.Collider(collider);
    if (!c) return;
    Impl::BodyRec* rec = w.Body(BodyId{c->body});
    b2Fixture* f = c->fixture;
    w.colliders.erase(collider.value);
    if (!rec) return;
    auto& list = rec->colliders;
    list.erase(std::remove(list.begin(), list.end(), collider.value), list.end());
    rec->body->DestroyFixture(f);
    w.ApplyMass(*rec);
}

bool PhysicsWorld::IsCollider(ColliderId collider) const { return impl_->Collider(collider) != nullptr; }

void PhysicsWorld::SetColliderEnabled(ColliderId collider, bool enabled) {
    Impl& w = *impl_;
    if (w.world.IsLocked()) return;
    Impl::ColliderRec* c = w.Collider(collider);
    if (!c || c->enabled == enabled) return;
    c->enabled = enabled;
    c->fixture->SetFilterData(enabled ? c->filter : NothingFilter());
    if (enabled) c->fixture->GetBody()->SetAwake(true);
}

bool PhysicsWorld::IsColliderEnabled(ColliderId collider) const {
    const Impl::ColliderRec* c = impl_->Collider(collider);
    return c && c->enabled;
}

void PhysicsWorld::SetCircleRadius(ColliderId collider, float radius) {
    Impl& w = *impl_;
    if (w.world.IsLocked() || !(radius > 0) || !std::isfinite(radius)) return;
    Impl::ColliderRec* c = w.Collider(collider);
    if (!c || c->fixture->GetType() != b2Shape::e_circle) return;
    static_cast<b2CircleShape*>(c->fixture->GetShape())->m_radius = radius;
    // Moving the body onto itself refreshes the broad-phase boxes; mass data
    // is left alone on purpose.
    b2Body* b = c->fixture->GetBody();
    b->SetTransform(b->GetPosition(), b->GetAngle());
    b->SetAwake(true);
}

float PhysicsWorld::GetCircleRadius(ColliderId collider) const {
    const Impl::ColliderRec* c = impl_->Collider(collider);
    if (!c || c->fixture->GetType() != b2Shape::e_circle) return 0;
    return c->fixture->GetShape()->m_radius;
}

BodyId PhysicsWorld::GetColliderBody(ColliderId collider) const {
    const Impl::ColliderRec* c = impl_->Collider(collider);
    return c ? BodyId{c->body} : BodyId{};
}

const std::string& PhysicsWorld::GetColliderTag(ColliderId collider) const {
    static const std::string kNone;
    const Impl::ColliderRec* c = impl_->Collider(collider);
    return c ? c->tag : kNone;
}

void PhysicsWorld::SetColliderTag(ColliderId collider, const std::string& tag) {
    if (Impl::ColliderRec* c = impl_->Collider(collider)) c->tag = tag;
}

void* PhysicsWorld::GetColliderUser(ColliderId collider) const {
    const Impl::ColliderRec* c = impl_->Collider(collider);
    return c ? c->user : nullptr;
}

void PhysicsWorld::SetColliderUser(ColliderId collider, void* user) {
    if (Impl::ColliderRec* c = impl_->Collider(collider)) c->user = user;
}

bool PhysicsWorld::IsSensor(ColliderId collider) const {
    const Impl::ColliderRec* c = impl_->Collider(collider);
    return c && c->fixture->IsSensor();
}

// --- queries ---

namespace {

struct PointQuery final : b2QueryCallback {
    b2Vec2 point;
    bool includeSensors = true;
    std::vector<b2Fixture*> hits;
    bool ReportFixture(b2Fixture* f) override {
        if ((includeSensors || !f->IsSensor()) && f->TestPoint(point)) hits.push_back(f);
        return true;
    }
};

struct ClosestRay final : b2RayCastCallback {
    bool includeSensors = false;
    std::function<bool(uint32_t)> enabled;
    b2Fixture* fixture = nullptr;
    b2Vec2 point{0, 0};
    b2Vec2 normal{0, 0};
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
        if ((!includeSensors && f->IsSensor()) || !enabled(IdOf(f))) return -1;  // ignore and go on
        fixture = f;
        point = p;
        normal = n;
        fraction = frac;
        return frac;  // clip to the nearest so far
    }
};

}  // namespace

std::vector<ColliderId> PhysicsWorld::OverlapPoint(Vec2 point, bool includeSensors) const {
    std::vector<ColliderId> out;
    if (!Finite(point)) return out;
    PointQuery q;
    q.point = ToB2(point);
    q.includeSensors = includeSensors;
    b2AABB box;
    box.lowerBound = q.point - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = q.point + b2Vec2(b2_epsilon, b2_epsilon);
    impl_->world.QueryAABB(&q, box);
    for (b2Fixture* f : q.hits) {
        ColliderId id{IdOf(f)};
        if (IsColliderEnabled(id)) out.push_back(id);
    }
    return out;
}

std::optional<RayHit> PhysicsWorld::RayCast(Vec2 from, Vec2 to, bool includeSensors) const {
    if (!Finite(from) || !Finite(to) || (to - from).Length() <= 0) return std::nullopt;
    ClosestRay ray;
    ray.includeSensors = includeSensors;
    ray.enabled = [this](uint32_t id) { return IsColliderEnabled(ColliderId{id}); };
    impl_->world.RayCast(&ray, ToB2(from), ToB2(to));
    if (!ray.fixture) return std::nullopt;
    return RayHit{ColliderId{IdOf(ray.fixture)}, FromB2(ray.point), FromB2(ray.normal), ray.fraction};
}

size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }

}  // namespace Engine
