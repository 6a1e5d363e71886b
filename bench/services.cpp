// Cost of the device services the game calls from inside a frame.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/SdlDevice.h"
#include "platform/files/Prefs.h"
#include "platform/files/Settings.h"
#include "platform/net/Sntp.h"
#include "platform/net/WebFetch.h"

namespace fs = std::filesystem;

namespace {

fs::path TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "ws-bench-XXXXXX").string();
    return ::mkdtemp(tmpl.data());
}

// Fills the store through its setters and does not save; a caller that needs the file must call
// Save itself.
void FillPrefs(Engine::PrefsStore& _prefs) {
    // About what the game keeps: ad times and counts, two mirrors.
    _prefs.SetString("ShowInterstitialAdTime", "2026-12-23 01:02:03");
    _prefs.SetString("ShowRewardAdTime", "2026-12-23 01:02:03");
    _prefs.SetInt("RewardAdAvticeCount", 3);
    _prefs.SetString("RewardCountTime", "2026-12-23 01:02:03");
    _prefs.SetInt("IceCreamMirror", 12345);
    _prefs.SetInt("RubyMirror", 67);
}

void BM_PrefsSave(benchmark::State& _state) {
    const fs::path dir = TempDir();
    auto prefs = Engine::CreateFilePrefs((dir / "prefs.json").string());
    FillPrefs(*prefs);
    int n = 0;
    for (auto _ : _state) {
        // A new number each time means that every Save has a changed value to write.
        prefs->SetInt("RubyMirror", ++n);
        benchmark::DoNotOptimize(prefs->Save());
    }
    // Lets go of the store before its folder is deleted.
    prefs.reset();
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMicrosecond);

void BM_PrefsLoad(benchmark::State& _state) {
    const fs::path dir = TempDir();
    const std::string path = (dir / "prefs.json").string();
    {
        // The inner block ends the writing store before timing starts, so the loop's stores have
        // only the file in common with it.
        auto prefs = Engine::CreateFilePrefs(path);
        FillPrefs(*prefs);
        prefs->Save();
    }
    for (auto _ : _state) {
        auto prefs = Engine::CreateFilePrefs(path);
        // Asking for a value makes sure the contents are really needed, even if a store were to
        // put off its reading until then.
        benchmark::DoNotOptimize(prefs->GetInt("RubyMirror"));
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsLoad)->Unit(benchmark::kMicrosecond);

void BM_SettingsLoad(benchmark::State& _state) {
    for (auto _ : _state) {
        // The path is joined from adjacent string literals at compile time, so the macro must
        // expand to a literal and not to a variable.
        auto s = Engine::Settings::LoadFile(WORDSHOOT_SOURCE_ASSETS "/config/settings.toml");
        benchmark::DoNotOptimize(s.GetString("save.password"));
    }
}
BENCHMARK(BM_SettingsLoad)->Unit(benchmark::kMicrosecond);

// The environment variable is removed first, so a value left in the caller's shell cannot reach
// the device. Building and destroying the device falls inside the timing.
void BM_ReachabilityProbe(benchmark::State& _state) {
    ::unsetenv("WORDSHOOT_NETWORK");
    for (auto _ : _state) {
        Engine::SdlDevice device;  // a fresh device has nothing cached
        benchmark::DoNotOptimize(device.IsNetworkReachable());
    }
}
BENCHMARK(BM_ReachabilityProbe)->Unit(benchmark::kMicrosecond);

void BM_SystemLanguage(benchmark::State& _state) {
    // One device serves all iterations, unlike in the probe above, so this is the price of
    // repeated calls.
    Engine::SdlDevice device;
    for (auto _ : _state) benchmark::DoNotOptimize(device.SystemLanguage());
}
BENCHMARK(BM_SystemLanguage)->Unit(benchmark::kMicrosecond);

// Poll with a transfer waiting on a server that accepted but never answers:
// the per-frame price of a version check in flight.
void BM_WebFetchPollPending(benchmark::State& _state) {
    // Nobody calls accept: for a listening socket the kernel completes the TCP handshake by
    // itself, so the client connects, sends its request and then waits.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 4);
    // The port was left at 0, which lets the system pick a free one. getsockname writes the real
    // port back into addr, and the address for the request is made from it.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);

    Engine::WebFetchOptions options;
    options.allowLoopbackHttp = true;
    // Ten minutes, so that the request should still be pending when the loop ends.
    options.timeoutMs = 600000;
    auto fetch = Engine::CreateCurlWebFetch(options);
    auto request = fetch->Get("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/");
    for (auto _ : _state) fetch->Poll();
    // Had the transfer finished, part of the loop would have timed idle polls, so the result is
    // thrown out.
    if (request->done) _state.SkipWithError("the request ended early");
    // Drops the client and its open transfer before the listening socket is closed.
    fetch.reset();
    ::close(fd);
}
BENCHMARK(BM_WebFetchPollPending)->Unit(benchmark::kMicrosecond);

// The base cost with no request under way, to set against the pending case.
void BM_WebFetchPollIdle(benchmark::State& _state) {
    auto fetch = Engine::CreateCurlWebFetch();
    for (auto _ : _state) fetch->Poll();
}
BENCHMARK(BM_WebFetchPollIdle);

// One SNTP exchange with a server on the loopback interface.
void BM_SntpLoopback(benchmark::State& _state) {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // As in the web benchmark, the port chosen by the system is read back for the client to use.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        while (!stop) {
            pollfd pfd{fd, POLLIN, 0};
            // Waits at most 20 ms at a time, so the thread looks at stop again soon even when no
            // packet comes. A timeout and an error both lead back to that check.
            if (::poll(&pfd, 1, 20) <= 0) continue;
            unsigned char buf[48];
            sockaddr_in from{};
            socklen_t flen = sizeof from;
            // The basic SNTP packet is 48 bytes long; anything shorter, or a failed read, gets no
            // answer.
            if (::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &flen) != 48) continue;
            unsigned char reply[48] = {};
            // Gives 36: leap indicator 0, version 4 in the middle bits and mode 4, a server's
            // reply. The next byte sets stratum 2.
            reply[0] = (4 << 3) | 4;
            reply[1] = 2;
            // Copies the request's transmit timestamp, bytes 40 to 47, into the reply's originate
            // field at 24, by which an SNTP client can match an answer to its question.
            std::memcpy(reply + 24, buf + 40, 8);
            reply[40] = 0xEE;  // some time in 2026
            ::sendto(fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), flen);
        }
    });
    Engine::SntpTimeServer client({"127.0.0.1", ntohs(addr.sin_port), 1000});
    for (auto _ : _state) {
        if (!client.QueryTime()) _state.SkipWithError("no answer");
    }
    // The thread uses fd and stop by reference, so it must be told to end and be joined before the
    // socket is closed and these locals go away.
    stop = true;
    server.join();
    ::close(fd);
}
BENCHMARK(BM_SntpLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
