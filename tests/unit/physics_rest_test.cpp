// A world at rest skips its steps: each scene here runs twice, once with
// every step run and once skipping, and both runs must give the same bodies
// to the bit and the same reports in the same order, through rest, a flick
// from rest, a body put by hand onto a resting one, sensors and touches.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/Physics.h"

using namespace Engine;

namespace {

constexpr float kStep = 1.0f / 50.0f;

struct Scene {
    PhysicsWorld world{{0, -9.81f}};
    std::vector<BodyId> bodies;
    std::string log;  // every report and every body's state, frame by frame

    explicit Scene(bool _skip) {
        world.SetSkipStepsAtRest(_skip);
        world.SetContactCallback([this](const ContactReport& r) {
            log += "report " + std::to_string(int(r.kind)) + " " + r.selfTag + "/" + r.otherTag + "\n";
        });
    }
    BodyId Add(BodyType _type, Vec2 _at, float _gravityScale, bool _sensor, const std::string& _tag,
               bool _box = false) {
        BodyDef bd;
        bd.type = _type;
        bd.position = _at;
        bd.gravityScale = _gravityScale;
        bd.allowSleep = false;
        bd.bullet = _type == BodyType::Dynamic;
        const BodyId b = world.CreateBody(bd);
        ColliderDef cd;
        cd.tag = _tag;
        cd.isSensor = _sensor;
        if (_box) world.AddBox(b, 2, 0.5f, {}, 0, cd);
        else
            world.AddCircle(b, 0.5f, {0.1f, 0}, cd);  // off centre: the transform is rounded once
        bodies.push_back(b);
        return b;
    }
    void Record() {
        for (BodyId b : bodies) {
            const float v[] = {world.GetPosition(b).x, world.GetPosition(b).y, world.GetAngle(b),
                               world.GetVelocity(b).x, world.GetVelocity(b).y, world.GetAngularVelocity(b)};
            char bits[sizeof v];
            std::memcpy(bits, v, sizeof v);
            log.append(bits, sizeof bits);
        }
        log += '\n';
    }
};

struct RestCase {
    const char* name;
    // Called before each of 300 frames with the frame's number.
    std::function<void(Scene&, int)> script;
    bool restsAWhile;  // some steps must have been skipped
    int reports;       // at least this many: the scene reaches the contacts it is about
};

int Reports(const std::string& _log) {
    int n = 0;
    for (size_t at = _log.find("report "); at != std::string::npos; at = _log.find("report ", at + 1)) ++n;
    return n;
}

class StepsAtRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(StepsAtRest, GiveTheWorldOfEveryStepRun) {
    const RestCase& c = GetParam();
    Scene all(false), skipping(true);
    for (Scene* s : {&all, &skipping}) {
        // A ball held still in a sensor above a floor, and a kinematic hoop beside it.
        s->Add(BodyType::Static, {0, -3}, 1, false, "Floor", true);
        s->Add(BodyType::Dynamic, {0, 0}, 0, false, "Ball");
        s->Add(BodyType::Kinematic, {0, 0.2f}, 1, true, "Zone");
        s->Add(BodyType::Kinematic, {4, 0}, 1, false, "Hoop");
        for (int frame = 0; frame < 300; ++frame) {
            c.script(*s, frame);
            s->world.Advance(kStep);
            s->Record();
        }
    }
    EXPECT_TRUE(all.log == skipping.log) << c.name;
    EXPECT_EQ(all.world.SkippedSteps(), 0);
    if (c.restsAWhile) {
        EXPECT_GT(skipping.world.SkippedSteps(), 40) << c.name;
    }
    EXPECT_GE(Reports(all.log), c.reports) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, StepsAtRest,
    ::testing::Values(RestCase{"still throughout", [](Scene&, int) {}, true, 2},
                      RestCase{"flicked from rest through the zone onto the floor",
                               [](Scene& s, int f) {
                                   if (f == 120) {
                                       s.world.SetVelocity(s.bodies[1], {0.5f, 3});
                                       s.world.SetGravityScale(s.bodies[1], 1);
                                   }
                               },
                               true, 6},
                      RestCase{"the hoop put by hand onto the resting ball, then away",
                               [](Scene& s, int f) {
                                   if (f == 100) s.world.SetPosition(s.bodies[3], {0.6f, 0});
                                   if (f == 160) s.world.SetPosition(s.bodies[3], {4, 0});
                               },
                               true, 6},
                      RestCase{"the hoop turned and the zone switched off and on",
                               [](Scene& s, int f) {
                                   if (f == 80) s.world.SetAngle(s.bodies[3], 30);
                                   if (f == 90)
                                       s.world.SetColliderEnabled(s.world.GetColliders(s.bodies[2]).at(0), false);
                                   if (f == 150)
                                       s.world.SetColliderEnabled(s.world.GetColliders(s.bodies[2]).at(0), true);
                               },
                               true, 6},
                      RestCase{"the hoop sliding at a speed of its own",
                               [](Scene& s, int f) {
                                   if (f == 50) s.world.SetVelocity(s.bodies[3], {-1, 0});
                                   if (f == 240) s.world.SetVelocity(s.bodies[3], {0, 0});
                               },
                               true, 4},
                      RestCase{"the ball pushed once by a force",
                               [](Scene& s, int f) {
                                   if (f == 60) s.world.ApplyForce(s.bodies[1], {20, 0});
                               },
                               true, 4},
                      RestCase{"falling at once: nothing rests",
                               [](Scene& s, int f) {
                                   if (f == 0) s.world.SetGravityScale(s.bodies[1], 1);
                               },
                               false, 6}),
    [](const ::testing::TestParamInfo<RestCase>& _i) { return "Case" + std::to_string(_i.index); });

TEST(StepsAtRestCount, TheySkipOnlyAfterTwoQuietStepsAndRunAgainAtAChange) {
    Scene s(true);
    s.Add(BodyType::Kinematic, {0, 0}, 1, false, "Hoop");
    for (int i = 0; i < 4; ++i) s.world.Step();
    EXPECT_EQ(s.world.SkippedSteps(), 1);  // the first began changed, two were quiet
    s.world.SetPosition(s.bodies[0], {1, 0});
    s.world.Step();
    s.world.Step();
    s.world.Step();
    EXPECT_EQ(s.world.SkippedSteps(), 1);
    s.world.Step();
    EXPECT_EQ(s.world.SkippedSteps(), 2);
    // Waking an awake body changes nothing; a body that may sleep keeps its world stepping.
    s.world.SetAwake(s.bodies[0], true);
    s.world.Step();
    EXPECT_EQ(s.world.SkippedSteps(), 3);
    BodyDef sleepy;
    sleepy.type = BodyType::Kinematic;
    s.world.CreateBody(sleepy);
    for (int i = 0; i < 5; ++i) s.world.Step();
    EXPECT_EQ(s.world.SkippedSteps(), 3);
}

}  // namespace
