/*
 * Adds, changes and removes the shapes attached to bodies, and answers point and ray queries. The
 * Add methods check their geometry first, since Box2D asserts on degenerate shapes, and return an
 * invalid id when they refuse it; Attach then turns the shape into a collider. A collider that is
 * switched off keeps its fixture and record and only loses its collision filter. Box2D's queries
 * do not look at filters, so both queries here check the enabled state themselves.
 */
#include "platform/physics/PhysicsWorldImpl.h"

namespace Engine {

// --- colliders ---

ColliderId PhysicsWorld::AddCircle(BodyId body, float radius, Vec2 offset, const ColliderDef& def) {
    // Written as a negated comparison so that NaN is refused along with zero and negative radii.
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
    // The box turns about its own centre, which stays at the offset; the angle does not swing the
    // offset round the body.
    shape.SetAsBox(halfW, halfH, ToB2(offset), angle * kDeg2Rad);
    return impl_->Attach(body, shape, def);
}

ColliderId PhysicsWorld::AddPolygon(BodyId body, const std::vector<Vec2>& points, const ColliderDef& def) {
    // The upper limit is the size of Box2D's fixed vertex array.
    if (points.size() < 3 || points.size() > static_cast<size_t>(b2_maxPolygonVertices)) return {};
    for (Vec2 p : points)
        if (!Finite(p)) return {};
    // The shape is built from the hull, so points that are not its corners drop out. Fewer than
    // three left means the points were coincident or on one line.
    std::vector<Vec2> hull = ConvexHull(points);
    if (hull.size() < 3) return {};
    float area = 0;
    // A fan of triangles from the first hull point, each adding twice its area: a unit square sums
    // to 2. The test further down compares against this doubled value.
    for (size_t i = 1; i + 1 < hull.size(); ++i) area += Cross(hull[0], hull[i], hull[i + 1]);
    // The modulo closes the outline: with four points, the last is measured against the first.
    // Box2D merges vertices that lie too close together, which could leave it fewer than three.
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
    // Two-sided, so bodies are stopped from either side, whichever end is given first.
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
        // An open chain has no closing segment, so its last point is not compared with the first:
        // four points give three checks, and four when looped.
        if ((loop || i + 1 < points.size()) && (next - points[i]).Length() <= b2_linearSlop) return {};
        verts.push_back(ToB2(points[i]));
    }
    // Box2D's chains are one-sided, so the order of the points decides which side collides.
    b2ChainShape shape;
    if (loop) {
        shape.CreateLoop(verts.data(), static_cast<int32>(verts.size()));
    } else {
        // Ghost vertices continue the end segments straight on.
        b2Vec2 prev = 2.0f * verts[0] - verts[1];
        // For the points (0, 0) and (1, 0), prev is (-1, 0) and next is (2, 0). Both lines rely on
        // the minimum of two points checked at the top.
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
    w.changed = true;
    // The body id and the fixture are read out now because c points into the map and dangles after
    // the erase.
    Impl::BodyRec* rec = w.Body(BodyId{c->body});
    b2Fixture* f = c->fixture;
    // Erased before the fixture is destroyed: Box2D ends its contacts during that call, and the id
    // must no longer resolve then.
    w.colliders.erase(collider.value);
    if (!rec) return;
    auto& list = rec->colliders;
    list.erase(std::remove(list.begin(), list.end(), collider.value), list.end());
    rec->body->DestroyFixture(f);
    // Has to come after DestroyFixture, which resets the body's mass from the remaining fixtures
    // and would undo a mass fixed with SetMass.
    w.ApplyMass(*rec);
}

bool PhysicsWorld::IsCollider(ColliderId collider) const { return impl_->Collider(collider) != nullptr; }

void PhysicsWorld::SetColliderEnabled(ColliderId collider, bool enabled) {
    Impl& w = *impl_;
    if (w.world.IsLocked()) return;
    Impl::ColliderRec* c = w.Collider(collider);
    // Setting the same state again must not count as a change, or it would keep a resting world
    // stepping.
    if (!c || c->enabled == enabled) return;
    w.changed = true;
    c->enabled = enabled;
    // The fixture stays, and with it the body's mass. Box2D checks existing contacts against the
    // new filter at the next step, and the collider's own filter waits in the record for switching
    // on.
    c->fixture->SetFilterData(enabled ? c->filter : NothingFilter());
    // Box2D updates a contact only if one of its bodies is awake, so a sleeping body could miss
    // what it now overlaps.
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
    w.changed = true;
    // Edited in place so that the fixture, and with it the id, tag and user pointer, survives the
    // change.
    static_cast<b2CircleShape*>(c->fixture->GetShape())->m_radius = radius;
    // Moving the body onto itself refreshes the broad-phase boxes; mass data
    // is left alone on purpose.
    b2Body* b = c->fixture->GetBody();
    b->SetTransform(b->GetPosition(), b->GetAngle());
    b->SetAwake(true);
}

float PhysicsWorld::GetCircleRadius(ColliderId collider) const {
    const Impl::ColliderRec* c = impl_->Collider(collider);
    // The type check matters because polygons and edges also have an m_radius, the thin skin
    // around them.
    if (!c || c->fixture->GetType() != b2Shape::e_circle) return 0;
    return c->fixture->GetShape()->m_radius;
}

BodyId PhysicsWorld::GetColliderBody(ColliderId collider) const {
    const Impl::ColliderRec* c = impl_->Collider(collider);
    return c ? BodyId{c->body} : BodyId{};
}

// The reference points into the collider's record, so it is good only until the collider is
// removed, and SetColliderTag changes the text behind it. Unknown ids share one empty string.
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

// Box2D offers every fixture whose enlarged broad-phase box meets the query box, so the exact test
// is still needed. Edges and chains enclose no area and never pass it.
struct PointQuery final : b2QueryCallback {
    b2Vec2 point;
    bool includeSensors = true;
    std::vector<b2Fixture*> hits;
    bool ReportFixture(b2Fixture* f) override {
        if ((includeSensors || !f->IsSensor()) && f->TestPoint(point)) hits.push_back(f);
        return true;
    }
};

// Box2D reports fixtures in no particular order, and the returned fraction shortens the ray. After
// hits at 0.6 and then 0.3 the ray ends at 0.3, so the last hit stored is the nearest.
struct ClosestRay final : b2RayCastCallback {
    bool includeSensors = false;
    // Passed in as a function because Impl is private to PhysicsWorld and cannot be reached from
    // here.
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
    // Box2D asserts on a ray without length.
    if (!Finite(from) || !Finite(to) || (to - from).Length() <= 0) return std::nullopt;
    ClosestRay ray;
    ray.includeSensors = includeSensors;
    ray.enabled = [this](uint32_t id) { return IsColliderEnabled(ColliderId{id}); };
    impl_->world.RayCast(&ray, ToB2(from), ToB2(to));
    // A ray that starts inside a circle or polygon does not hit that shape.
    if (!ray.fixture) return std::nullopt;
    // The fraction runs from 0 at the start to 1 at the end: a hit at x = 3 on a ray from (0, 0)
    // to (10, 0) gives 0.3.
    return RayHit{ColliderId{IdOf(ray.fixture)}, FromB2(ray.point), FromB2(ray.normal), ray.fraction};
}

size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }
// Includes colliders that are switched off, as they keep their records.
size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.size(); }

}  // namespace Engine
