// The work the music's copy costs on its own thread: a first start decodes
// the track and writes the copy; every later start hashes the track, checks
// the copy and maps it. The menu's track, 44.1 kHz 16-bit stereo.
#include <benchmark/benchmark.h>

#include <SDL_audio.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound/MusicCache.h"
#include "platform/sound/PcmDecoder.h"

namespace fs = std::filesystem;
using namespace Engine::Sound;

namespace {

// Three benchmarks split the cost of getting the track ready as PCM. One repeats key, decode and
// write in each iteration, one repeats only the decode, and one prepares the copy once and then
// times key plus open. The same FORMAT goes to decoding, writing and opening, so a copy is looked
// up under the format it was written with.
const PcmFormat FORMAT{44100, AUDIO_S16SYS, 2};

std::string Track() { return (fs::path(WORDSHOOT_SOURCE_ASSETS) / "Sound/BGM/Main.ogg").string(); }

// The process id keeps two runs at the same time out of each other's folder. Within one run the
// name is the same for both callers, and each removes the folder when it ends.
fs::path Folder() {
    const fs::path dir = fs::temp_directory_path() / ("ws-bench-music-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void BM_FirstStartDecodeAndWrite(benchmark::State& _state) {
    const fs::path dir = Folder();
    const std::string copy = MusicCache::FileFor(dir.string(), Track());
    for (auto _ : _state) {
        SourceKey key;
        std::string why;
        // The buffer starts with HEADER_BYTES bytes in place, where BM_DecodeOnly starts empty,
        // and this one buffer goes through both decode and write.
        std::vector<uint8_t> file(MusicCache::HEADER_BYTES);
        // The chain stops at the first step that returns false, so why is reported for that step.
        if (!KeyOf(Track(), key, why) || !DecodeMusic(Track(), FORMAT, file, why) ||
            !MusicCache::Write(copy, key, FORMAT, file, why))
            _state.SkipWithError(why.c_str());
        // Counted in units of 1,000,000 bytes, the header included.
        _state.counters["MB"] = double(file.size()) / 1e6;
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FirstStartDecodeAndWrite)->Unit(benchmark::kMillisecond);

void BM_DecodeOnly(benchmark::State& _state) {
    for (auto _ : _state) {
        std::vector<uint8_t> pcm;
        std::string why;
        if (!DecodeMusic(Track(), FORMAT, pcm, why)) _state.SkipWithError(why.c_str());
        benchmark::DoNotOptimize(pcm.data());
    }
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

void BM_LaterStartCheckAndMap(benchmark::State& _state) {
    const fs::path dir = Folder();
    const std::string copy = MusicCache::FileFor(dir.string(), Track());
    SourceKey key;
    std::string why;
    std::vector<uint8_t> file(MusicCache::HEADER_BYTES);
    // Runs once, outside the timing. An error raised here, before the loop, keeps the loop from
    // running at all.
    if (!KeyOf(Track(), key, why) || !DecodeMusic(Track(), FORMAT, file, why) ||
        !MusicCache::Write(copy, key, FORMAT, file, why))
        _state.SkipWithError(why.c_str());
    for (auto _ : _state) {
        // The key is worked out afresh each time because hashing the track is part of a later
        // start's cost.
        SourceKey now;
        if (!KeyOf(Track(), now, why)) _state.SkipWithError(why.c_str());
        // The lookup goes out of scope with each iteration, so giving up what it holds is timed as
        // well.
        MusicCache::Lookup found = MusicCache::Open(copy, now, FORMAT);
        if (found.status != MusicCache::Status::Hit) _state.SkipWithError(found.why.c_str());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LaterStartCheckAndMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
