// Contact reports: sensors, switched-off colliders, changes made from inside
// the report callback, and the pre-solve filter that lets a rising ball pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/Physics.h"

using namespace Engine;

namespace {

constexpr float kStep = 1.0f / 50.0f;

class ReportTest : public ::testing::Test {
protected:
    PhysicsWorld world{{0, -9.81f}};
    std::vector<ContactReport> reports;
    std::function<void(const ContactReport&)> onReport;  // extra handling per test

    void SetUp() override {
        world.SetContactCallback([this](const ContactReport& r) {
            reports.push_back(r);
            if (onReport) onReport(r);
        });
    }

    BodyId Ball(Vec2 pos, bool enabled = true, float radius = 0.5f) {
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.position = pos;
        BodyId b = world.CreateBody(bd);
        ColliderDef cd;
        cd.tag = "Ball";
        cd.enabled = enabled;
        world.AddCircle(b, radius, {}, cd);
        return b;
    }

    ColliderId Static(Vec2 pos, float halfW, float halfH, const std::string& tag, bool sensor) {
        BodyDef bd;
        bd.position = pos;
        ColliderDef cd;
        cd.tag = tag;
        cd.isSensor = sensor;
        return world.AddBox(world.CreateBody(bd), halfW, halfH, {}, 0, cd);
    }

    ColliderId First(BodyId b) { return world.GetColliders(b).at(0); }

    void RunUntilBelow(BodyId b, float y, int maxFrames = 500) {
        for (int i = 0; i < maxFrames && world.IsBody(b) && world.GetPosition(b).y > y; ++i) world.Advance(kStep);
    }

    int Count(ContactKind kind, ColliderId self) const {
        return static_cast<int>(std::count_if(
            reports.begin(), reports.end(), [&](const ContactReport& r) { return r.kind == kind && r.self == self; }));
    }
    int Mentioning(ColliderId c) const {
        return static_cast<int>(std::count_if(reports.begin(), reports.end(),
                                              [&](const ContactReport& r) { return r.self == c || r.other == c; }));
    }
};

TEST_F(ReportTest, BallFallingThroughSensorEntersAndLeavesOnceOnEachSide) {
    ColliderId goal = Static({0, 0}, 1, 0.25f, "Goal", true);
    int goalUser = 0;
    world.SetColliderUser(goal, &goalUser);
    BodyId ball = Ball({0.2f, 3});
    ColliderId b = First(ball);
    RunUntilBelow(ball, -3);

    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(Count(ContactKind::SensorEnter, goal), 1);
    EXPECT_EQ(Count(ContactKind::SensorLeave, goal), 1);
    EXPECT_EQ(Count(ContactKind::SensorEnter, b), 1);
    EXPECT_EQ(Count(ContactKind::SensorLeave, b), 1);
    EXPECT_EQ(reports[0].kind, ContactKind::SensorEnter);
    EXPECT_EQ(reports[3].kind, ContactKind::SensorLeave);
    for (const ContactReport& r : reports) {
        if (r.self == goal) {
            EXPECT_EQ(r.otherTag, "Ball");
            EXPECT_EQ(r.selfUser, &goalUser);
            EXPECT_EQ(r.otherBody, ball);
        } else {
            EXPECT_EQ(r.otherTag, "Goal");
            EXPECT_EQ(r.otherUser, &goalUser);
        }
    }
    // The enter's point lies in the overlap of the two.
    EXPECT_NEAR(reports[0].point.x, 0.2f, 0.01f);
    EXPECT_LE(reports[0].point.y, 0.25f);
}

// A switched-off ball goes through the sensor and the floor alike, falling
// freely, and nothing is reported; switched on inside the sensor it enters.
TEST_F(ReportTest, SwitchedOffColliderReportsNothingAndBodyStillFalls) {
    for (bool offFromStart : {true, false}) {
        SCOPED_TRACE(offFromStart ? "off in its def" : "switched off");
        PhysicsWorld w({0, -9.81f});
        int count = 0;
        w.SetContactCallback([&](const ContactReport&) { ++count; });
        BodyDef sd;
        ColliderDef sensor;
        sensor.isSensor = true;
        w.AddBox(w.CreateBody(sd), 1, 0.25f, {}, 0, sensor);
        sd.position = {0, -2};
        w.AddBox(w.CreateBody(sd), 5, 0.5f);
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.position = {0, 3};
        BodyId ball = w.CreateBody(bd);
        ColliderDef cd;
        cd.enabled = !offFromStart;
        ColliderId c = w.AddCircle(ball, 0.5f, {}, cd);
        if (!offFromStart) w.SetColliderEnabled(c, false);
        EXPECT_FALSE(w.IsColliderEnabled(c));

        for (int i = 0; i < 50; ++i) w.Advance(kStep);
        EXPECT_EQ(count, 0);
        // Free fall for one second under semi-implicit Euler: 3 - g (1 + dt) / 2.
        EXPECT_NEAR(w.GetPosition(ball).y, 3 - 9.81f * (1 + kStep) / 2, 0.01f);

        w.SetPosition(ball, {0, 0});
        w.SetVelocity(ball, {0, 0});
        w.SetGravityScale(ball, 0);
        w.SetColliderEnabled(c, true);
        w.Advance(kStep);
        EXPECT_EQ(count, 2);  // the enter, once to each side
    }
}

TEST_F(ReportTest, SwitchingOffInsideSensorLeavesOnceThenStaysSilent) {
    ColliderId goal = Static({0, 0}, 1, 0.25f, "Goal", true);
    ColliderId floor = Static({0, -2}, 5, 0.5f, "Floor", false);
    BodyId ball = Ball({0, 0});
    world.SetGravityScale(ball, 0);
    for (int i = 0; i < 60; ++i) world.Advance(kStep);
    ASSERT_EQ(Count(ContactKind::SensorEnter, goal), 1);
    ASSERT_FALSE(world.IsAwake(ball));  // a ball held at rest falls asleep

    world.SetColliderEnabled(First(ball), false);
    world.SetGravityScale(ball, 1);
    RunUntilBelow(ball, -5);
    EXPECT_LT(world.GetPosition(ball).y, -5);
    EXPECT_EQ(Count(ContactKind::SensorLeave, goal), 1);
    EXPECT_EQ(Mentioning(floor), 0);
    EXPECT_EQ(reports.size(), 4u);
}

// Handlers switch colliders, destroy bodies (also ones with reports still
// queued in the same step) and create bodies while reports are delivered.
TEST_F(ReportTest, ChangingTheWorldInsideTheCallbackIsSafe) {
    ColliderId goal = Static({0, 0}, 3, 0.25f, "Goal", true);
    ColliderId floor = Static({0, -2}, 5, 0.5f, "Floor", false);
    // Two balls side by side reach the sensor in the same step.
    BodyId left = Ball({-1, 2});
    BodyId right = Ball({1, 2});
    ColliderId victim;
    BodyId created;
    onReport = [&](const ContactReport& r) {
        if (r.kind != ContactKind::SensorEnter || r.self != goal || victim.Valid()) return;
        BodyId other = r.otherBody == left ? right : left;
        victim = First(other);
        world.DestroyBody(other);
        world.SetColliderEnabled(r.other, false);
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.position = {4, 3};
        created = world.CreateBody(bd);
        ColliderDef cd;
        cd.tag = "New";
        world.AddCircle(created, 0.3f, {}, cd);
    };
    for (int i = 0; i < 150; ++i) world.Advance(kStep);

    ASSERT_TRUE(victim.Valid());
    EXPECT_EQ(Mentioning(victim), 0);  // its queued enter was dropped
    EXPECT_EQ(Count(ContactKind::SensorEnter, goal), 1);
    EXPECT_EQ(Count(ContactKind::SensorLeave, goal), 1);  // the switch-off ended the survivor's overlap
    EXPECT_EQ(world.BodyCount(), 4u);
    BodyId survivor = world.IsBody(left) ? left : right;
    EXPECT_LT(world.GetPosition(survivor).y, -5);  // fell through the floor
    // The created ball landed on the floor and said so.
    EXPECT_NEAR(world.GetPosition(created).y, -1.2f, 0.02f);
    EXPECT_EQ(Count(ContactKind::CollisionEnter, floor), 1);

    // A handler that destroys its own body: the mirrored report is skipped.
    reports.clear();
    BodyId doomed = Ball({-4, 1});
    onReport = [&](const ContactReport& r) {
        if (r.kind == ContactKind::CollisionEnter && world.IsBody(doomed)) world.DestroyBody(doomed);
    };
    for (int i = 0; i < 100; ++i) world.Advance(kStep);
    EXPECT_FALSE(world.IsBody(doomed));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, ContactKind::CollisionEnter);
}

// The filter runs inside the step, where Box2D is locked: changes asked for
// there are refused instead of corrupting the world.
TEST_F(ReportTest, ChangesFromThePreSolveFilterAreRefused) {
    ColliderId floor = Static({0, 0}, 5, 0.5f, "Floor", false);
    BodyId ball = Ball({0, 1.5f});
    int calls = 0;
    world.SetPreSolveFilter([&](ColliderId a, ColliderId b, Vec2) {
        ++calls;
        world.DestroyBody(ball);
        world.RemoveCollider(floor);
        world.SetColliderEnabled(a, false);
        world.SetPosition(ball, {0, 10});
        EXPECT_FALSE(world.CreateBody({}).Valid());
        EXPECT_EQ(world.Advance(1), 0);
        return a != b;
    });
    for (int i = 0; i < 100; ++i) world.Advance(kStep);
    EXPECT_GT(calls, 0);
    ASSERT_TRUE(world.IsBody(ball));
    EXPECT_TRUE(world.IsColliderEnabled(First(ball)));
    EXPECT_NEAR(world.GetPosition(ball).y, 1.0f, 0.02f);
    EXPECT_EQ(world.BodyCount(), 2u);
}

// A ball shot up through a rim passes it and lands on it when falling: the
// filter turns the contact off while the ball rises.
struct RimCase {
    bool oneWay;
    bool passes;
};

class OneWayRim : public ReportTest, public ::testing::WithParamInterface<RimCase> {};

TEST_P(OneWayRim, RisingBallPassesAndFallingBallLands) {
    const RimCase c = GetParam();
    BodyDef rd;
    rd.position = {0, 2};
    ColliderDef rim;
    rim.tag = "Rim";
    ColliderId rimId = world.AddCircle(world.CreateBody(rd), 0.1f, {}, rim);
    BodyId ball = Ball({0, 0}, true, 0.3f);
    world.SetVelocity(ball, {0, 8});
    if (c.oneWay)
        world.SetPreSolveFilter([&](ColliderId, ColliderId, Vec2) { return world.GetVelocity(ball).y <= 0.1f; });

    float peak = 0;
    int hitFromBelow = 0;
    onReport = [&](const ContactReport& r) {
        if (r.kind == ContactKind::CollisionEnter && r.self == rimId && r.normal.y < -0.5f) ++hitFromBelow;
    };
    for (int i = 0; i < 200; ++i) {
        world.Advance(kStep);
        peak = std::max(peak, world.GetPosition(ball).y);
    }
    if (c.passes) {
        EXPECT_GT(peak, 3.0f);
        EXPECT_EQ(hitFromBelow, 0);
        EXPECT_EQ(Count(ContactKind::CollisionEnter, rimId), 1);
        EXPECT_NEAR(world.GetPosition(ball).y, 2.4f, 0.02f);  // resting on top of the rim
    } else {
        EXPECT_LT(peak, 1.7f);
        EXPECT_EQ(hitFromBelow, 1);
        EXPECT_LT(world.GetPosition(ball).y, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, OneWayRim, ::testing::Values(RimCase{true, true}, RimCase{false, false}));

}  // namespace
