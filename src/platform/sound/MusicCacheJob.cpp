#include "platform/sound/MusicCacheJob.h"

#include "platform/sound/PcmDecoder.h"

#include <system_error>
#include <utility>
#include <vector>

namespace Engine::Sound {

MusicCacheJob::MusicCacheJob(std::string _sourceFile, std::string _cacheFile, PcmFormat _format)
    : source(std::move(_sourceFile)), cacheFile(std::move(_cacheFile)), format(_format) {
    try {
        thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        Finish(State::Failed);
    }
}

MusicCacheJob::~MusicCacheJob() { Wait(); }

void MusicCacheJob::Wait() {
    if (thread.joinable()) thread.join();
}

std::unique_ptr<MappedPcm> MusicCacheJob::TakePcm() {
    if (Current() != State::Ready) return nullptr;
    return std::move(pcm);
}

void MusicCacheJob::Finish(State _state) { state.store(_state, std::memory_order_release); }

void MusicCacheJob::Run() {
    SourceKey key;
    std::string why;
    if (format.FrameBytes() == 0) return Finish(State::Failed);
    // The stream will say itself that the track cannot be read.
    if (!KeyOf(source, key, why)) return Finish(State::Failed);

    MusicCache::Lookup found = MusicCache::Open(cacheFile, key, format);
    if (found.status == MusicCache::Status::Hit) {
        pcm = std::move(found.pcm);
        return Finish(State::Ready);
    }
    std::string said;
    if (found.status == MusicCache::Status::Damaged) said = found.why + "; making it again";
    // The main thread streams from here on; what follows is for the next start.
    Finish(State::Building);

    std::vector<uint8_t> file(MusicCache::HEADER_BYTES);
    if (!DecodeMusic(source, format, file, why)) {
        message = said;  // another format or loop points: it streams, as it always did
        return Finish(State::Failed);
    }
    file.resize(MusicCache::HEADER_BYTES +
                (file.size() - MusicCache::HEADER_BYTES) / format.FrameBytes() * format.FrameBytes());
    const bool written = MusicCache::Write(cacheFile, key, format, file, why);
    std::vector<uint8_t>().swap(file);  // the samples live in the file from here
    if (!written) {
        message = "cannot keep the decoded music in " + cacheFile + " (" + why + "); it streams";
        return Finish(State::Failed);
    }
    found = MusicCache::Open(cacheFile, key, format);
    if (found.status != MusicCache::Status::Hit) {
        message = found.why + "; the music streams";
        return Finish(State::Failed);
    }
    pcm = std::move(found.pcm);
    message = said;
    Finish(State::Ready);
}

}  // namespace Engine::Sound
