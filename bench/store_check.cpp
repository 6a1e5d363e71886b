// A frame of the real game (logic only, headless) while the store page is
// being fetched from a server that never answers, beside the same frame with
// no fetch at all: the difference is what the pending transfer costs a frame.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/GameBoot.h"
#include "core/GameManager.h"
#include "platform/App.h"
#include "platform/FakeDevice.h"
#include "platform/net/WebFetch.h"

namespace fs = std::filesystem;

namespace {

// Listens on 127.0.0.1 and never accepts: connections complete in the
// backlog and the request waits for an answer that does not come.
struct SilentServer {
    int fd = -1;
    uint16_t port = 0;
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~SilentServer() { ::close(fd); }
};

// The game's settings with the store page replaced.
std::string SettingsWithStorePage(const std::string& _url) {
    std::ifstream in(std::string(WORDSHOOT_SOURCE_ASSETS) + "/config/settings.toml");
    std::stringstream out;
    for (std::string line; std::getline(in, line);)
        out << (line.rfind("page_url =", 0) == 0 ? "page_url = \"" + _url + "\"" : line) << "\n";
    return out.str();
}

void RunMenuFrames(benchmark::State& _state, const std::string& _storeUrl) {
    std::string tmpl = (fs::temp_directory_path() / "ws-bench-XXXXXX").string();
    const fs::path dir = ::mkdtemp(tmpl.data());
    Engine::AppConfig cfg;
    cfg.headless = true;
    cfg.render = false;
    cfg.assetsRoot = WORDSHOOT_SOURCE_ASSETS;
    cfg.fontPath = "Font/NanumSquareRoundB.ttf";
    cfg.dataDir = dir.string();
    cfg.allowLoopbackHttp = true;
    cfg.settingsPath = (dir / "settings.toml").string();
    std::ofstream(cfg.settingsPath) << SettingsWithStorePage(_storeUrl);
    {
        Engine::App app(cfg);
        auto device = std::make_unique<Engine::FakeDevice>();
        device->dataPath = (dir / "files").string() + "/";
        app.UseDevice(std::move(device));
        if (!app.Init()) {
            _state.SkipWithError(app.Error().c_str());
            return;
        }
        Tavrino::StartGame(app.world());
        while (Tavrino::GameManager::Inst()->InitCount() == 0) app.RunFrame();
        for (auto _ : _state) app.RunFrame();
        _state.counters["pending_fetches"] = double(app.web().Pending());
    }
    fs::remove_all(dir);
}

void BM_MenuFrameWhileTheStorePageHangs(benchmark::State& _state) {
    SilentServer server;
    RunMenuFrames(_state, "http://127.0.0.1:" + std::to_string(server.port) + "/store");
}
BENCHMARK(BM_MenuFrameWhileTheStorePageHangs)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_MenuFrameWithoutAFetch(benchmark::State& _state) { RunMenuFrames(_state, ""); }
BENCHMARK(BM_MenuFrameWithoutAFetch)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
