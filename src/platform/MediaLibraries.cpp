/*
 * Opens SDL_image and SDL_mixer at run time and fills tables of function pointers for the game to
 * call through; under Emscripten the tables point at the linked-in functions.
 * StartLoadingMediaLibraries can begin the work on a thread, while Images and Mixer wait for the
 * result or do the work themselves. Both ways share one once-flag and one future, so the outcome,
 * failure included, is settled once for the process and not retried.
 */
#include "platform/MediaLibraries.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <future>
#include <mutex>
#include <system_error>
#endif

namespace Engine {

namespace {

// Each library has its own flag and error, so one can be missing while the other still works.
struct Loaded {
    ImageLibrary image{};
    MixerLibrary mixer{};
    bool imageOk = false, mixerOk = false;
    std::string imageError, mixerError;
};

Loaded LoadBoth() {
    Loaded out;
    out.imageOk = OpenImageLibrary("libSDL2_image-2.0.so.0", out.image, out.imageError);
    out.mixerOk = OpenMixerLibrary("libSDL2_mixer-2.0.so.0", out.mixer, out.mixerError);
    return out;
}

#ifdef __EMSCRIPTEN__
// Linked in: nothing to wait for.
const Loaded& Wait() {
    static const Loaded linked = LoadBoth();
    return linked;
}
#else
// Whichever of Wait and StartLoadingMediaLibraries gets here first sets the future; call_once also
// makes that assignment visible to the other threads that pass through it.
std::once_flag started;
std::shared_future<Loaded> loading;

const Loaded& Wait() {
    // Deferred means LoadBoth runs inside the first get(), on the calling thread. If the loading
    // thread was started before, this lambda is skipped and get() waits for that thread.
    std::call_once(started, [] { loading = std::async(std::launch::deferred, LoadBoth).share(); });
    return loading.get();
}
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
// RTLD_NOW resolves undefined functions while opening, so an unusable library fails here with a
// message and not later in the middle of a call.
void* OpenSharedLibrary(const std::string& _file, std::string& _error) {
    // Local: its symbols serve the game's pointers only. Once bound it stays until exit.
    void* lib = dlopen(_file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // Reading dlerror clears it, so the text is fetched once and kept; it may also be null.
        const char* why = dlerror();
        _error = "cannot be loaded: " + std::string(why ? why : _file);
    }
    return lib;
}

void* LibraryCall(void* _lib, const std::string& _file, const char* _name, std::string& _error) {
    void* p = dlsym(_lib, _name);
    if (!p) _error = _file + " has no " + _name;
    return p;
}
#endif

bool OpenImageLibrary(const std::string& _file, ImageLibrary& _out, std::string& _error) {
#ifdef __EMSCRIPTEN__
    (void)_file;
    (void)_error;
    // Filled by position, so the order must match the fields of ImageLibrary.
    _out = {IMG_Load, IMG_SavePNG};
    return true;
#else
    void* lib = OpenSharedLibrary(_file, _error);
    if (!lib) return false;
    ImageLibrary a{};
    // Stops at the first name not found, which is the one _error reports.
    if (!BindCall(lib, _file, "IMG_Load", a.Load, _error) || !BindCall(lib, _file, "IMG_SavePNG", a.SavePNG, _error)) {
        dlclose(lib);
        return false;
    }
    // Copied only when both calls are bound, so a failure leaves _out as it was.
    _out = a;
    return true;
#endif
}

bool OpenMixerLibrary(const std::string& _file, MixerLibrary& _out, std::string& _error) {
#ifdef __EMSCRIPTEN__
    (void)_file;
    (void)_error;
    // The order must match the fields of MixerLibrary. The compiler cannot catch a swap of calls
    // with the same signature, such as Mix_Pause and Mix_Resume.
    _out = {Mix_Init,
            Mix_Quit,
            Mix_OpenAudioDevice,
            Mix_CloseAudio,
            Mix_AllocateChannels,
            Mix_LoadWAV,
            Mix_LoadMUS,
            Mix_FreeChunk,
            Mix_FreeMusic,
            Mix_PlayChannel,
            Mix_PlayMusic,
            Mix_HaltChannel,
            Mix_HaltMusic,
            Mix_Pause,
            Mix_Resume,
            Mix_PauseMusic,
            Mix_ResumeMusic,
            Mix_Playing,
            Mix_Paused,
            Mix_PlayingMusic,
            Mix_PausedMusic,
            Mix_GetChunk,
            Mix_Volume,
            Mix_VolumeMusic,
            Mix_QuerySpec,
            Mix_ReserveChannels,
            Mix_QuickLoad_RAW};
    return true;
#else
    void* lib = OpenSharedLibrary(_file, _error);
    if (!lib) return false;
    MixerLibrary a{};
    const bool bound =
        BindCall(lib, _file, "Mix_Init", a.Init, _error) && BindCall(lib, _file, "Mix_Quit", a.Quit, _error) &&
        BindCall(lib, _file, "Mix_OpenAudioDevice", a.OpenAudioDevice, _error) &&
        BindCall(lib, _file, "Mix_CloseAudio", a.CloseAudio, _error) &&
        BindCall(lib, _file, "Mix_AllocateChannels", a.AllocateChannels, _error) &&
        BindCall(lib, _file, "Mix_LoadWAV", a.LoadWAV, _error) &&
        BindCall(lib, _file, "Mix_LoadMUS", a.LoadMUS, _error) &&
        BindCall(lib, _file, "Mix_FreeChunk", a.FreeChunk, _error) &&
        BindCall(lib, _file, "Mix_FreeMusic", a.FreeMusic, _error) &&
        BindCall(lib, _file, "Mix_PlayChannel", a.PlayChannel, _error) &&
        BindCall(lib, _file, "Mix_PlayMusic", a.PlayMusic, _error) &&
        BindCall(lib, _file, "Mix_HaltChannel", a.HaltChannel, _error) &&
        BindCall(lib, _file, "Mix_HaltMusic", a.HaltMusic, _error) &&
        BindCall(lib, _file, "Mix_Pause", a.Pause, _error) && BindCall(lib, _file, "Mix_Resume", a.Resume, _error) &&
        BindCall(lib, _file, "Mix_PauseMusic", a.PauseMusic, _error) &&
        BindCall(lib, _file, "Mix_ResumeMusic", a.ResumeMusic, _error) &&
        BindCall(lib, _file, "Mix_Playing", a.Playing, _error) &&
        BindCall(lib, _file, "Mix_Paused", a.Paused, _error) &&
        BindCall(lib, _file, "Mix_PlayingMusic", a.PlayingMusic, _error) &&
        BindCall(lib, _file, "Mix_PausedMusic", a.PausedMusic, _error) &&
        BindCall(lib, _file, "Mix_GetChunk", a.GetChunk, _error) &&
        BindCall(lib, _file, "Mix_Volume", a.Volume, _error) &&
        BindCall(lib, _file, "Mix_VolumeMusic", a.VolumeMusic, _error) &&
        BindCall(lib, _file, "Mix_QuerySpec", a.QuerySpec, _error) &&
        BindCall(lib, _file, "Mix_ReserveChannels", a.ReserveChannels, _error) &&
        BindCall(lib, _file, "Mix_QuickLoad_RAW", a.QuickLoadRAW, _error);
    if (!bound) {
        // The pointers bound so far would dangle after this, which is why they sit in the local
        // table and are dropped with it.
        dlclose(lib);
        return false;
    }
    _out = a;
    return true;
#endif
}

void StartLoadingMediaLibraries() {
#ifndef __EMSCRIPTEN__
    try {
        // If async throws, call_once leaves the flag unset, so Wait can still set up the deferred
        // load. Keeping the future matters as well: a discarded one would block here until the
        // thread had finished.
        std::call_once(started, [] { loading = std::async(std::launch::async, LoadBoth).share(); });
    } catch (const std::system_error&) {
        // No thread to be had: the first picture or sound loads them instead.
    }
#endif
}

// Blocks until both libraries have been tried, not just this one. The pointer leads into the
// shared result, so callers must not free it. The stored errors are worded to follow the prefix,
// as in "the picture library cannot be loaded: ...".
const ImageLibrary* Images(std::string* _error) {
    const Loaded& l = Wait();
    if (!l.imageOk && _error) *_error = "the picture library " + l.imageError;
    return l.imageOk ? &l.image : nullptr;
}

const MixerLibrary* Mixer(std::string* _error) {
    const Loaded& l = Wait();
    // *_error is written only on failure, so a caller should test the returned pointer and not the
    // text.
    if (!l.mixerOk && _error) *_error = "the sound library " + l.mixerError;
    return l.mixerOk ? &l.mixer : nullptr;
}

}  // namespace Engine
