/*
 * Keeps scene nodes and the bodies of one physics world in agreement, and hands contacts to the
 * components they concern. Body and collider components create their physics counterparts in Awake
 * and register with the system, which holds plain pointers to them until OnDestroy. Step works in
 * a fixed order: find what changed in the node tree, push those places into the physics world,
 * advance it, then write Dynamic bodies back to their nodes. The syncDue and writeBackDue flags
 * carry the result of that search to the two passes. Contact handlers run during the advance, so
 * nodes may move before the write-back.
 */
#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Node.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"

namespace Engine {
namespace {

// Null when there is no current world, so each caller has to check before it touches physics.
PhysicsSystem* SystemOf() {
    World* w = World::CurrentOrNull();
    return w ? &w->physics() : nullptr;
}

// Counter-clockwise for positive degrees: (1, 0) turned by 90 gives (0, 1).
Vec2 Rotate(Vec2 _v, float _deg) {
    const float r = _deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {_v.x * c - _v.y * s, _v.x * s + _v.y * c};
}

bool Near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f; }

}  // namespace

PhysicsSystem::PhysicsSystem() : physics(std::make_unique<PhysicsWorld>(Vec2{0, kGravity})) {
    physics->SetContactCallback([this](const ContactReport& r) { Deliver(r); });
    physics->SetPreSolveFilter([this](ColliderId a, ColliderId b, Vec2 n) {
        // contactFilter is read at each contact, so it may be set or replaced after construction.
        // Without one, or when either collider has no component behind it, the contact stands.
        if (!contactFilter) return true;
        auto* ca = static_cast<Collider2D*>(physics->GetColliderUser(a));
        auto* cb = static_cast<Collider2D*>(physics->GetColliderUser(b));
        return !ca || !cb || contactFilter(*ca, *cb, n);
    });
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Add(Collider2D* _c) {
    colliders.push_back(_c);
    // reach stores indices into this vector, so a change to it calls for a rebuild.
    reachValid = false;
    _c->syncDue = true;
}
void PhysicsSystem::Remove(Collider2D* _c) {
    // Erasing shifts the index of every later collider, so the old entries in reach would name the
    // wrong ones.
    colliders.erase(std::remove(colliders.begin(), colliders.end(), _c), colliders.end());
    reachValid = false;
}
void PhysicsSystem::Add(Rigidbody2D* _b) {
    bodies.push_back(_b);
    reachValid = false;
    _b->syncDue = _b->writeBackDue = true;
}
void PhysicsSystem::Remove(Rigidbody2D* _b) {
    bodies.erase(std::remove(bodies.begin(), bodies.end(), _b), bodies.end());
    reachValid = false;
}

void PhysicsSystem::MarkAllDue() {
    for (Rigidbody2D* b : bodies) b->syncDue = b->writeBackDue = true;
    for (Collider2D* c : colliders) c->syncDue = true;
}

void PhysicsSystem::FollowMoves() {
    const uint64_t tree = Node::TreeVersion();
    if (tree != treeSeen) {
        // Nodes came, went or moved in the tree: everything is looked at,
        // and the reach is made again once the tree stands.
        treeSeen = tree;
        reachValid = false;
        // The recorded changes need no reading here, since everything is marked just below.
        moves.Skip();
        MarkAllDue();
        return;
    }
    if (!reachValid) {
        reach.clear();
        // Each body is listed under its node and all ancestors, so a moved parent finds it too.
        // Body 2 on node N with parent P gives (N, 2) and (P, 2); collider 2 there gives the same
        // pairs with the top bit set.
        for (uint32_t i = 0; i < bodies.size(); ++i)
            for (const Node* n = bodies[i]->gameObject(); n; n = n->Parent()) reach.emplace_back(n, i);
        for (uint32_t i = 0; i < colliders.size(); ++i)
            for (const Node* n = colliders[i]->gameObject(); n; n = n->Parent())
                reach.emplace_back(n, i | kColliderBit);
        std::sort(reach.begin(), reach.end());
        reachValid = true;
        moves.Skip();
        MarkAllDue();
        return;
    }
    bool all = false;
    moves.Take([&](const DrawChange& _c) {
        // Only transforms move bodies; a colour or a picture does not.
        if (all || (_c.node && _c.reach == DrawReach::Own)) return;
        // A change without a node does not say what moved, so everything counts as moved.
        if (!_c.node) {
            all = true;
            return;
        }
        // Zero is the smallest second value, so the search lands on the node's first entry and the
        // loop walks the whole run for that node.
        auto at = std::lower_bound(reach.begin(), reach.end(), std::make_pair(_c.node, uint32_t(0)));
        for (; at != reach.end() && at->first == _c.node; ++at) {
            if (at->second & kColliderBit) colliders[at->second & ~kColliderBit]->syncDue = true;
            else
                bodies[at->second]->syncDue = bodies[at->second]->writeBackDue = true;
        }
    });
    if (all) MarkAllDue();
}

bool PhysicsSystem::Moving() const {
    for (const Rigidbody2D* b : bodies) {
        if (b->bodyType != RigidbodyType::Dynamic || !b->isActiveAndEnabled()) continue;
        const Vec2 v = physics->GetVelocity(b->id);
        // A nonzero gravity scale counts as moving even at zero velocity, so a body lying still on
        // the ground with gravity on still returns true.
        if (v.x != 0 || v.y != 0 || physics->GetAngularVelocity(b->id) != 0 || physics->GetGravityScale(b->id) != 0)
            return true;
    }
    return false;
}

void PhysicsSystem::Step(World&, float _gameDt) {
    // Comes before the time check, so changes made during a frame with no game time are marked and
    // wait for the next real step.
    FollowMoves();
    if (_gameDt <= 0) return;
    // Bodies the game moved by hand, and colliders without a body of their own kind.
    for (Rigidbody2D* b : bodies) {
        if (followMoves && !b->syncDue) continue;
        const Vec2 p = b->node().Position().xy();
        // lastSynced is not updated in this loop; for Dynamic bodies the write-back below does
        // that. A node put at (3, 0) with lastSynced (0, 0) counts as moved and stays due.
        const bool moved = !Near(p, b->lastSynced);
        if (moved) physics->SetPosition(b->id, p);
        const float a = b->node().Rotation();
        const bool turned = std::fabs(a - b->lastAngle) > 1e-4f;
        if (turned) physics->SetAngle(b->id, a);
        // Put again next step while it stays away from where it was synced.
        b->syncDue = moved || turned;
    }
    for (Collider2D* c : colliders) {
        // A radius set directly on the component changes no node, so ShapeChanged has to be asked
        // besides the flag.
        if (followMoves && !c->syncDue && !c->ShapeChanged()) continue;
        if (c->ownBody) {
            const Vec2 p = c->node().Position().xy();
            const float a = c->node().Rotation();
            // Compared exactly, unlike the bodies above: an own body is not written back to its
            // node, so no rounding from physics can come in.
            const bool moved = !c->ownPlaced || !(p == c->ownPosition), turned = !c->ownPlaced || a != c->ownAngle;
            if (moved) physics->SetPosition(c->ownBody, p);
            if (turned) physics->SetAngle(c->ownBody, a);
            c->ownPlaced = true;
            c->ownPosition = p;
            c->ownAngle = a;
        }
        c->SyncScale(*physics);
        c->syncDue = false;
    }
    // Leaving here keeps writeBackDue and stepsWrittenBack as they are, so a later frame still
    // does the pending write-back.
    if (physics->Advance(_gameDt) == 0) return;
    // No step ran since the last write-back (all were skipped at rest): the
    // bodies are where it left them, and no report handler ran.
    const bool rested = physics->StepsRun() == stepsWrittenBack;
    stepsWrittenBack = physics->StepsRun();
    // Without this look, a node that a handler moved while its body stood still would pass below
    // as already written.
    if (!rested) FollowMoves();  // report handlers may have moved nodes
    for (Rigidbody2D* b : bodies) {
        if (b->bodyType != RigidbodyType::Dynamic) continue;
        // fixedRotation is a public field that can change without a step. Once it is switched off,
        // the body's angle has to reach the node even if nothing moved.
        if (followMoves && rested && !b->writeBackDue && b->fixedRotation == b->writtenFixedRotation) continue;
        const Vec2 p = physics->GetPosition(b->id);
        const float angle = physics->GetAngle(b->id);
        // The same body written onto the same node would give the same node.
        if (followMoves && !b->writeBackDue && p == b->writtenPosition && angle == b->writtenAngle &&
            b->fixedRotation == b->writtenFixedRotation)
            continue;
        // Physics has no depth, so the node keeps its own z.
        const Vec3 old = b->node().Position();
        b->node().SetPosition({p.x, p.y, old.z});
        if (!b->fixedRotation) b->node().SetRotation(angle);
        // Read back from the node, because with fixedRotation the body's angle was not written.
        // The next step compares the node with this value, and another one would look like a turn
        // by hand.
        const float synced = b->node().Rotation();
        // The values that the next step compares against have changed, so the node is checked
        // against them once more.
        if (!(p == b->lastSynced) || synced != b->lastAngle) b->syncDue = true;
        b->lastSynced = p;
        b->lastAngle = synced;
        b->writeBackDue = false;
        b->writtenPosition = p;
        b->writtenAngle = angle;
        b->writtenFixedRotation = b->fixedRotation;
    }
}

void PhysicsSystem::Deliver(const ContactReport& _r) {
    auto* self = static_cast<Collider2D*>(_r.selfUser);
    auto* other = static_cast<Collider2D*>(_r.otherUser);
    if (!self || !other) return;
    // The collider's node hears it, and the body's node when that is another one.
    std::vector<Node*> targets{self->gameObject()};
    // The comparison keeps a node that holds both the collider and the body from hearing one
    // report twice.
    if (self->attachedRigidbody() && self->attachedRigidbody()->gameObject() != self->gameObject())
        targets.push_back(self->attachedRigidbody()->gameObject());
    const ContactInfo info{_r.point, _r.normal};
    for (Node* n : targets) {
        // Asked at each target's turn, because a handler on the collider's node may have destroyed
        // the body's node.
        if (n->IsDestroyed()) continue;
        // The pointers are copied first, so a component added by a handler does not upset the
        // loop, and does not hear this report.
        std::vector<Component*> comps;
        for (const auto& c : n->Components()) comps.push_back(c.get());
        for (Component* c : comps) {
            switch (_r.kind) {
                case ContactKind::SensorEnter:
                    c->OnTriggerEnter2D(*other);
                    break;
                case ContactKind::SensorLeave:
                    c->OnTriggerExit2D(*other);
                    break;
                case ContactKind::CollisionEnter:
                    c->OnCollisionEnter2D(*other, info);
                    break;
                case ContactKind::CollisionExit:
                    c->OnCollisionExit2D(*other);
                    break;
            }
        }
    }
}

std::vector<Collider2D*> PhysicsSystem::OverlapPoint(Vec2 _point) {
    std::vector<Collider2D*> out;
    for (ColliderId id : physics->OverlapPoint(_point))
        if (auto* c = static_cast<Collider2D*>(physics->GetColliderUser(id))) out.push_back(c);
    return out;
}

// --- Rigidbody2D ---

void Rigidbody2D::Awake() {
    PhysicsSystem* sys = SystemOf();
    if (!sys) return;
    BodyDef def;
    // Mapped by name because the two enums run in opposite order: a plain cast would turn Dynamic
    // (0) into Static (0).
    def.type = bodyType == RigidbodyType::Dynamic     ? BodyType::Dynamic
               : bodyType == RigidbodyType::Kinematic ? BodyType::Kinematic
                                                      : BodyType::Static;
    def.position = node().Position().xy();
    def.angle = node().Rotation();
    def.gravityScale = gravityScale;
    def.fixedRotation = fixedRotation;
    def.bullet = bullet;
    // The world skips steps at rest only if no awake, non-static body may fall asleep; allowing
    // sleep here would keep AtRest false while such a body is awake.
    def.allowSleep = false;
    id = sys->world().CreateBody(def);
    if (bodyType == RigidbodyType::Dynamic) sys->world().SetMass(id, mass);
    // The body starts exactly at the node, so the first Step finds no difference to push.
    lastSynced = def.position;
    lastAngle = def.angle;
    sys->Add(this);
}

void Rigidbody2D::OnEnable() {
    if (PhysicsSystem* sys = SystemOf(); sys && id) {
        sys->world().SetGravityScale(id, gravityScale);
        // The node may have moved while the body was off. Velocities cleared by OnDisable are not
        // restored.
        sys->world().SetPosition(id, node().Position().xy());
        lastSynced = node().Position().xy();
        syncDue = writeBackDue = true;
    }
}

void Rigidbody2D::OnDisable() {
    // An inactive body stays where it is until it is shown again.
    if (PhysicsSystem* sys = SystemOf(); sys && id) {
        // Only the world's copy becomes zero; the gravityScale field keeps the wanted value for
        // OnEnable.
        sys->world().SetGravityScale(id, 0);
        sys->world().SetVelocity(id, {0, 0});
        sys->world().SetAngularVelocity(id, 0);
    }
}

void Rigidbody2D::OnDestroy() {
    if (PhysicsSystem* sys = SystemOf(); sys && id) {
        // Off the list before the body goes, so Step does not visit a component whose body is
        // gone.
        sys->Remove(this);
        sys->world().DestroyBody(id);
    }
    id = {};
}

Vec2 Rigidbody2D::velocity() const { return SystemOf() ? SystemOf()->world().GetVelocity(id) : Vec2{}; }
void Rigidbody2D::SetVelocity(Vec2 _v) {
    if (auto* s = SystemOf()) s->world().SetVelocity(id, _v);
}
float Rigidbody2D::angularVelocity() const { return SystemOf() ? SystemOf()->world().GetAngularVelocity(id) : 0.0f; }
void Rigidbody2D::SetAngularVelocity(float _d) {
    if (auto* s = SystemOf()) s->world().SetAngularVelocity(id, _d);
}
void Rigidbody2D::SetGravityScale(float _scale) {
    // Kept in the field as well, because OnEnable applies the scale from there.
    gravityScale = _scale;
    if (auto* s = SystemOf()) s->world().SetGravityScale(id, _scale);
}
void Rigidbody2D::AddForce(Vec2 _f) {
    if (auto* s = SystemOf()) s->world().ApplyForce(id, _f);
}
void Rigidbody2D::AddTorque(float _t) {
    if (auto* s = SystemOf()) s->world().ApplyTorque(id, _t);
}
void Rigidbody2D::MovePosition(Vec2 _p) {
    const Vec3 old = node().Position();
    node().SetPosition({_p.x, _p.y, old.z});
    if (auto* s = SystemOf()) s->world().SetPosition(id, _p);
    // Recorded as synced, so the next Step does not take this move for one made by hand.
    lastSynced = _p;
    syncDue = writeBackDue = true;
}

// --- Colliders ---

std::string Collider2D::Tag() const { return node().tag; }

// An offset of (0.5, 0) at scale (2, 1) gives (1, 0); a negative scale mirrors it.
Vec2 Collider2D::ScaledOffset() const {
    const Vec2 s = node().LossyScale();
    return {offset.x * s.x, offset.y * s.y};
}

Vec2 Collider2D::RelativeOffset() const {
    // Here the physics body sits at the collider's own node, so the scaled offset is already in
    // its frame.
    if (!body || body->gameObject() == gameObject()) return ScaledOffset();
    const Vec2 world = node().Position().xy() + Rotate(ScaledOffset(), node().Rotation());
    // Turned back by the body's angle to get into its frame. With the body at (10, 0) turned by
    // 90, a collider node at (10, 2) and no offset, the difference (0, 2) becomes (2, 0).
    return Rotate(world - body->node().Position().xy(), -body->node().Rotation());
}

void Collider2D::Awake() {
    PhysicsSystem* sys = SystemOf();
    if (!sys) return;
    // The search starts at the collider's own node and stops at the nearest Rigidbody2D above it.
    for (Node* n = gameObject(); n && !body; n = n->Parent()) body = n->GetComponent<Rigidbody2D>();
    // The rigidbody's Awake may not have run yet, and the collider needs its id to attach to.
    if (body && !body->id) body->Awake();
    BodyId target;
    if (body) {
        target = body->id;
    } else {
        BodyDef def;
        def.type = BodyType::Kinematic;
        // Never asleep, so its contacts are looked at in every step that runs.
        def.allowSleep = false;
        def.position = node().Position().xy();
        def.angle = node().Rotation();
        ownBody = sys->world().CreateBody(def);
        ownPlaced = false;
        syncDue = true;
        target = ownBody;
    }
    ColliderDef def;
    def.isSensor = isTrigger;
    def.tag = Tag();
    def.friction = friction;
    def.restitution = bounciness;
    def.user = this;
    def.enabled = isActiveAndEnabled();
    id = Create(sys->world(), target, def);
    // Set again with each new collider, so the component's mass is applied with the new shape on
    // the body.
    if (body && body->bodyType == RigidbodyType::Dynamic) sys->world().SetMass(body->id, body->mass);
    sys->Add(this);
}

void Collider2D::OnEnable() {
    if (auto* s = SystemOf(); s && id) s->world().SetColliderEnabled(id, true);
}
void Collider2D::OnDisable() {
    if (auto* s = SystemOf(); s && id) s->world().SetColliderEnabled(id, false);
}

void Collider2D::OnDestroy() {
    PhysicsSystem* sys = SystemOf();
    if (!sys) return;
    sys->Remove(this);
    if (id) sys->world().RemoveCollider(id);
    // ownBody is set only when no rigidbody was found, so a shared body is left to its
    // Rigidbody2D.
    if (ownBody) sys->world().DestroyBody(ownBody);
    id = {};
    ownBody = {};
}

ColliderId CircleCollider2D::Create(PhysicsWorld& _w, BodyId _b, const ColliderDef& _d) {
    const Vec2 s = node().LossyScale();
    // A circle cannot stretch, so the larger axis wins: radius 0.5 at scale (2, -3) gives 1.5.
    appliedRadius = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    return _w.AddCircle(_b, appliedRadius, RelativeOffset(), _d);
}

void CircleCollider2D::SyncScale(PhysicsWorld& _w) {
    // Recorded even when the world needs no update; otherwise ShapeChanged would stay true and
    // bring the collider back every step.
    syncedRadius = radius;
    const Vec2 s = node().LossyScale();
    const float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    if (std::fabs(r - appliedRadius) > 1e-6f && id) {
        // The world gets at least 0.001, while appliedRadius keeps the unclamped value. At scale 0
        // it stores 0, so the next call sees no difference and sets nothing.
        _w.SetCircleRadius(id, std::max(r, 0.001f));
        appliedRadius = r;
    }
}

ColliderId BoxCollider2D::Create(PhysicsWorld& _w, BodyId _b, const ColliderDef& _d) {
    const Vec2 s = node().LossyScale();
    // Shape angles are relative to the body: a node at 30 degrees under a body at 10 gives 20. On
    // the same node, or on an own body, the body already carries the node's rotation.
    const float angle = body && body->gameObject() != gameObject() ? node().Rotation() - body->node().Rotation() : 0.0f;
    // AddBox takes half extents, made positive so that a mirrored node works: size 1 at scale -2
    // gives 1.
    return _w.AddBox(_b, std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f, RelativeOffset(), angle, _d);
}

}  // namespace Engine
