// Frames of the real game (logic only, headless) while a page is fetched
// over TLS from `openssl s_server` on the loopback interface (certificate
// from tests/fixtures/tls): each iteration is one whole fetch, handshake
// included, and the counters say how long the longest frame during it took.
// A frame has 16.7 ms at 60 Hz; the handshake alone takes longer than that
// on a slow machine, so it must not run in a frame.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/GameBoot.h"
#include "core/GameManager.h"
#include "platform/App.h"
#include "platform/FakeDevice.h"
#include "platform/net/WebFetch.h"
#include "support/LocalTlsServer.h"

namespace fs = std::filesystem;

namespace {

const std::string kTls = WORDSHOOT_TEST_FIXTURES "/tls/";

void BM_MenuFramesDuringATlsFetch(benchmark::State& _state) {
    TestSupport::LocalTlsServer server(WORDSHOOT_TEST_FIXTURES, "loopback");
    if (!server.Running()) {
        _state.SkipWithError("openssl s_server did not start");
        return;
    }
    std::string tmpl = (fs::temp_directory_path() / "ws-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(tmpl.data());
    Engine::AppConfig cfg;
    cfg.headless = true;
    cfg.render = false;
    cfg.assetsRoot = WORDSHOOT_SOURCE_ASSETS;
    cfg.fontPath = "Font/NanumSquareRoundB.ttf";
    cfg.dataDir = dir.string();
    double longestMs = 0, frames = 0, fetches = 0, failed = 0;
    {
        Engine::App app(cfg);
        auto device = std::make_unique<Engine::FakeDevice>();
        device->dataPath = (dir / "files").string() + "/";
        app.UseDevice(std::move(device));
        Engine::WebFetchOptions web;
        web.caFile = kTls + "loopback.crt";
        app.UseWebFetch(Engine::CreateCurlWebFetch(web));
        if (!app.Init()) {
            _state.SkipWithError(app.Error().c_str());
            return;
        }
        Tavrino::StartGame(app.world());
        while (Tavrino::GameManager::Inst()->InitCount() == 0) app.RunFrame();
        const std::string url = server.Url();
        for (auto _ : _state) {
            auto request = app.web().Get(url);
            while (!request->done) {
                const auto start = std::chrono::steady_clock::now();
                app.RunFrame();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                longestMs = std::max(longestMs, ms);
                ++frames;
                // Frames come about a millisecond apart, so a handshake spans many.
                if (!request->done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ++fetches;
            if (!request->ok) ++failed;
        }
    }
    fs::remove_all(dir);
    _state.counters["longest_frame_ms"] = longestMs;
    _state.counters["frames_per_fetch"] = fetches > 0 ? frames / fetches : 0;
    _state.counters["failed"] = failed;
}
BENCHMARK(BM_MenuFramesDuringATlsFetch)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
