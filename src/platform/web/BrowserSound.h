#pragma once
// The page's own sound engine for what SDL_mixer would cost most to run in
// WebAssembly. The music track is decoded once by the browser and looped by
// Web Audio on its audio thread, in the same audio context as SDL's output
// (so the page suspending it on hide silences both). SDL_mixer still plays
// the effects; its output, a script processor fed on the page's main thread,
// is connected only while an effect sounds.
#include <string>

namespace Engine::Browser {

// One music file, read from the game's file system and being decoded.
struct MusicTrack;

// nullptr, with SDL's error set, when the file cannot be read. A file that
// is read but cannot be decoded is reported on the console and stays silent.
MusicTrack* LoadMusic(const std::string& _file);
void FreeMusic(MusicTrack* _track);

// One track at a time, as the mixer's music stream: playing a track stops
// the one before. A track still being decoded starts once it is.
void PlayMusic(MusicTrack* _track, bool _loop);
void HaltMusic();
void PauseMusic();
void ResumeMusic();
// The mixer's scale, 0..MIX_MAX_VOLUME, applied as the same linear gain.
void SetMusicVolume(int _level);
// Started and not halted or ended (paused counts), and paused.
bool MusicPlaying();
bool MusicPaused();

// The mixer's output: after the device opened, let go of it whenever every
// channel has been quiet a moment; take it back before an effect starts or
// resumes.
void WatchEffects();
void EffectsWanted();

}  // namespace Engine::Browser
