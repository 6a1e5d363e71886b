// Reading every data table of the shipped game, as start-up does.
#include <benchmark/benchmark.h>

#include "core/Parser.h"
#include "core/TableCheck.h"
#include "platform/files/Resources.h"

// Times two passes over the asset tables: parsing them into the game's structures, and running the
// start-up check on them. Both build a new Resources inside the timed loop, so its construction is
// part of the measurement and nothing that object holds carries over to the next iteration.
static void BM_ReadAllTables(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Resources res(WORDSHOOT_SOURCE_ASSETS);
        Tavrino::Parser parser(res);
        auto topics = parser.ParsingTopic();
        auto balls = parser.ParsingBallData();
        for (int m = 0; m < 3; ++m) benchmark::DoNotOptimize(parser.ParsingModeData(m));
        auto tutorial = parser.ParsingTutorialData();
        // Nothing else uses the parsed tables, so without this the optimiser could drop work being
        // timed.
        benchmark::DoNotOptimize(topics);
        benchmark::DoNotOptimize(balls);
        benchmark::DoNotOptimize(tutorial);
    }
}
BENCHMARK(BM_ReadAllTables)->Unit(benchmark::kMillisecond);

static void BM_CheckAllTables(benchmark::State& state) {
    for (auto _ : state) {
        Engine::Resources res(WORDSHOOT_SOURCE_ASSETS);
        benchmark::DoNotOptimize(Tavrino::CheckTables(res));
    }
}
BENCHMARK(BM_CheckAllTables)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
