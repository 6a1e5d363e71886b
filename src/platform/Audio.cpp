// Mixer channels for the game's audio sources. Clips are decoded on first
// use and cached by file; a clip that cannot be read is reported once and
// then stays silent. In the browser the music track is the page's to decode
// and loop (platform/web/BrowserSound.h); effects go through the mixer there too.
#include "platform/Audio.h"

#include "platform/MediaLibraries.h"
#include "platform/Services.h"
#include "platform/files/Resources.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserSound.h"
#endif

#include <SDL.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace Engine {

namespace {
// Only called on an open system, which was opened with the library at hand.
const MixerLibrary& Mix() { return *Mixer(); }

// The one music stream.
namespace music {
#ifdef __EMSCRIPTEN__
using Track = Browser::MusicTrack*;
Track Load(const std::string& _file) { return Browser::LoadMusic(_file); }
void Free(Track _track) { Browser::FreeMusic(_track); }
void Play(Track _track, bool _loop) { Browser::PlayMusic(_track, _loop); }
void Halt() { Browser::HaltMusic(); }
void Pause() { Browser::PauseMusic(); }
void Resume() { Browser::ResumeMusic(); }
void Volume(int _level) { Browser::SetMusicVolume(_level); }
bool Playing() { return Browser::MusicPlaying(); }
bool Paused() { return Browser::MusicPaused(); }
#else
using Track = Mix_Music*;
Track Load(const std::string& _file) { return Mix().LoadMUS(_file.c_str()); }
void Free(Track _track) { Mix().FreeMusic(_track); }
void Play(Track _track, bool _loop) { Mix().PlayMusic(_track, _loop ? -1 : 1); }
void Halt() { Mix().HaltMusic(); }
void Pause() { Mix().PauseMusic(); }
void Resume() { Mix().ResumeMusic(); }
void Volume(int _level) { Mix().VolumeMusic(_level); }
bool Playing() { return Mix().PlayingMusic() != 0; }
bool Paused() { return Mix().PausedMusic() != 0; }
#endif
}  // namespace music

// Before an effect starts or resumes: the page may have let go of the mixer's output.
void EffectsWanted() {
#ifdef __EMSCRIPTEN__
    Browser::EffectsWanted();
#endif
}
}  // namespace

struct AudioSystem::Impl {
    bool wanted = false;  // the device is to open at first use
    bool open = false;

    // Opens the device the first time it is needed.
    bool Ready() {
        if (wanted) {
            wanted = false;
            open = OpenDevice();
        }
        return open;
    }
    bool OpenDevice();
    std::vector<bool> channelUsed;
    std::map<std::string, Mix_Chunk*> chunks;
    std::map<std::string, music::Track> music;
    const AudioSource* musicOwner = nullptr;

    int AcquireChannel() {
        if (!Ready()) return -1;
        for (size_t i = 0; i < channelUsed.size(); ++i) {
            if (!channelUsed[i]) {
                channelUsed[i] = true;
                return static_cast<int>(i);
            }
        }
        const int next = static_cast<int>(channelUsed.size());
        const int wanted = std::max(16, next * 2);
        Mix().AllocateChannels(wanted);
        channelUsed.resize(static_cast<size_t>(Mix().AllocateChannels(-1)), false);
        if (next >= static_cast<int>(channelUsed.size())) return -1;
        channelUsed[static_cast<size_t>(next)] = true;
        return next;
    }

    void ReleaseChannel(int _channel) {
        if (!Ready() || _channel < 0 || _channel >= static_cast<int>(channelUsed.size())) return;
        Mix().HaltChannel(_channel);
        channelUsed[static_cast<size_t>(_channel)] = false;
    }

    // A recording still on its way is not played (and not remembered as unreadable).
    static bool OnHand(const AudioClip& _clip) {
        Resources* res = Services::Get().resources;
        return !res || res->OnHand(_clip.file);
    }

    Mix_Chunk* Chunk(const AudioClip& _clip) {
        auto it = chunks.find(_clip.file);
        if (it != chunks.end()) return it->second;
        if (!OnHand(_clip)) return nullptr;
        Mix_Chunk* chunk = Mix().LoadWAV(_clip.file.c_str());
        if (!chunk)
            std::cerr << "audio: cannot read clip " << _clip.name << " (" << _clip.file << "): " << SDL_GetError()
                      << "\n";
        chunks.emplace(_clip.file, chunk);
        return chunk;
    }

    music::Track Music(const AudioClip& _clip) {
        auto it = music.find(_clip.file);
        if (it != music.end()) return it->second;
        if (!OnHand(_clip)) return nullptr;
        music::Track track = music::Load(_clip.file);
        if (!track)
            std::cerr << "audio: cannot read music " << _clip.name << " (" << _clip.file << "): " << SDL_GetError()
                      << "\n";
        music.emplace(_clip.file, track);
        return track;
    }
};

AudioSystem::AudioSystem() : impl(std::make_unique<Impl>()) {}

std::shared_ptr<AudioSystem> AudioSystem::Silent() { return std::shared_ptr<AudioSystem>(new AudioSystem()); }

std::shared_ptr<AudioSystem> AudioSystem::Open() {
    auto system = OpenWhenUsed();
    system->impl->Ready();
    return system;
}

std::shared_ptr<AudioSystem> AudioSystem::OpenWhenUsed() {
    auto system = Silent();
    system->impl->wanted = true;
    return system;
}

bool AudioSystem::Impl::OpenDevice() {
    std::string why;
    if (!Mixer(&why)) {
        std::cerr << "audio: " << why << "; running silent\n";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::cerr << "audio: no audio device (" << SDL_GetError() << "); running silent\n";
        return false;
    }
    // OGG support is optional for WAV clips; a missing decoder shows up as a clip that cannot be read.
    Mix().Init(MIX_INIT_OGG);
    if (Mix().OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr,
                              SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        std::cerr << "audio: cannot open the audio device (" << SDL_GetError() << "); running silent\n";
        Mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    channelUsed.assign(static_cast<size_t>(Mix().AllocateChannels(16)), false);
#ifdef __EMSCRIPTEN__
    Browser::WatchEffects();
#endif
    return true;
}

AudioSystem::~AudioSystem() {
    if (!impl->open) return;
    music::Halt();
    Mix().HaltChannel(-1);
    for (auto& [file, track] : impl->music)
        if (track) music::Free(track);
    for (auto& [file, chunk] : impl->chunks)
        if (chunk) Mix().FreeChunk(chunk);
    Mix().CloseAudio();
    Mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioSystem::IsOpen() const { return impl->Ready(); }

size_t AudioSystem::CachedClipCount() const {
    size_t n = 0;
    for (const auto& entry : impl->chunks) n += entry.second != nullptr;
    for (const auto& entry : impl->music) n += entry.second != nullptr;
    return n;
}

void AudioSystem::ReleaseIdleClips() {
    if (!impl->open) return;  // nothing was loaded
    for (auto it = impl->chunks.begin(); it != impl->chunks.end();) {
        bool inUse = false;
        for (size_t ch = 0; ch < impl->channelUsed.size() && !inUse; ++ch) {
            const int c = static_cast<int>(ch);
            inUse = Mix().Playing(c) && Mix().GetChunk(c) == it->second;
        }
        if (inUse) {
            ++it;
            continue;
        }
        if (it->second) Mix().FreeChunk(it->second);
        it = impl->chunks.erase(it);
    }
    // Only the music that is not on the stream can go.
    const bool streaming = music::Playing();
    for (auto it = impl->music.begin(); it != impl->music.end();) {
        const bool current =
            streaming && impl->musicOwner && impl->musicOwner->Clip() && impl->musicOwner->Clip()->file == it->first;
        if (current) {
            ++it;
            continue;
        }
        if (it->second) music::Free(it->second);
        it = impl->music.erase(it);
    }
}

void AudioSystem::PauseAll(bool _paused) {
    if (!impl->open) return;  // nothing plays yet
    if (_paused) {
        Mix().Pause(-1);
        music::Pause();
    } else {
        if (Mix().Playing(-1) > 0) EffectsWanted();
        Mix().Resume(-1);
        music::Resume();
    }
}

AudioSource::AudioSource(std::shared_ptr<AudioSystem> _system, Kind _kind)
    : system(_system ? std::move(_system) : AudioSystem::Silent()), kind(_kind), loop(_kind == Kind::Music) {
    if (kind == Kind::Effect) channel = system->impl->AcquireChannel();
}

AudioSource::~AudioSource() {
    if (kind == Kind::Effect) {
        system->impl->ReleaseChannel(channel);
    } else if (OwnsMusic()) {
        music::Halt();
        system->impl->musicOwner = nullptr;
    }
}

bool AudioSource::OwnsMusic() const { return system->impl->Ready() && system->impl->musicOwner == this; }

void AudioSource::SetClip(AudioClipPtr _clip) { clip = std::move(_clip); }

void AudioSource::Play() {
    paused = false;
    AudioSystem::Impl& sys = *system->impl;
    if (!sys.Ready() || !clip) return;
    if (kind == Kind::Effect) {
        if (channel < 0) return;
        Mix().HaltChannel(channel);
        Mix_Chunk* chunk = sys.Chunk(*clip);
        if (!chunk) return;
        ApplyVolume();
        EffectsWanted();
        Mix().PlayChannel(channel, chunk, loop ? -1 : 0);
    } else {
        music::Track track = sys.Music(*clip);
        if (!track) return;
        sys.musicOwner = this;
        ApplyVolume();
        music::Play(track, loop);
    }
}

void AudioSource::Stop() {
    paused = false;
    if (!system->impl->Ready()) return;
    if (kind == Kind::Effect) {
        if (channel >= 0) Mix().HaltChannel(channel);
    } else if (OwnsMusic()) {
        music::Halt();
    }
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    paused = true;
    if (kind == Kind::Effect) Mix().Pause(channel);
    else
        music::Pause();
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    if (!system->impl->Ready()) return;
    if (kind == Kind::Effect) {
        if (channel >= 0) {
            EffectsWanted();
            Mix().Resume(channel);
        }
    } else if (OwnsMusic()) {
        music::Resume();
    }
}

bool AudioSource::IsPlaying() const {
    if (!system->impl->Ready() || paused) return false;
    if (kind == Kind::Effect) return channel >= 0 && Mix().Playing(channel) != 0 && Mix().Paused(channel) == 0;
    return OwnsMusic() && music::Playing() && !music::Paused();
}

void AudioSource::SetMute(bool _mute) {
    mute = _mute;
    ApplyVolume();
}

void AudioSource::SetLoop(bool _loop) {
    // Takes effect at the next Play, as the mixer fixes loops when a clip starts.
    loop = _loop;
}

void AudioSource::SetVolume(float _volume) {
    volume = std::clamp(_volume, 0.0f, 1.0f);
    ApplyVolume();
}

void AudioSource::ApplyVolume() const {
    if (!system->impl->Ready()) return;
    const int level = mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f);
    if (kind == Kind::Effect) {
        if (channel >= 0) Mix().Volume(channel, level);
    } else if (OwnsMusic()) {
        music::Volume(level);
    }
}

}  // namespace Engine
