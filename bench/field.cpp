// The play field at work: the real game headless, in a six-board level whose
// boards circle while the ball is thrown again and again, so a ball is
// nearly always in flight. Logic only, and with software rendering at
// 1080x1920.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameBoot.h"
#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "platform/App.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "ui/MainUI.h"

namespace {

namespace fs = std::filesystem;

struct Field {
    fs::path data;
    std::unique_ptr<Engine::App> app;
    Tavrino::GameManager* g = nullptr;

    explicit Field(bool _render) {
        data = fs::temp_directory_path() / ("ws-bench-field-" + std::to_string(_render));
        fs::remove_all(data);
        fs::create_directories(data);
        Engine::AppConfig cfg;
        cfg.headless = true;
        cfg.render = _render;
        cfg.width = 1080;
        cfg.height = 1920;
        cfg.assetsRoot = WORDSHOOT_SOURCE_ASSETS;
        cfg.fontPath = "Font/NanumSquareRoundB.ttf";
        cfg.dataDir = data.string();
        app = std::make_unique<Engine::App>(cfg);
        auto dev = std::make_unique<Engine::FakeDevice>();
        dev->dataPath = data.string() + "/";
        app->UseDevice(std::move(dev));
        if (!app->Init()) throw std::runtime_error(app->Error());
        Tavrino::StartGame(app->world());
        g = Tavrino::GameManager::Inst();
        while (g->InitCount() == 0) app->RunFrame();

        // Hard level 6: six boards. Stop their slide and set them circling,
        // spread round the egg of a two-board circling level.
        g->StartRunAt(2, g->SyncPlayerData()->current_Topic, 5);
        g->ArrangeLevelEnd(true);
        app->RunFrame();
        g->ArrangeLevelEnd(false);
        for (size_t i = 0; i < g->ActiveBoards().size(); ++i) {
            const float a = float(i) * 60.0f * Engine::kDeg2Rad;
            auto* b = g->ActiveBoards()[i];
            b->node().localPosition = {1.77f * std::cos(a), -0.2f + 1.77f * std::sin(a), 0};
            g->ArrangeBoardMove(b->MoveRotateAround(50.0f, 4));
        }
    }
    ~Field() {
        app.reset();
        fs::remove_all(data);
    }
    void Frame() {
        // Keep a ball in the air and the run alive.
        g->ArrangeHP(5);
        if (!g->GetBall()->bShooting) g->GetBall()->ShootBall(0.05f);
        app->RunFrame();
    }
};

void BM_FieldFrameLogic(benchmark::State& _state) {
    Field f(false);
    for (int i = 0; i < 120; ++i) f.Frame();
    for (auto _ : _state) f.Frame();
    _state.counters["frames/s"] = benchmark::Counter(double(_state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FieldFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_FieldFrameSoftwareRender1080x1920(benchmark::State& _state) {
    Field f(true);
    for (int i = 0; i < 120; ++i) f.Frame();
    for (auto _ : _state) f.Frame();
    _state.counters["frames/s"] = benchmark::Counter(double(_state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FieldFrameSoftwareRender1080x1920)->Unit(benchmark::kMillisecond);

// The same frame with the boards hidden: the share of the field's own sprites.
void BM_HudOnlyFrameSoftwareRender1080x1920(benchmark::State& _state) {
    Field f(true);
    for (auto* b : f.g->ActiveBoards()) b->node().SetActive(false);
    f.g->BallNode()->SetActive(false);
    for (int i = 0; i < 120; ++i) f.app->RunFrame();
    for (auto _ : _state) f.app->RunFrame();
}
BENCHMARK(BM_HudOnlyFrameSoftwareRender1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
