/*
 * Turns a whole Ogg Vorbis or WAV file into raw samples in the mixer's format, appended to the
 * caller's vector. DecodeMusic picks a decoder by the first four bytes; the decoder pushes its PCM
 * through a Converter, which wraps an SDL audio stream and grows the output as converted bytes
 * come out. The Vorbis functions are bound at run time, once, and shared by later calls. On
 * failure the output is cut back to its length on entry and _why holds the reason.
 */
#include "platform/sound/PcmDecoder.h"

#include "platform/MediaLibraries.h"

#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace Engine::Sound {

namespace {

// libvorbisfile, opened when first needed like the other media libraries
// (SDL_mixer has it loaded by then); it stays until exit.
struct VorbisFile {
    int (*fopen)(const char* path, OggVorbis_File* vf) = nullptr;
    vorbis_info* (*info)(OggVorbis_File* vf, int link) = nullptr;
    vorbis_comment* (*comment)(OggVorbis_File* vf, int link) = nullptr;
    ogg_int64_t (*pcmTotal)(OggVorbis_File* vf, int link) = nullptr;
    long (*read)(OggVorbis_File* vf, char* buffer, int length, int bigEndian, int word, int sgned,
                 int* bitstream) = nullptr;
    int (*clear)(OggVorbis_File* vf) = nullptr;
    std::string error;
};

// The load is tried once and a failed one is remembered, not retried; other threads wait in
// call_once meanwhile. Callers test fopen, which stays null after a failure, and then read error.
const VorbisFile& Vorbis() {
    static VorbisFile lib;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::string file = "libvorbisfile.so.3";
        void* h = OpenSharedLibrary(file, lib.error);
        if (!h) {
            lib.error = file + " " + lib.error;
            return;
        }
        // Bound into a local table first: if one function is missing, lib keeps its null pointers
        // and the error instead of being half filled.
        VorbisFile got;
        const bool ok =
            BindCall(h, file, "ov_fopen", got.fopen, lib.error) && BindCall(h, file, "ov_info", got.info, lib.error) &&
            BindCall(h, file, "ov_comment", got.comment, lib.error) &&
            BindCall(h, file, "ov_pcm_total", got.pcmTotal, lib.error) &&
            BindCall(h, file, "ov_read", got.read, lib.error) && BindCall(h, file, "ov_clear", got.clear, lib.error);
        if (ok) lib = got;
    });
    return lib;
}

// Converts what is put in into the mixer's format and appends it to the output.
class Converter {
public:
    // _out is held by reference and must outlive the converter. Ask Ok before the first Put, since
    // the stream is null when SDL cannot create it.
    Converter(SDL_AudioFormat _format, int _channels, int _rate, const PcmFormat& _to, std::vector<uint8_t>& _out)
        : out(_out),
          stream(SDL_NewAudioStream(_format, Uint8(_channels), _rate, _to.format, Uint8(_to.channels), _to.rate)) {}
    ~Converter() {
        if (stream) SDL_FreeAudioStream(stream);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return stream != nullptr; }
    bool Put(const void* _data, int _bytes) { return SDL_AudioStreamPut(stream, _data, _bytes) == 0 && Drain(); }
    // The stream holds some samples back for resampling; without the flush the end of the track
    // would be missing.
    bool Finish() { return SDL_AudioStreamFlush(stream) == 0 && Drain(); }

private:
    // Grows the output by what is ready, then trims it to what was delivered: with 1000 bytes held
    // and 400 available it becomes 1400, and a Get of 384 leaves 1384. After a failed Get the
    // extra bytes stay until DecodeMusic cuts them off.
    bool Drain() {
        const int n = SDL_AudioStreamAvailable(stream);
        if (n <= 0) return true;
        const size_t at = out.size();
        out.resize(at + size_t(n));
        const int got = SDL_AudioStreamGet(stream, out.data() + at, n);
        if (got < 0) return false;
        out.resize(at + size_t(got));
        return true;
    }

    std::vector<uint8_t>& out;
    SDL_AudioStream* stream;
};

// Matches the start of a tag in any letter case, so LOOPSTART=1000 and loop_end=5 both count.
bool StartsWithLoop(const char* _comment) { return SDL_strncasecmp(_comment, "LOOP", 4) == 0; }

bool DecodeVorbis(const std::string& _file, const PcmFormat& _to, std::vector<uint8_t>& _out, std::string& _why) {
    const VorbisFile& ov = Vorbis();
    if (!ov.fopen) {
        _why = ov.error;
        return false;
    }
    OggVorbis_File vf;
    if (ov.fopen(_file.c_str(), &vf) != 0) {
        _why = "not an Ogg Vorbis file it can read";
        return false;
    }
    // From here the file is open, and each return below has to release it.
    struct Closer {
        const VorbisFile& ov;
        OggVorbis_File& vf;
        ~Closer() { ov.clear(&vf); }
    } closer{ov, vf};

    const vorbis_info* info = ov.info(&vf, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        _why = "no sound in it";
        return false;
    }
    if (const vorbis_comment* vc = ov.comment(&vf, -1))
        for (int i = 0; i < vc->comments; ++i)
            if (vc->user_comments[i] && StartsWithLoop(vc->user_comments[i])) {
                _why = "it has loop points of its own";
                return false;
            }
    // Copied out to compare with each later section, because the converter is set up for one input
    // format.
    const int channels = info->channels;
    const long rate = info->rate;
    // One allocation in the usual case: the length in the device's format.
    const ogg_int64_t frames = ov.pcmTotal(&vf, -1);
    // An unknown length comes back negative and the vector then grows as it goes. Otherwise 441000
    // frames at 44100 Hz for a 48000 Hz device reserve 480000 + 4096 = 484096 frames, on top of
    // what _out already holds.
    if (frames > 0)
        _out.reserve(_out.size() + size_t(double(frames) * _to.rate / double(rate) + 4096) * _to.FrameBytes());

    Converter convert(AUDIO_S16SYS, channels, int(rate), _to, _out);
    if (!convert.Ok()) {
        _why = std::string("cannot convert it: ") + SDL_GetError();
        return false;
    }
    char buf[16384];
    for (;;) {
        int section = 0;
        // Asks for signed 16-bit words in the machine's byte order, which is what AUDIO_S16SYS
        // told the converter to expect. A read may return fewer bytes than the buffer holds; only
        // 0 means the end.
        const long n = ov.read(&vf, buf, int(sizeof buf), SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
        if (n == 0) break;
        // Any negative code, a gap in the stream included, gives up the whole decode.
        if (n < 0) {
            _why = "a decoding error (" + std::to_string(n) + ")";
            return false;
        }
        const vorbis_info* now = ov.info(&vf, section);
        if (!now || now->channels != channels || now->rate != rate) {
            _why = "its parts differ in format";
            return false;
        }
        if (!convert.Put(buf, int(n))) {
            _why = std::string("cannot convert it: ") + SDL_GetError();
            return false;
        }
    }
    if (!convert.Finish()) {
        _why = std::string("cannot convert it: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool DecodeWav(const std::string& _file, const PcmFormat& _to, std::vector<uint8_t>& _out, std::string& _why) {
    SDL_AudioSpec spec{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(_file.c_str(), &spec, &buf, &len)) {
        _why = std::string("not a WAV file it can read: ") + SDL_GetError();
        return false;
    }
    bool ok;
    {
        // The inner scope frees the stream before the WAV buffer goes, and ok carries the result
        // out so that the buffer is freed on success and failure alike.
        Converter convert(spec.format, spec.channels, spec.freq, _to, _out);
        ok = convert.Ok() && convert.Put(buf, int(len)) && convert.Finish();
    }
    SDL_FreeWAV(buf);
    if (!ok) _why = std::string("cannot convert it: ") + SDL_GetError();
    return ok;
}

}  // namespace

bool DecodeMusic(const std::string& _file, const PcmFormat& _to, std::vector<uint8_t>& _out, std::string& _why) {
    char magic[4] = {};
    if (FILE* f = std::fopen(_file.c_str(), "rb")) {
        const size_t got = std::fread(magic, 1, sizeof magic, f);
        std::fclose(f);
        // A file too short for a signature must match neither format; one that cannot be opened
        // leaves magic all zero, with the same result.
        if (got != sizeof magic) magic[0] = 0;
    }
    // The caller may have put bytes in front, as MusicCacheJob does with its header, so success
    // and clean-up are measured from here, not from zero.
    const size_t start = _out.size();
    bool ok = false;
    if (std::memcmp(magic, "OggS", 4) == 0) ok = DecodeVorbis(_file, _to, _out, _why);
    else if (std::memcmp(magic, "RIFF", 4) == 0)
        ok = DecodeWav(_file, _to, _out, _why);
    else
        _why = "only Ogg Vorbis and WAV music is kept decoded";
    if (ok && _out.size() == start) {
        ok = false;
        _why = "no sound in it";
    }
    if (!ok) _out.resize(start);
    return ok;
}

}  // namespace Engine::Sound
