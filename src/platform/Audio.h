#pragma once
// Sound channels on the mixer. An AudioSystem owns the device; each
// AudioSource is one channel (or the one music stream) that plays a clip.
// When the device cannot open, the system stays silent and every call on it
// and its sources does nothing, so the game runs the same without sound.
//
// On the desktop, given a cache folder, the music is decoded once into a file
// there (platform/sound/MusicCache.h) and then plays from a mapping of it on a
// mixer channel kept for the music, so looping it does not decode it again.
// Until that copy is there the track streams as before.
#include <memory>
#include <string>

#include "platform/Assets.h"

namespace Engine {

class AudioSystem {
public:
    // Opens the default output device; never fails (see IsOpen). With a
    // _musicCacheFolder the music is kept decoded there; without, it streams.
    static std::shared_ptr<AudioSystem> Open(std::string _musicCacheFolder = {});
    // The same, but the sound library and the device open at the first source,
    // sound or question asked of it: the game's first frame does not wait for them.
    static std::shared_ptr<AudioSystem> OpenWhenUsed(std::string _musicCacheFolder = {});
    // A system without a device (tests, --mute).
    static std::shared_ptr<AudioSystem> Silent();

    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool IsOpen() const;
    // Clips decoded so far; they stay cached until released or the system closes.
    size_t CachedClipCount() const;
    // Frees the decoded clips that nothing is playing (after a topic change, so
    // the last topic's recordings do not pile up). They load again on next use.
    void ReleaseIdleClips();
    // Pauses or resumes every channel and the music (the app going to the background).
    void PauseAll(bool _paused);

    // Once a frame: starts the music that waited for its decoded copy to be
    // looked up (a few milliseconds after Play, on another thread).
    void Update();
    // The music plays from its decoded copy (not the stream).
    bool MusicPlaysFromCache() const;
    // The mixer's level (0..128) the music plays at; -1 when none plays.
    int MusicLevel() const;
    // Waits until the music's copies are looked up or made, then Update (tests, benchmarks).
    void WaitForMusicCache();

    struct Impl;

private:
    AudioSystem();
    std::unique_ptr<Impl> impl;
    friend class AudioSource;
};

class AudioSource {
public:
    enum class Kind {
        Effect,  // a mixer channel; the clip is decoded into memory once
        Music,   // the streamed music track; loops by default
    };

    explicit AudioSource(std::shared_ptr<AudioSystem> _system, Kind _kind = Kind::Effect);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    void SetClip(AudioClipPtr _clip);
    const AudioClipPtr& Clip() const { return clip; }

    // Starts the clip from the beginning, cutting off what this source played.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Playing and not paused; false on a silent system.
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }

    // A muted source keeps playing without sound.
    void SetMute(bool _mute);
    bool Mute() const { return mute; }
    void SetLoop(bool _loop);
    bool Loop() const { return loop; }
    // 0..1.
    void SetVolume(float _volume);
    float Volume() const { return volume; }

private:
    friend class AudioSystem;
    void ApplyVolume() const;
    int Level() const;
    bool OwnsMusic() const;
    void PlayMusic();
    void StartMusicNow() const;

    std::shared_ptr<AudioSystem> system;
    Kind kind;
    int channel = -1;
    AudioClipPtr clip;
    bool mute = false;
    bool loop = false;
    bool paused = false;
    float volume = 1.0f;
};

}  // namespace Engine
