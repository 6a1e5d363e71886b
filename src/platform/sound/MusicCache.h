#pragma once
// The music track decoded once into a file of the user's cache folder, in the
// audio device's own format, and played from a read-only mapping of that
// file: looping it then costs only the mixing, and its pages are the file's
// (the system can drop and reread them), not the game's private memory.
//
// The file starts with a header that names the device format, the length and
// a key of the source file (its size and SHA-256); a changed track, another
// device format, a short or damaged file (its data's SHA-256 is in the header
// too) are found before anything is played, and the copy is written again.
// Desktop only: the browser plays the music through the page.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::Sound {

// What the mixer plays: samples per second, SDL's sample format, channels.
struct PcmFormat {
    int rate = 0;
    uint16_t format = 0;
    int channels = 0;

    size_t FrameBytes() const;
    bool operator==(const PcmFormat&) const = default;
};

// Which source file a copy was made from.
struct SourceKey {
    uint64_t size = 0;
    std::array<uint8_t, 32> sha256{};
    bool operator==(const SourceKey&) const = default;
};

// Reads the whole source to hash it; false (with _why) when it cannot be read.
bool KeyOf(const std::string& _sourceFile, SourceKey& _out, std::string& _why);

// A read-only mapping of a cache file; unmapped when destroyed.
class MappedPcm {
public:
    MappedPcm(void* _base, size_t _mappedBytes, size_t _dataOffset, PcmFormat _format);
    ~MappedPcm();
    MappedPcm(const MappedPcm&) = delete;
    MappedPcm& operator=(const MappedPcm&) = delete;

    const uint8_t* Data() const { return static_cast<const uint8_t*>(base) + offset; }
    size_t Size() const { return mapped - offset; }
    const PcmFormat& Format() const { return format; }
    // Lets go of the pages this process has read so far. They stay in the
    // system's file cache and come back on the next read, so the samples
    // mapped in at a time are the few just played, not the whole track.
    void DropResident() const;

private:
    void* base;
    size_t mapped;
    size_t offset;
    PcmFormat format;
};

class MusicCache {
public:
    static constexpr size_t HEADER_BYTES = 128;
    // Past this a file is taken for damage (about an hour of 48 kHz stereo float).
    static constexpr uint64_t MAX_DATA_BYTES = 1ull << 30;

    // Missing: no file. Stale: a whole copy of another source, format or
    // version (written again without a word). Damaged: short, long, or not
    // what its header says.
    enum class Status { Hit, Missing, Stale, Damaged, Unreadable };
    struct Lookup {
        Status status = Status::Missing;
        std::unique_ptr<MappedPcm> pcm;  // on a hit
        std::string why;                 // otherwise
    };

    // The user's cache folder for the game: $XDG_CACHE_HOME/Tavrino/
    // (~/.cache when unset or not absolute), the same layout as the data
    // folder. Empty when neither is known.
    static std::string UserFolder();
    // The copy of _sourceFile kept in _folder.
    static std::string FileFor(const std::string& _folder, const std::string& _sourceFile);

    // Checks the file against the key and format and maps it.
    static Lookup Open(const std::string& _cacheFile, const SourceKey& _key, const PcmFormat& _format);

    // Writes _file (HEADER_BYTES left free at its front, the samples after
    // them) as the copy of _key, atomically (a temporary file renamed over
    // the old one). Fills the header in place; creates the folder.
    static bool Write(const std::string& _cacheFile, const SourceKey& _key, const PcmFormat& _format,
                      std::vector<uint8_t>& _file, std::string& _why);
};

}  // namespace Engine::Sound
