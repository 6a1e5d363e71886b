// The physics layer on real Box2D: bodies stepped a fixed number of frames,
// checked where they end up and what they reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/Physics.h"

using namespace Engine;

namespace {

// Checks the physics layer by its figures: where bodies come to rest, how high a force throws
// them, how many fixed steps a span of frame time gives, what point and ray queries find, and what
// bad input does. The fixture's world collects contact reports in a vector that tests read after
// stepping; tests that need another step size or a fresh run build their own world. Advance takes
// frame time and returns the number of fixed steps it ran, while Step runs exactly one. A force
// must be applied before the step it is meant for.
constexpr float kStep = 1.0f / 50.0f;

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsWorld world{{0, -9.81f}};
    std::vector<ContactReport> reports;

    void SetUp() override {
        world.SetContactCallback([this](const ContactReport& r) { reports.push_back(r); });
    }

    BodyId Ball(Vec2 pos, float radius = 0.5f, ColliderDef def = {}) {
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.position = pos;
        BodyId b = world.CreateBody(bd);
        // Only an empty tag is filled in, so a tag chosen by the caller survives.
        if (def.tag.empty()) def.tag = "Ball";
        world.AddCircle(b, radius, {}, def);
        return b;
    }

    BodyId StaticBox(Vec2 pos, float halfW, float halfH, const std::string& tag, bool sensor = false) {
        BodyDef bd;
        bd.position = pos;
        BodyId b = world.CreateBody(bd);
        ColliderDef cd;
        cd.tag = tag;
        cd.isSensor = sensor;
        world.AddBox(b, halfW, halfH, {}, 0, cd);
        return b;
    }

    // A frame of kStep is one fixed step of the default world, so Run(250) means 250 steps, or
    // five seconds.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world.Advance(kStep);
    }

    // The access is bounds-checked, so the body must still have a collider. Take the id before
    // destroying the body.
    ColliderId First(BodyId b) { return world.GetColliders(b).at(0); }

    int Count(ContactKind kind, ColliderId self) const {
        return static_cast<int>(std::count_if(
            reports.begin(), reports.end(), [&](const ContactReport& r) { return r.kind == kind && r.self == self; }));
    }
};

TEST_F(PhysicsTest, BallDroppedOnBoxComesToRestAndReportsOneTouchToEachSide) {
    BodyId floor = StaticBox({0, 0}, 5, 0.5f, "Floor");
    BodyId ball = Ball({0, 5});
    // The ball's centre falls 4 units, which takes about 0.9 s. The rest of the five seconds lets
    // it settle and then sleep, which Box2D allows only after half a second of stillness.
    Run(250);

    EXPECT_NEAR(world.GetPosition(ball).y, 1.0f, 0.02f);  // box top 0.5 + radius 0.5
    EXPECT_NEAR(world.GetVelocity(ball).y, 0.0f, 0.01f);
    EXPECT_FALSE(world.IsAwake(ball));

    ColliderId b = First(ball), f = First(floor);
    ASSERT_EQ(Count(ContactKind::CollisionEnter, b), 1);
    ASSERT_EQ(Count(ContactKind::CollisionEnter, f), 1);
    // Falling asleep on the floor must not count as the end of the touch.
    EXPECT_EQ(Count(ContactKind::CollisionExit, b), 0);
    for (const ContactReport& r : reports) {
        if (r.self == b) {
            EXPECT_EQ(r.other, f);
            EXPECT_EQ(r.otherTag, "Floor");
            EXPECT_EQ(r.selfTag, "Ball");
            EXPECT_NEAR(r.normal.y, -1.0f, 1e-4f);  // from the ball towards the floor
            EXPECT_NEAR(r.point.y, 0.5f, 0.02f);
        } else {
            EXPECT_EQ(r.otherTag, "Ball");
            EXPECT_NEAR(r.normal.y, 1.0f, 1e-4f);
        }
    }
}

// The shot: gravity scale 4, mass fixed at 1, force (403.2 x, 1260) for one
// step. Measured on Box2D 2.4.1: from the rest height y = -3.5 the ball peaks
// at y = 4.34 and passes y = 2.9 at 0.38 s (19 steps); launched from y = 0 it
// rises 7.84. At 1/60 s steps the same force gives a weaker push, peaks at
// 1.94 from -3.5 and never reaches 2.9, which is why the step is fixed.
struct ShotCase {
    float startY;
    float step;
    // A height in the world, not a rise: 7.84 up from -3.5 gives 4.34.
    float peak;
    float timeTo29;  // < 0: never
};

class ShotFigure : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ShotFigure, RiseDependsOnlyOnMassAndStep) {
    const ShotCase c = GetParam();
    PhysicsWorld world({0, -9.81f}, c.step);
    BodyDef bd;
    bd.type = BodyType::Dynamic;
    bd.position = {0, c.startY};
    bd.gravityScale = 4;
    BodyId ball = world.CreateBody(bd);
    world.AddCircle(ball, 0.5f);
    world.SetMass(ball, 1.0f);

    const float x = 0.5f;  // sideways share of the flick
    world.ApplyForce(ball, {403.2f * x, 1260.0f});
    world.Step();
    // The force acted for exactly that step: v = (F/m + g) dt.
    EXPECT_NEAR(world.GetVelocity(ball).y, (1260.0f - 4 * 9.81f) * c.step, 1e-3f);
    EXPECT_NEAR(world.GetVelocity(ball).x, 403.2f * x * c.step, 1e-3f);
    const float vy1 = world.GetVelocity(ball).y;
    // The second step shows that the force is gone: only gravity acts, taking 4 * 9.81 * 0.02 =
    // 0.785 off the speed at 1/50 s.
    world.Step();
    EXPECT_NEAR(world.GetVelocity(ball).y, vy1 - 4 * 9.81f * c.step, 1e-3f);

    float peak = world.GetPosition(ball).y;
    float timeTo29 = -1;
    // Two steps are already done, so n starts at 3 and n * step is the time since launch: 2.9 is
    // first reached at n = 19, or 0.38 s. The loop ends when the ball stops rising; 200 is only a
    // bound.
    for (int n = 3; n < 200 && world.GetVelocity(ball).y > 0; ++n) {
        world.Step();
        float y = world.GetPosition(ball).y;
        peak = std::max(peak, y);
        if (timeTo29 < 0 && y >= 2.9f) timeTo29 = n * c.step;
    }
    EXPECT_NEAR(peak, c.peak, 0.01f);
    if (c.timeTo29 < 0) {
        EXPECT_LT(timeTo29, 0);
    } else {
        EXPECT_NEAR(timeTo29, c.timeTo29, 0.005f);
    }
}

// With either step the ball rises for 32 steps, but the distance covered in each goes with the
// square of the step. So 7.84 shrinks to 7.84 * (50/60)^2 = 5.44, and from -3.5 that ends at 1.94.
INSTANTIATE_TEST_SUITE_P(Physics, ShotFigure,
                         ::testing::Values(ShotCase{-3.5f, 1.0f / 50, 4.34f, 0.38f},
                                           ShotCase{0.0f, 1.0f / 50, 7.84f, 0.14f},
                                           ShotCase{-3.5f, 1.0f / 60, 1.94f, -1}));

// The ball shrinks in flight; its mass must not follow its collider.
TEST_F(PhysicsTest, ResizingTheBallKeepsItsMassAndItsFlight) {
    // Flies the same shot with or without shrinking and returns the peak, so the two can be
    // compared. Forty steps reach past the top, which comes at step 32.
    auto fly = [&](bool resize) {
        PhysicsWorld w({0, -9.81f});
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.position = {0, -3.5f};
        bd.gravityScale = 4;
        BodyId ball = w.CreateBody(bd);
        ColliderId c = w.AddCircle(ball, 0.5f);
        w.SetMass(ball, 1.0f);
        w.ApplyForce(ball, {0, 1260});
        float peak = -10;
        for (int i = 0; i < 40; ++i) {
            // The last i is 39, so the radius ends at 0.5 - 0.39 = 0.11 and stays above zero
            // throughout.
            if (resize) w.SetCircleRadius(c, 0.5f - 0.01f * i);
            w.Step();
            peak = std::max(peak, w.GetPosition(ball).y);
        }
        EXPECT_FLOAT_EQ(w.GetMass(ball), 1.0f);
        if (resize) {
            EXPECT_NEAR(w.GetCircleRadius(c), 0.11f, 1e-5f);
        }
        return peak;
    };
    EXPECT_FLOAT_EQ(fly(true), fly(false));

    // Adding a collider after the mass is set leaves it too.
    BodyId ball = Ball({0, 0});
    world.SetMass(ball, 2.0f);
    float inertia = world.GetInertia(ball);
    EXPECT_GT(inertia, 0.0f);
    // This circle has four times the area of the first. Box2D works out mass and inertia anew when
    // a fixture with density is added, so the values set by hand have to win over that.
    world.AddCircle(ball, 1.0f, {0, 0});
    EXPECT_FLOAT_EQ(world.GetMass(ball), 2.0f);
    EXPECT_FLOAT_EQ(world.GetInertia(ball), inertia);
}

TEST_F(PhysicsTest, TorqueActsForOneStepAndAnglesAreDegrees) {
    BodyDef bd;
    bd.type = BodyType::Dynamic;
    bd.gravityScale = 0;
    BodyId ball = world.CreateBody(bd);
    world.AddCircle(ball, 0.5f);
    // 0.125 is the inertia of a solid disc of mass 1 and radius 0.5, m r^2 / 2.
    world.SetMass(ball, 1.0f, 0.125f);
    world.ApplyTorque(ball, 300);
    world.Step();
    // 300 / 0.125 is 2400 rad/s^2, which over 0.02 s gives 48 rad/s, about 2750 degrees per
    // second. That is 0.96 rad in one step, below the quarter turn at which Box2D caps rotation.
    const float expected = 300 / 0.125f * kStep * kRad2Deg;
    EXPECT_NEAR(world.GetAngularVelocity(ball), expected, 0.5f);
    // A torque that lingered would double the speed here.
    world.Step();
    EXPECT_NEAR(world.GetAngularVelocity(ball), expected, 0.5f);

    world.SetAngularVelocity(ball, 0);
    world.SetAngle(ball, 90);
    EXPECT_NEAR(world.GetAngle(ball), 90.0f, 1e-3f);
}

struct AdvanceCase {
    const char* name;
    std::vector<float> frames;
    int steps;
};

class AdvanceSteps : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AdvanceSteps, RunsWholeFixedStepsOfScaledTime) {
    PhysicsWorld world({0, -9.81f});
    BodyDef bd;
    bd.type = BodyType::Dynamic;
    bd.position = {0, 10};
    BodyId ball = world.CreateBody(bd);
    world.AddCircle(ball, 0.5f);
    int steps = 0;
    for (float dt : GetParam().frames) steps += world.Advance(dt);
    EXPECT_EQ(steps, GetParam().steps);
    // With no step run, not even gravity may have moved the ball.
    if (steps == 0) {
        EXPECT_EQ(world.GetPosition(ball), Vec2(0, 10));
        EXPECT_EQ(world.GetVelocity(ball), Vec2(0, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, AdvanceSteps,
                         ::testing::Values(AdvanceCase{"Paused", std::vector<float>(100, 0.0f), 0},
                                           AdvanceCase{"Negative", {-0.5f, -1.0f}, 0},
                                           AdvanceCase{"HalfSteps", {0.01f, 0.01f, 0.01f}, 1},
                                           AdvanceCase{"FiftyFrames", std::vector<float>(50, 1.0f / 50), 50},
                                           AdvanceCase{"SixtyHz", std::vector<float>(60, 1.0f / 60), 50},
                                           // A stall is capped at ten steps and its backlog dropped.
                                           AdvanceCase{"Stall", {1.0f, 0.02f}, 11}),
                         [](const ::testing::TestParamInfo<AdvanceCase>& i) { return std::string(i.param.name); });

// No step is run in this test, so queries must see a collider as soon as it is created or
// switched.
TEST_F(PhysicsTest, PointHitAndRayFindOnlySwitchedOnColliders) {
    BodyId floor = StaticBox({0, 0}, 5, 0.5f, "Floor");
    BodyId goal = StaticBox({0, 3}, 1, 0.25f, "Goal", true);
    ColliderDef cd;
    BodyId ball = Ball({3, 3}, 0.5f, cd);

    EXPECT_EQ(world.OverlapPoint({3.2f, 3.1f}), std::vector<ColliderId>{First(ball)});
    EXPECT_EQ(world.OverlapPoint({0.5f, 3}), std::vector<ColliderId>{First(goal)});
    // False leaves sensors out, and the goal is the only collider at this point.
    EXPECT_TRUE(world.OverlapPoint({0.5f, 3}, false).empty());
    EXPECT_TRUE(world.OverlapPoint({3, 5}).empty());
    world.SetColliderEnabled(First(ball), false);
    EXPECT_TRUE(world.OverlapPoint({3, 3}).empty());

    auto hit = world.RayCast({3, 10}, {3, -10});  // passes the switched-off ball
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, First(floor));
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    hit = world.RayCast({0, 10}, {0, -10});  // sensors are skipped unless asked for
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, First(floor));
    hit = world.RayCast({0, 10}, {0, -10}, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, First(goal));
    // A ray of zero length has no direction and finds nothing.
    EXPECT_FALSE(world.RayCast({0, 10}, {0, 10}).has_value());
}

TEST_F(PhysicsTest, StaleIdsAndBadShapesAreRefused) {
    BodyId ball = Ball({1, 2});
    ColliderId c = First(ball);
    world.DestroyBody(ball);
    EXPECT_FALSE(world.IsBody(ball));
    EXPECT_FALSE(world.IsCollider(c));
    EXPECT_EQ(world.GetPosition(ball), Vec2{});
    // Setters and a second destroy on a dead id must do nothing; the counts below confirm that
    // nothing came back.
    world.SetVelocity(ball, {1, 1});
    world.SetColliderEnabled(c, true);
    world.DestroyBody(ball);
    EXPECT_FALSE(world.AddCircle(ball, 1).Valid());
    EXPECT_EQ(world.BodyCount(), 0u);
    EXPECT_EQ(world.ColliderCount(), 0u);

    BodyId b = world.CreateBody({});
    EXPECT_NE(b, ball);  // ids are not reused
    EXPECT_FALSE(world.AddCircle(b, 0).Valid());
    EXPECT_FALSE(world.AddBox(b, 0, 1).Valid());
    EXPECT_FALSE(world.AddPolygon(b, {{0, 0}, {1, 1}, {2, 2}}).Valid());  // no area
    EXPECT_FALSE(world.AddPolygon(b, {{0, 0}, {1, 0}}).Valid());
    EXPECT_FALSE(world.AddEdge(b, {1, 1}, {1, 1}).Valid());
    // The repeated point would make a segment of zero length.
    EXPECT_FALSE(world.AddChain(b, {{0, 0}, {0, 0}, {1, 0}}, false).Valid());
    // The fourth point dents the outline, at y = 0.2 between neighbours at y = 1, and the polygon
    // must still be accepted.
    EXPECT_TRUE(world.AddPolygon(b, {{0, 0}, {1, 0}, {1, 1}, {0.5f, 0.2f}, {0, 1}}).Valid());
    EXPECT_TRUE(world.AddChain(b, {{-2, 0}, {0, -1}, {2, 0}}, false).Valid());
    EXPECT_TRUE(world.AddEdge(b, {-2, 3}, {2, 3}).Valid());
}

}  // namespace
