#pragma once
// SDL_image and SDL_mixer, opened by a thread of their own once the game's
// first frame is out rather than by the dynamic loader before main: with the
// codecs under them (TIFF, WebP, JPEG; FluidSynth and its GLib, JACK, ModPlug,
// Opus, FLAC) they are some thirty shared objects that the first frame does
// not need. The browser build links them in.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <string>

namespace Engine {

// The SDL_image calls the game makes.
struct ImageLibrary {
    SDL_Surface* (*Load)(const char* file);
    int (*SavePNG)(SDL_Surface* surface, const char* file);
};

// The SDL_mixer calls the game makes (its errors are SDL_GetError's).
struct MixerLibrary {
    int (*Init)(int flags);
    void (*Quit)();
    int (*OpenAudioDevice)(int frequency, Uint16 format, int channels, int chunkSize, const char* device,
                           int allowedChanges);
    void (*CloseAudio)();
    int (*AllocateChannels)(int channels);
    Mix_Chunk* (*LoadWAV)(const char* file);
    Mix_Music* (*LoadMUS)(const char* file);
    void (*FreeChunk)(Mix_Chunk* chunk);
    void (*FreeMusic)(Mix_Music* music);
    int (*PlayChannel)(int channel, Mix_Chunk* chunk, int loops);
    int (*PlayMusic)(Mix_Music* music, int loops);
    int (*HaltChannel)(int channel);
    int (*HaltMusic)();
    void (*Pause)(int channel);
    void (*Resume)(int channel);
    void (*PauseMusic)();
    void (*ResumeMusic)();
    int (*Playing)(int channel);
    int (*Paused)(int channel);
    int (*PlayingMusic)();
    int (*PausedMusic)();
    Mix_Chunk* (*GetChunk)(int channel);
    int (*Volume)(int channel, int volume);
    int (*VolumeMusic)(int volume);
    int (*QuerySpec)(int* frequency, Uint16* format, int* channels);
    int (*ReserveChannels)(int channels);
    Mix_Chunk* (*QuickLoadRAW)(Uint8* mem, Uint32 length);
};

// Starts opening both on a thread and returns at once; the first call only.
void StartLoadingMediaLibraries();

// The process's libraries, waiting for the thread (or opening them here when
// it was never started). nullptr when one cannot be used; then *_error (if
// given) says why.
const ImageLibrary* Images(std::string* _error = nullptr);
const MixerLibrary* Mixer(std::string* _error = nullptr);

// One attempt at opening a library by soname or path, kept open on success.
// Used by the loader; tests name missing or wrong files.
bool OpenImageLibrary(const std::string& _file, ImageLibrary& _out, std::string& _error);
bool OpenMixerLibrary(const std::string& _file, MixerLibrary& _out, std::string& _error);

#ifndef __EMSCRIPTEN__
// A shared library opened by soname for calls looked up one by one (these and
// any other the desktop game opens itself), kept open; null with _error on failure.
void* OpenSharedLibrary(const std::string& _file, std::string& _error);
// One call of it; null with _error when it has none of that name.
void* LibraryCall(void* _lib, const std::string& _file, const char* _name, std::string& _error);
template <typename F>
bool BindCall(void* _lib, const std::string& _file, const char* _name, F& _out, std::string& _error) {
    void* call = LibraryCall(_lib, _file, _name, _error);
    _out = reinterpret_cast<F>(call);
    return call != nullptr;
}
#endif

}  // namespace Engine
