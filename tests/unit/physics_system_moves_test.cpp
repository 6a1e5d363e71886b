// The physics system compares a body or collider with its node only after
// the node, an ancestor or the tree changed. Each scene runs twice, once
// following the changes and once looking at everything every step, and both
// runs must give the same bodies, nodes and reports to the bit, frame by
// frame: nodes moved, turned and scaled by hand (the node itself or a
// parent), a radius set, bodies moved through the component, shown and
// hidden, moved to another parent, and a node nudged by less than the sync
// tolerance (the write-back puts it back).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Node.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

using namespace Engine;

namespace {

// Writes every report its node hears into the log.
class Ear : public Component {
public:
    explicit Ear(std::string* _log) : log(_log) {}
    void OnTriggerEnter2D(Collider2D& _o) override { *log += "enter " + node().name + "/" + _o.Tag() + "\n"; }
    void OnTriggerExit2D(Collider2D& _o) override { *log += "exit " + node().name + "/" + _o.Tag() + "\n"; }
    void OnCollisionEnter2D(Collider2D& _o, const ContactInfo&) override {
        *log += "touch " + node().name + "/" + _o.Tag() + "\n";
    }
    void OnCollisionExit2D(Collider2D& _o) override { *log += "part " + node().name + "/" + _o.Tag() + "\n"; }

private:
    std::string* log;
};

struct Field {
    Resources res{"/nonexistent"};
    World world{res};
    std::string log;
    Node* holder = nullptr;  // scaled and turned, the ball under it
    Node* ball = nullptr;
    Node* mover = nullptr;  // the hoop's parent
    Node* hoop = nullptr;
    Node* zone = nullptr;
    Node* shelf = nullptr;  // another parent for the hoop
    Rigidbody2D* body = nullptr;
    CircleCollider2D* round = nullptr;
    std::vector<Collider2D*> colliders;

    explicit Field(bool _follow) {
        world.physics().SetFollowMoves(_follow);
        auto root = std::make_unique<Node>("Field");
        holder = root->CreateChild("Holder");
        holder->localScale = {1.5f, 1.5f};
        holder->localRotation = 10.0f;
        ball = holder->CreateChild("Ball");
        ball->localPosition = {0.3f, 0.7f, 0.25f};
        body = ball->AddComponent<Rigidbody2D>();
        body->gravityScale = 0;
        round = ball->AddComponent<CircleCollider2D>();
        round->radius = 0.4f;
        ball->AddComponent<Ear>(&log);
        mover = root->CreateChild("Mover");
        mover->localPosition = {3, 0, 0};
        hoop = mover->CreateChild("Hoop");
        hoop->localPosition = {0.5f, 0.5f, 0};
        auto* box = hoop->AddComponent<BoxCollider2D>();
        box->size = {1, 0.2f};
        hoop->AddComponent<Ear>(&log);
        zone = root->CreateChild("Zone");
        zone->localPosition = {0.6f, 1.1f, 0};
        auto* sensor = zone->AddComponent<CircleCollider2D>();
        sensor->isTrigger = true;
        sensor->radius = 0.3f;
        zone->AddComponent<Ear>(&log);
        Node* floor = root->CreateChild("Floor");
        floor->localPosition = {0, -4, 0};
        floor->AddComponent<BoxCollider2D>()->size = {20, 1};
        shelf = root->CreateChild("Shelf");
        shelf->localPosition = {-2, 1, 0};
        shelf->localRotation = 30.0f;
        colliders = {round, box, sensor, floor->GetComponent<BoxCollider2D>()};
        world.AddRoot(std::move(root));
    }

    // Every node's place and every body's state, as bits.
    void Record() {
        std::vector<float> v;
        for (Node* n : {holder, ball, mover, hoop, zone}) {
            const Vec3 p = n->Position();
            v.insert(v.end(), {p.x, p.y, p.z, n->Rotation(), n->localPosition->x, n->localPosition->y,
                               n->localPosition->z, n->localRotation});
        }
        PhysicsWorld& w = world.physics().world();
        const Vec2 vel = body->velocity();
        v.insert(v.end(), {vel.x, vel.y, body->angularVelocity()});
        for (Collider2D* c : colliders) {
            const BodyId b = w.GetColliderBody(c->Id());
            v.insert(v.end(), {w.GetPosition(b).x, w.GetPosition(b).y, w.GetAngle(b)});
        }
        v.push_back(w.GetCircleRadius(round->Id()));
        std::string bits(v.size() * sizeof(float), '\0');
        std::memcpy(bits.data(), v.data(), bits.size());
        log += bits + "\n";
    }
};

struct MoveCase {
    const char* name;
    std::function<void(Field&, int)> script;  // before each of 240 frames
};

class PhysicsSystemMoves : public ::testing::TestWithParam<MoveCase> {};

// The scene's log when run with the changes followed or with everything looked at.
std::string RunScene(const MoveCase& _c, bool _follow) {
    // One world at a time: components reach the current one.
    Field f(_follow);
    for (int frame = 0; frame < 240; ++frame) {
        _c.script(f, frame);
        f.world.Frame(1.0f / 60.0f);
        f.Record();
    }
    return f.log;
}

TEST_P(PhysicsSystemMoves, GiveWhatLookingAtEverythingGives) {
    const MoveCase& c = GetParam();
    EXPECT_TRUE(RunScene(c, false) == RunScene(c, true)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PhysicsSystemMoves,
    ::testing::Values(MoveCase{"still throughout", [](Field&, int) {}},
                      MoveCase{"the hoop's parent moved, then the hoop turned",
                               [](Field& f, int i) {
                                   if (i == 40) f.mover->localPosition = {1.2f, 0.4f, 0};
                                   if (i == 90) f.hoop->localRotation = 45.0f;
                               }},
                      MoveCase{"the ball's parent scaled and turned, then the radius set",
                               [](Field& f, int i) {
                                   if (i == 30) f.holder->localScale = {2, 2};
                                   if (i == 60) f.holder->localRotation = -20.0f;
                                   if (i == 100) f.round->radius = 0.6f;
                               }},
                      MoveCase{"the ball put by hand into the zone, nudged, then moved by its body",
                               [](Field& f, int i) {
                                   if (i == 20) f.ball->SetPosition({0.6f, 1.1f, 0.25f});
                                   // Less than the sync tolerance: the write-back puts it back.
                                   if (i == 70) f.ball->localPosition.Change([](Vec3& p) { p.x += 2e-6f; });
                                   if (i == 120) f.body->MovePosition({-1, 2});
                               }},
                      MoveCase{"the ball flicked onto the floor, where it rests",
                               [](Field& f, int i) {
                                   if (i == 30) {
                                       f.body->SetGravityScale(1);
                                       f.body->SetVelocity({0.5f, 3});
                                   }
                               }},
                      MoveCase{"the ball hidden and shown again elsewhere, the hoop moved to another parent",
                               [](Field& f, int i) {
                                   if (i == 30) f.ball->SetActive(false);
                                   if (i == 50) f.ball->localPosition = {1, 1, 0.25f};
                                   if (i == 80) f.ball->SetActive(true);
                                   if (i == 110) f.hoop->SetParent(f.shelf, false);
                                   if (i == 150) f.shelf->localPosition = {-3, 0, 0};
                               }}),
    [](const ::testing::TestParamInfo<MoveCase>& _i) { return "Case" + std::to_string(_i.index); });

}  // namespace
