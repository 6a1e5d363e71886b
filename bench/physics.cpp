// Fixed steps per second of a play field in flight: one ball and six hoops
// (board box, two rim circles and a goal sensor each) on moving boards.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "platform/physics/Physics.h"

using namespace Engine;

namespace {

// Plays an endless series of throws in a bare physics world. The constructor builds the ball and
// the hoops, installs the callbacks and throws once; after that each Frame advances the world,
// turns boards back at the sides and throws again when the ball has dropped. The callbacks capture
// this, so a Field must stay where it was built and not be copied or moved. The fixed seed makes
// the sideways pushes repeat from run to run.
struct Field {
    PhysicsWorld world{{0, -9.81f}};
    BodyId ball;
    std::vector<BodyId> boards;
    std::mt19937 rng{7};
    long reports = 0;
    int shots = 0;

    explicit Field(int hoops) {
        BodyDef bd;
        bd.type = BodyType::Dynamic;
        bd.gravityScale = 4;
        ball = world.CreateBody(bd);
        ColliderDef cd;
        cd.tag = "Ball";
        cd.restitution = 0.3f;
        world.AddCircle(ball, 0.35f, {}, cd);
        world.SetMass(ball, 1.0f);
        // Three columns and two rows: hoop 4 lands at (0, 2.3). A seventh hoop would get the same
        // spot as the fourth, since every index from 3 up uses the upper row.
        for (int i = 0; i < hoops; ++i) AddHoop({-1.8f + 1.8f * static_cast<float>(i % 3), i < 3 ? 0.8f : 2.3f});
        world.SetContactCallback([this](const ContactReport&) { ++reports; });
        // The rising ball passes through everything solid.
        world.SetPreSolveFilter([this](ColliderId, ColliderId, Vec2) { return world.GetVelocity(ball).y <= 0; });
        Shoot();
    }

    void AddHoop(Vec2 at) {
        // The body's origin is the middle of the ring: the rims sit 0.55 to either side, the goal
        // just below and the box above. Being kinematic, the body keeps its set velocity and is
        // not moved by gravity or by the ball.
        BodyDef bd;
        bd.type = BodyType::Kinematic;
        bd.position = at;
        bd.velocity = {0.6f, 0};
        BodyId board = world.CreateBody(bd);
        ColliderDef box;
        box.tag = "Board";
        world.AddBox(board, 0.7f, 0.5f, {0, 0.75f}, 0, box);
        ColliderDef rim;
        rim.tag = "Rim";
        rim.restitution = 0.2f;
        world.AddCircle(board, 0.08f, {-0.55f, 0}, rim);
        world.AddCircle(board, 0.08f, {0.55f, 0}, rim);
        ColliderDef goal;
        goal.tag = "Goal";
        goal.isSensor = true;
        world.AddBox(board, 0.4f, 0.1f, {0, -0.1f}, 0, goal);
        boards.push_back(board);
    }

    void Shoot() {
        std::uniform_real_distribution<float> x(-0.5f, 0.5f);
        // Place, speed and spin are cleared before the push, so nothing carries over from the last
        // throw. The sideways force lies within 201.6 either way (403.2 * 0.5).
        world.SetPosition(ball, {0, -3.5f});
        world.SetVelocity(ball, {0, 0});
        world.SetAngularVelocity(ball, 0);
        world.ApplyForce(ball, {403.2f * x(rng), 1260.0f});
        world.ApplyTorque(ball, 300);
        ++shots;
    }

    void Frame() {
        world.Advance(1.0f / 50.0f);
        for (BodyId b : boards) {
            Vec2 p = world.GetPosition(b);
            Vec2 v = world.GetVelocity(b);
            // Turns only a board that is still heading outwards. At x = 2.3 with speed 0.6 the
            // product is positive and the speed becomes -0.6; next frame the product is negative,
            // so the board is not flipped back while still past 2.2.
            if (std::fabs(p.x) > 2.2f && p.x * v.x > 0) world.SetVelocity(b, {-v.x, 0});
        }
        // A throw starts at -3.5, already below this height, so the check for falling keeps a
        // rising ball from being thrown again at once.
        if (world.GetPosition(ball).y <= -3.0f && world.GetVelocity(ball).y < 0) Shoot();
    }
};

void BM_FlightSteps(benchmark::State& state) {
    Field field(static_cast<int>(state.range(0)));
    for (auto _ : state) field.Frame();
    state.SetItemsProcessed(state.iterations());
    // The total is divided by the iterations, giving contact reports per frame, while shots below
    // stays a plain total.
    state.counters["reports"] =
        benchmark::Counter(static_cast<double>(field.reports), benchmark::Counter::kAvgIterations);
    state.counters["shots"] = static_cast<double>(field.shots);
}
// Without hoops the ball flies alone, which gives the base cost to set against six hoops.
BENCHMARK(BM_FlightSteps)->Arg(0)->Arg(6);

}  // namespace

BENCHMARK_MAIN();
