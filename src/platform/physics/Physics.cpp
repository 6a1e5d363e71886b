/*
 * Steps the world and gives access to its settings and bodies, forwarding to the Box2D world and
 * the body records held in Impl. Callers hold ids, which are looked up on each call: an unknown id
 * makes a getter return a zero or empty value and a setter do nothing. Angles are degrees on this
 * side and radians in Box2D. Changes that could affect a step must be noted in the changed flag,
 * or a world at rest would go on skipping steps.
 */
#include "platform/physics/PhysicsWorldImpl.h"

namespace Engine {

// The comparison also fails for NaN, so zero, negative and NaN steps all become 0.02 seconds.
PhysicsWorld::PhysicsWorld(Vec2 gravity, float fixedStep)
    : impl_(std::make_unique<Impl>(gravity, fixedStep > 0 ? fixedStep : 1.0f / 50.0f)) {}

PhysicsWorld::~PhysicsWorld() = default;

// With a step of 0.02 and 0.05 seconds accumulated, two steps run and 0.01 stays for the next
// call. If maxSteps ends the loop with a whole step or more left over, the rest is thrown away.
int PhysicsWorld::Advance(float scaledDt) {
    Impl& w = *impl_;
    // No nested steps: from a report handler or the pre-solve filter.
    if (w.delivering || w.stepping || !(scaledDt > 0) || !std::isfinite(scaledDt)) return 0;
    w.accumulator += scaledDt;
    int steps = 0;
    // The tolerance lets a sum that rounding left just short of a step still run it. Subtracting
    // the full step may then leave a slightly negative rest, which is set to 0 after the loop.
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

void PhysicsWorld::SetSkipStepsAtRest(bool on) { impl_->skipAtRest = on; }
long long PhysicsWorld::SkippedSteps() const { return impl_->skipped; }
long long PhysicsWorld::StepsRun() const { return impl_->run; }

float PhysicsWorld::FixedStep() const { return impl_->step; }
// At least 1, since with 0 Advance would drop the time without ever moving the world.
void PhysicsWorld::SetMaxStepsPerAdvance(int steps) { impl_->maxSteps = std::max(1, steps); }
Vec2 PhysicsWorld::Gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 gravity) {
    impl_->changed = true;
    impl_->world.SetGravity(ToB2(gravity));
}
// Does not set changed, unlike the filter below: the callback only receives reports after a step,
// while the filter takes part in solving it.
void PhysicsWorld::SetContactCallback(ContactCallback callback) { impl_->onContact = std::move(callback); }
void PhysicsWorld::SetPreSolveFilter(PreSolveFilter filter) {
    impl_->changed = true;
    impl_->preSolve = std::move(filter);
}

// --- bodies ---

BodyId PhysicsWorld::CreateBody(const BodyDef& def) {
    Impl& w = *impl_;
    if (w.world.IsLocked()) return {};
    w.changed = true;
    // Ids come from a counter and not from freed slots, so the handle of a destroyed body does not
    // turn into that of a newer one. Box2D's user data carries the id as well, which leads from a
    // b2Body back to its record.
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
    // The records go before the Box2D body. Destroying the body makes Box2D end its touching
    // contacts, and by then the ids of its colliders no longer resolve.
    for (uint32_t c : w.bodies[body.value].colliders) w.colliders.erase(c);
    w.bodies.erase(body.value);
    w.world.DestroyBody(b);
}

bool PhysicsWorld::IsBody(BodyId body) const { return impl_->Body(body) != nullptr; }

// An unknown body also gives the origin; IsBody tells the two apart.
Vec2 PhysicsWorld::GetPosition(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? FromB2(r->body->GetPosition()) : Vec2{};
}

void PhysicsWorld::SetPosition(BodyId body, Vec2 position) {
    b2Body* b = impl_->Writable(body);
    if (!b || !Finite(position)) return;
    // This is a teleport: nothing between the old and the new place is hit, and the velocity stays
    // as it was.
    b->SetTransform(ToB2(position), b->GetAngle());
    // An asleep body would not find the contacts at its new place.
    b->SetAwake(true);
}

// Not wrapped to one turn: a body that has spun round twice from 0 reports 720.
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
    // No explicit wake is needed, because Box2D wakes the body for any velocity other than zero.
    // It ignores the call for static bodies.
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
    // The flag wakes the body; Box2D discards a force applied to a sleeping one. The same holds
    // for torque and impulse below.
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
    w.changed = true;
    // The values are kept in the record because Box2D recomputes the mass from the fixtures
    // whenever one is removed, and ApplyMass then has to put them back.
    rec->massFixed = true;
    rec->mass = mass;
    // Only a negative inertia is derived from the colliders; 0 is taken as given.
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
    // Box2D reports inertia about the body origin; taking off mass times squared distance gives it
    // about the centre of mass. With mass 2, centre (3, 0) and a reported 20, the result is 20 -
    // 18 = 2.
    return r->body->GetInertia() - r->body->GetMass() * b2Dot(c, c);
}

void PhysicsWorld::SetAwake(BodyId body, bool awake) {
    // Waking an awake body only restarts its sleep timer: a body at rest
    // never sleeps by itself, so that changes nothing a step would do.
    Impl& w = *impl_;
    Impl::BodyRec* rec = w.world.IsLocked() ? nullptr : w.Body(body);
    if (!rec || rec->body->IsAwake() == awake) {
        if (rec && awake) rec->body->SetAwake(true);
        return;
    }
    // Reached only when the state really flips, so repeated wake calls do not stop resting steps
    // from being skipped. Sending a body to sleep also makes Box2D clear its velocities and
    // pending forces.
    w.changed = true;
    rec->body->SetAwake(awake);
}

bool PhysicsWorld::IsAwake(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r && r->body->IsAwake();
}

void PhysicsWorld::SetBodyUser(BodyId body, void* user) {
    // Allowed even while the world is locked, as no step depends on the pointer. The caller keeps
    // ownership of what it points to.
    if (Impl::BodyRec* r = impl_->Body(body)) r->user = user;
}

void* PhysicsWorld::GetBodyUser(BodyId body) const {
    const Impl::BodyRec* r = impl_->Body(body);
    return r ? r->user : nullptr;
}

std::vector<ColliderId> PhysicsWorld::GetColliders(BodyId body) const {
    // A copy, so the caller may remove colliders while walking it.
    std::vector<ColliderId> out;
    if (const Impl::BodyRec* r = impl_->Body(body))
        for (uint32_t c : r->colliders) out.push_back(ColliderId{c});
    return out;
}

}  // namespace Engine
