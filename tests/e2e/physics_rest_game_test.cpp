// The physics world skips its steps while the field rests (the ball waiting
// for a flick among still boards): the same throws in the real game, with
// every step run and with rest skipped, give the same flights, judgements
// and places to the bit, on a level with still boards and one with moving ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"

using TestSupport::Bot;
using TestSupport::Flick;
using TestSupport::HeadlessGame;
using TestSupport::ThrowOutcome;

namespace {

std::string Bits(float _v) {
    uint32_t u = 0;
    std::memcpy(&u, &_v, sizeof u);
    char hex[12];
    std::snprintf(hex, sizeof hex, "%08x ", u);
    return hex;
}

std::string Describe(const ThrowOutcome& _o) {
    return std::to_string(_o.ended) + " " + std::to_string(_o.enteredSlot) + " " + std::to_string(_o.success) +
           std::to_string(_o.wrong) + std::to_string(_o.rim) + std::to_string(_o.secondRowRim) + " " +
           std::to_string(_o.hpBefore) + ">" + std::to_string(_o.hpAfter) + " in " + std::to_string(_o.frames);
}

struct Played {
    std::string trace;
    long long skipped = 0;
};

Played Play(bool _skip, int _mode, int _topic, bool _circling) {
    // The shared generator as a fresh process has it, for both runs alike.
    Engine::Random::InitState(5489u);
    HeadlessGame game;
    game.world().physics().world().SetSkipStepsAtRest(_skip);
    EXPECT_TRUE(game.RunUntilMenu());
    game.StartRun(_mode, _topic);
    if (_circling) {
        game.Frames(2);
        for (Tavrino::Board* b : game.gm().ActiveBoards()) game.gm().ArrangeBoardMove(b->MoveRotateAround(50, 4));
    }
    Bot bot(game);
    Played p;
    const long long skippedAtStart = game.world().physics().world().SkippedSteps();
    for (const Flick f : {Flick{30, 0.05f}, Flick{12, -0.3f}, Flick{45, 0.25f}}) {
        const ThrowOutcome o = bot.Throw(f);
        p.trace += Describe(o) + " hp " + std::to_string(game.gm().HP()) + " ball ";
        const Engine::Vec3 at = game.ball().node().Position();
        p.trace += Bits(at.x) + Bits(at.y) + "\n";
        game.Frames(40);
    }
    p.skipped = game.world().physics().world().SkippedSteps() - skippedAtStart;  // in the level
    return p;
}

struct LevelCase {
    const char* what;
    int mode, topic;
    bool circling;  // the boards circle
    bool rests;     // the field rests between throws
};

class RestInTheGame : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RestInTheGame, ThrowsFlyAndAreJudgedAsWithEveryStepRun) {
    const LevelCase& c = GetParam();
    const Played all = Play(false, c.mode, c.topic, c.circling);
    const Played skipping = Play(true, c.mode, c.topic, c.circling);
    EXPECT_EQ(all.skipped, 0);
    EXPECT_TRUE(all.trace == skipping.trace) << c.what << "\nevery step:\n"
                                             << all.trace << "skipping:\n"
                                             << skipping.trace;
    if (c.rests) {
        EXPECT_GT(skipping.skipped, 10) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, RestInTheGame,
                         ::testing::Values(LevelCase{"practice, still boards", 0, 0, false, true},
                                           LevelCase{"hard, circling boards", 2, 1, true, false}),
                         [](const ::testing::TestParamInfo<LevelCase>& _i) {
                             return _i.index == 0 ? "Still" : "Moving";
                         });

}  // namespace
