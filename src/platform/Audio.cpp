// Mixer channels for the game's audio sources. Clips are decoded on first
// use and cached by file; a clip that cannot be read is reported once and
// then stays silent. In the browser the music track is the page's to decode
// and loop (platform/web/BrowserSound.h); effects go through the mixer there too.
// On the desktop the music plays from its decoded copy on channel 0 once that
// copy is there, from the stream before; either way one source owns it.
#include "platform/Audio.h"

#include "platform/MediaLibraries.h"
#include "platform/Services.h"
#include "platform/files/Resources.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserSound.h"
#else
#include "platform/sound/MusicCache.h"
#include "platform/sound/MusicCacheJob.h"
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

// The channel kept for the music's decoded copy.
constexpr int MUSIC_CHANNEL = 0;
// Longer than this looking for the copy (a slow disk) and the track streams.
constexpr Uint64 MUSIC_WAIT_MS = 250;

// One music file: its stream and, on the desktop, its decoded copy.
struct MusicEntry {
    music::Track stream = nullptr;
    bool streamTried = false;  // an unreadable file is not tried again
#ifndef __EMSCRIPTEN__
    std::unique_ptr<Sound::MusicCacheJob> job;
    std::unique_ptr<Sound::MappedPcm> pcm;
    Mix_Chunk* chunk = nullptr;  // over pcm's pages
    bool cacheGivenUp = false;   // no copy this session: it streams
#endif
    bool Loaded() const {
#ifndef __EMSCRIPTEN__
        if (chunk) return true;
#endif
        return stream != nullptr;
    }
    bool Busy() const {
#ifndef __EMSCRIPTEN__
        return job && job->Running();
#else
        return false;
#endif
    }
    // Not yet known whether a good copy is there.
    bool Checking() const {
#ifndef __EMSCRIPTEN__
        return job && job->Current() == Sound::MusicCacheJob::State::Checking;
#else
        return false;
#endif
    }
};

// Where the owner's music is coming from.
enum class MusicOut {
    None,
    Stream,
    Channel,  // the decoded copy on MUSIC_CHANNEL
    Pending,  // Play came while the copy was being looked up; Update starts it
};
}  // namespace

struct AudioSystem::Impl {
    bool wanted = false;  // the device is to open at first use
    bool open = false;
    std::string musicCacheFolder;  // empty: the music streams
#ifndef __EMSCRIPTEN__
    Sound::PcmFormat deviceFormat;
#endif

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
    std::map<std::string, MusicEntry> music;
    const AudioSource* musicOwner = nullptr;
    MusicOut musicOut = MusicOut::None;
    std::string musicFile;     // what musicOut plays or waits for
    bool pendingHeld = false;  // PauseAll came while Pending
    Uint64 dropPagesAtMs = 0;  // when the copy's read pages are let go next
    Uint64 pendingSinceMs = 0;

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

    MusicEntry* Entry(const AudioClip& _clip) {
        auto it = music.find(_clip.file);
        if (it != music.end()) return &it->second;
        if (!OnHand(_clip)) return nullptr;
        return &music[_clip.file];
    }

    music::Track Stream(MusicEntry& _entry, const AudioClip& _clip) {
        if (_entry.streamTried) return _entry.stream;
        _entry.streamTried = true;
        _entry.stream = music::Load(_clip.file);
        if (!_entry.stream)
            std::cerr << "audio: cannot read music " << _clip.name << " (" << _clip.file << "): " << SDL_GetError()
                      << "\n";
        return _entry.stream;
    }

    // How _clip can play now: its copy, Pending while the copy is looked up
    // (if it _mayWait), the stream, or None (unreadable).
    MusicOut Route(MusicEntry& _entry, const AudioClip& _clip, bool _mayWait = true) {
#ifndef __EMSCRIPTEN__
        TakeCopy(_entry);
        if (_entry.chunk) return MusicOut::Channel;
        if (!_entry.job && !_entry.cacheGivenUp && !musicCacheFolder.empty())
            _entry.job = std::make_unique<Sound::MusicCacheJob>(
                _clip.file, Sound::MusicCache::FileFor(musicCacheFolder, _clip.file), deviceFormat);
        if (_entry.Checking() && _mayWait) return MusicOut::Pending;
#else
        (void)_mayWait;
#endif
        return Stream(_entry, _clip) ? MusicOut::Stream : MusicOut::None;
    }

#ifndef __EMSCRIPTEN__
    // Takes the job's outcome once it is over.
    void TakeCopy(MusicEntry& _entry) {
        if (!_entry.job || _entry.job->Running()) return;
        if (!_entry.job->Message().empty()) std::cerr << "audio: " << _entry.job->Message() << "\n";
        _entry.pcm = _entry.job->TakePcm();
        _entry.job.reset();
        if (_entry.pcm && _entry.pcm->Size() <= 0xffffffffu)
            _entry.chunk = Mix().QuickLoadRAW(const_cast<Uint8*>(_entry.pcm->Data()), Uint32(_entry.pcm->Size()));
        if (!_entry.chunk) {
            _entry.pcm.reset();
            _entry.cacheGivenUp = true;
        }
    }
#endif

    void HaltMusicOut() {
        if (musicOut == MusicOut::Stream) music::Halt();
        else if (musicOut == MusicOut::Channel)
            Mix().HaltChannel(MUSIC_CHANNEL);
        musicOut = MusicOut::None;
        musicFile.clear();
    }

    // Playing (or paused in the middle), so its clip must stay.
    bool MusicSounding() const {
        if (musicOut == MusicOut::Stream) return music::Playing();
        if (musicOut == MusicOut::Channel) return Mix().Playing(MUSIC_CHANNEL) != 0;
        return musicOut == MusicOut::Pending;
    }

    void FreeMusic(MusicEntry& _entry) {
        if (_entry.stream) music::Free(_entry.stream);
        _entry.stream = nullptr;
#ifndef __EMSCRIPTEN__
        if (_entry.chunk) Mix().FreeChunk(_entry.chunk);  // halts it; the pages are pcm's
        _entry.chunk = nullptr;
        _entry.pcm.reset();
        _entry.job.reset();
#endif
    }
};

AudioSystem::AudioSystem() : impl(std::make_unique<Impl>()) {}

std::shared_ptr<AudioSystem> AudioSystem::Silent() { return std::shared_ptr<AudioSystem>(new AudioSystem()); }

std::shared_ptr<AudioSystem> AudioSystem::Open(std::string _musicCacheFolder) {
    auto system = OpenWhenUsed(std::move(_musicCacheFolder));
    system->impl->Ready();
    return system;
}

std::shared_ptr<AudioSystem> AudioSystem::OpenWhenUsed(std::string _musicCacheFolder) {
    auto system = Silent();
    system->impl->wanted = true;
#ifndef __EMSCRIPTEN__
    system->impl->musicCacheFolder = std::move(_musicCacheFolder);
#else
    (void)_musicCacheFolder;
#endif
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
#else
    // The music's copy has a channel of its own, never handed to an effect.
    Mix().ReserveChannels(MUSIC_CHANNEL + 1);
    channelUsed[MUSIC_CHANNEL] = true;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix().QuerySpec(&rate, &format, &channels)) deviceFormat = {rate, format, channels};
    else
        musicCacheFolder.clear();
#endif
    return true;
}

AudioSystem::~AudioSystem() {
    if (!impl->open) return;
    music::Halt();
    Mix().HaltChannel(-1);
    for (auto& [file, entry] : impl->music) impl->FreeMusic(entry);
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
    for (const auto& entry : impl->music) n += entry.second.Loaded();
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
    // Only the music that is not playing can go (and none whose copy is still
    // being made: that would wait for it here).
    const bool sounding = impl->MusicSounding();
    for (auto it = impl->music.begin(); it != impl->music.end();) {
        const bool current = sounding && impl->musicFile == it->first;
        if (current || it->second.Busy()) {
            ++it;
            continue;
        }
        impl->FreeMusic(it->second);
        it = impl->music.erase(it);
    }
}

void AudioSystem::PauseAll(bool _paused) {
    if (!impl->open) return;  // nothing plays yet
    if (_paused) {
        Mix().Pause(-1);
        music::Pause();
        impl->pendingHeld = impl->musicOut == MusicOut::Pending;
    } else {
        if (Mix().Playing(-1) > 0) EffectsWanted();
        Mix().Resume(-1);
        music::Resume();
        impl->pendingHeld = false;
        Update();
    }
}

void AudioSystem::Update() {
    Impl& sys = *impl;
    if (!sys.open) return;
#ifndef __EMSCRIPTEN__
    // A copy finished while the track streamed: kept for the next Play, and a failure said now.
    for (auto& [file, entry] : sys.music)
        if (entry.job && !entry.job->Running()) sys.TakeCopy(entry);
    // The copy's pages the mixer has read are let go each second: about a
    // second of samples is in memory at a time, not the whole track.
    if (sys.musicOut == MusicOut::Channel && SDL_GetTicks64() >= sys.dropPagesAtMs) {
        sys.dropPagesAtMs = SDL_GetTicks64() + 1000;
        auto playing = sys.music.find(sys.musicFile);
        if (playing != sys.music.end() && playing->second.pcm) playing->second.pcm->DropResident();
    }
#endif
    if (sys.musicOut != MusicOut::Pending || !sys.musicOwner) return;
    auto it = sys.music.find(sys.musicFile);
    if (it == sys.music.end() || !sys.musicOwner->Clip()) {
        sys.musicOut = MusicOut::None;
        sys.musicFile.clear();
        return;
    }
    MusicEntry& entry = it->second;
    const bool waited = SDL_GetTicks64() - sys.pendingSinceMs >= MUSIC_WAIT_MS;
    if (entry.Checking() && !waited) return;
    // A paused source or game starts when it resumes, from the beginning as a stream paused at once would.
    if (sys.musicOwner->IsPaused() || sys.pendingHeld) return;
    AudioClip clip = *sys.musicOwner->Clip();
    clip.file = sys.musicFile;
    sys.musicOut = sys.Route(entry, clip, false);
    if (sys.musicOut == MusicOut::None) sys.musicFile.clear();
    else
        sys.musicOwner->StartMusicNow();
}

bool AudioSystem::MusicPlaysFromCache() const { return impl->open && impl->musicOut == MusicOut::Channel; }

int AudioSystem::MusicLevel() const {
    if (!impl->open) return -1;
    if (impl->musicOut == MusicOut::Channel) return Mix().Volume(MUSIC_CHANNEL, -1);
    if (impl->musicOut == MusicOut::Stream) return Mix().VolumeMusic(-1);
    return -1;
}

void AudioSystem::WaitForMusicCache() {
#ifndef __EMSCRIPTEN__
    for (auto& [file, entry] : impl->music)
        if (entry.job) entry.job->Wait();
#endif
    Update();
}

AudioSource::AudioSource(std::shared_ptr<AudioSystem> _system, Kind _kind)
    : system(_system ? std::move(_system) : AudioSystem::Silent()), kind(_kind), loop(_kind == Kind::Music) {
    if (kind == Kind::Effect) channel = system->impl->AcquireChannel();
}

AudioSource::~AudioSource() {
    if (kind == Kind::Effect) {
        system->impl->ReleaseChannel(channel);
    } else if (OwnsMusic()) {
        system->impl->HaltMusicOut();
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
        PlayMusic();
    }
}

void AudioSource::PlayMusic() {
    AudioSystem::Impl& sys = *system->impl;
    MusicEntry* entry = sys.Entry(*clip);
    if (!entry) return;
    const MusicOut out = sys.Route(*entry, *clip);
    if (out == MusicOut::None) return;  // what plays goes on
    sys.HaltMusicOut();
    sys.musicOwner = this;
    sys.musicOut = out;
    sys.musicFile = clip->file;
    sys.pendingHeld = false;
    sys.pendingSinceMs = SDL_GetTicks64();
    if (out != MusicOut::Pending) StartMusicNow();
}

// Starts musicFile from its beginning the way musicOut says, at this source's level.
void AudioSource::StartMusicNow() const {
    AudioSystem::Impl& sys = *system->impl;
    MusicEntry& entry = sys.music[sys.musicFile];
    if (sys.musicOut == MusicOut::Stream) {
        music::Volume(Level());
        music::Play(entry.stream, loop);
    }
#ifndef __EMSCRIPTEN__
    if (sys.musicOut == MusicOut::Channel) {
        Mix().Volume(MUSIC_CHANNEL, Level());
        Mix().PlayChannel(MUSIC_CHANNEL, entry.chunk, loop ? -1 : 0);
    }
#endif
}

void AudioSource::Stop() {
    paused = false;
    if (!system->impl->Ready()) return;
    if (kind == Kind::Effect) {
        if (channel >= 0) Mix().HaltChannel(channel);
    } else if (OwnsMusic()) {
        system->impl->HaltMusicOut();
    }
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    paused = true;
    const MusicOut out = system->impl->musicOut;
    if (kind == Kind::Effect) Mix().Pause(channel);
    else if (out == MusicOut::Stream)
        music::Pause();
    else if (out == MusicOut::Channel)
        Mix().Pause(MUSIC_CHANNEL);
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
        const MusicOut out = system->impl->musicOut;
        if (out == MusicOut::Stream) music::Resume();
        else if (out == MusicOut::Channel)
            Mix().Resume(MUSIC_CHANNEL);
        else if (out == MusicOut::Pending)
            system->Update();
    }
}

bool AudioSource::IsPlaying() const {
    if (!system->impl->Ready() || paused) return false;
    if (kind == Kind::Effect) return channel >= 0 && Mix().Playing(channel) != 0 && Mix().Paused(channel) == 0;
    if (!OwnsMusic()) return false;
    switch (system->impl->musicOut) {
        case MusicOut::Stream:
            return music::Playing() && !music::Paused();
        case MusicOut::Channel:
            return Mix().Playing(MUSIC_CHANNEL) != 0 && Mix().Paused(MUSIC_CHANNEL) == 0;
        case MusicOut::Pending:
            return !system->impl->pendingHeld;
        case MusicOut::None:
            break;
    }
    return false;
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

int AudioSource::Level() const { return mute ? 0 : static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f); }

void AudioSource::ApplyVolume() const {
    if (!system->impl->Ready()) return;
    if (kind == Kind::Effect) {
        if (channel >= 0) Mix().Volume(channel, Level());
    } else if (OwnsMusic()) {
        const MusicOut out = system->impl->musicOut;
        if (out == MusicOut::Stream) music::Volume(Level());
        else if (out == MusicOut::Channel)
            Mix().Volume(MUSIC_CHANNEL, Level());
    }
}

}  // namespace Engine
