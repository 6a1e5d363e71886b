#pragma once
// Finds the decoded copy of one music file in the cache folder, or makes it,
// on a thread of its own: hashing the source, checking the copy and decoding
// take tens of milliseconds that no frame should wait for.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/sound/MusicCache.h"

namespace Engine::Sound {

class MusicCacheJob {
public:
    enum class State {
        Checking,  // not known yet whether a good copy is there
        Building,  // there is none: the track streams while one is made
        Ready,     // a good copy is mapped (TakePcm)
        Failed,    // none, and none could be made (see Message)
    };

    // Starts at once; a thread that cannot start is a failure.
    MusicCacheJob(std::string _sourceFile, std::string _cacheFile, PcmFormat _format);
    // Waits for the thread.
    ~MusicCacheJob();
    MusicCacheJob(const MusicCacheJob&) = delete;
    MusicCacheJob& operator=(const MusicCacheJob&) = delete;

    State Current() const { return state.load(std::memory_order_acquire); }
    bool Running() const { return Current() == State::Checking || Current() == State::Building; }
    // Blocks until the job is over (tests, shutdown).
    void Wait();
    // Once Ready: the mapping, handed over once.
    std::unique_ptr<MappedPcm> TakePcm();
    // Once over: a line worth telling the user (a damaged copy, a failed
    // write), or empty (a first run, a changed track, a format kept streamed).
    const std::string& Message() const { return message; }

private:
    void Run();
    void Finish(State _state);

    const std::string source, cacheFile;
    const PcmFormat format;
    std::unique_ptr<MappedPcm> pcm;
    std::string message;
    std::atomic<State> state{State::Checking};
    std::thread thread;
};

}  // namespace Engine::Sound
