/*
 * Stores music samples in a file behind a fixed header and maps them back into memory. KeyOf
 * identifies a source by its size and SHA-256. MusicCache::Open accepts a file only if the header
 * fits that key and the wanted format and the samples still match their stored hash; it then hands
 * out a read-only mapping, which MappedPcm unmaps. MusicCache::Write puts the header into the
 * front of the caller's buffer, so the samples must already start at HEADER_BYTES, and saves the
 * buffer through SafeFile.
 */
#include "platform/sound/MusicCache.h"

#include "platform/files/SafeFile.h"

#include <SDL_audio.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace Engine::Sound {

namespace {

constexpr char MAGIC[8] = {'W', 'S', 'M', 'U', 'S', 'P', 'C', 'M'};
// Raise this when the layout changes: Open then reports older files as Stale instead of misreading
// them.
constexpr uint32_t VERSION = 1;
// A music source past this is not music.
constexpr uint64_t MAX_SOURCE_BYTES = 64ull << 20;

// Header, little-endian: magic[8], version u32, rate u32, format u16,
// channels u16, header size u32, data bytes u64, source size u64,
// source SHA-256[32], data SHA-256[32], zeros to HEADER_BYTES.
struct Header {
    uint32_t version = 0, rate = 0, headerBytes = 0;
    uint16_t format = 0, channels = 0;
    uint64_t dataBytes = 0;
    SourceKey source;
    std::array<uint8_t, 32> dataSha256{};
};

// Lowest byte first whatever the machine's own order: 0x0102 in two bytes is stored as 02 01. Get
// is the reverse.
void Put(uint8_t* _at, uint64_t _v, int _bytes) {
    for (int i = 0; i < _bytes; ++i) _at[i] = uint8_t(_v >> (8 * i));
}
uint64_t Get(const uint8_t* _at, int _bytes) {
    uint64_t v = 0;
    for (int i = _bytes - 1; i >= 0; --i) v = (v << 8) | _at[i];
    return v;
}

void Encode(const Header& _h, uint8_t* _out) {
    // Clears the tail too, which Decode insists is zero.
    std::memset(_out, 0, MusicCache::HEADER_BYTES);
    std::memcpy(_out, MAGIC, sizeof MAGIC);
    Put(_out + 8, _h.version, 4);
    Put(_out + 12, _h.rate, 4);
    Put(_out + 16, _h.format, 2);
    Put(_out + 18, _h.channels, 2);
    Put(_out + 20, _h.headerBytes, 4);
    Put(_out + 24, _h.dataBytes, 8);
    Put(_out + 32, _h.source.size, 8);
    std::memcpy(_out + 40, _h.source.sha256.data(), 32);
    std::memcpy(_out + 72, _h.dataSha256.data(), 32);
}

// False when the bytes are no header of ours at all.
bool Decode(const uint8_t* _in, Header& _h) {
    if (std::memcmp(_in, MAGIC, sizeof MAGIC) != 0) return false;
    // The fields end at 72 + 32 = 104. The values themselves are not judged here but in Open.
    for (size_t i = 104; i < MusicCache::HEADER_BYTES; ++i)
        if (_in[i] != 0) return false;
    _h.version = uint32_t(Get(_in + 8, 4));
    _h.rate = uint32_t(Get(_in + 12, 4));
    _h.format = uint16_t(Get(_in + 16, 2));
    _h.channels = uint16_t(Get(_in + 18, 2));
    _h.headerBytes = uint32_t(Get(_in + 20, 4));
    _h.dataBytes = Get(_in + 24, 8);
    _h.source.size = Get(_in + 32, 8);
    std::memcpy(_h.source.sha256.data(), _in + 40, 32);
    std::memcpy(_h.dataSha256.data(), _in + 72, 32);
    return true;
}

// SHA-256 over what a callback hands out piece by piece.
class Sha256 {
public:
    // A failure here or in Add sticks in `ok`, so callers need to check only Finish, which may be
    // called once.
    Sha256() : ctx(EVP_MD_CTX_new()) { ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1; }
    ~Sha256() { EVP_MD_CTX_free(ctx); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(const void* _data, size_t _size) { ok = ok && EVP_DigestUpdate(ctx, _data, _size) == 1; }
    bool Finish(std::array<uint8_t, 32>& _out) {
        unsigned int n = 0;
        ok = ok && EVP_DigestFinal_ex(ctx, _out.data(), &n) == 1 && n == 32;
        return ok;
    }

private:
    EVP_MD_CTX* ctx;
    bool ok = false;
};

// Reads _size bytes from _fd into the hash in pieces (the page cache, not
// the game's memory, holds the file). False on a read error or early end.
bool HashRange(int _fd, uint64_t _size, Sha256& _hash) {
    std::vector<uint8_t> buf(64 * 1024);
    while (_size > 0) {
        const size_t want = size_t(std::min<uint64_t>(_size, buf.size()));
        const ssize_t n = ::read(_fd, buf.data(), want);
        // A signal cut the read off before any byte came; nothing is lost by asking again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        _hash.Add(buf.data(), size_t(n));
        _size -= uint64_t(n);
    }
    return true;
}

// Owns the descriptor and closes it on every way out of Open; a negative one is held but not
// closed.
class Fd {
public:
    explicit Fd(int _fd) : fd(_fd) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

std::string Errno() { return std::strerror(errno); }

}  // namespace

// One sample for each channel: 16-bit stereo gives 2 * 2 = 4 bytes.
size_t PcmFormat::FrameBytes() const { return size_t(SDL_AUDIO_BITSIZE(format) / 8) * size_t(channels); }

// Reads the whole source into memory, up to MAX_SOURCE_BYTES. Use _out only after true, since its
// size is set before the hash is known to have worked.
bool KeyOf(const std::string& _sourceFile, SourceKey& _out, std::string& _why) {
    std::vector<uint8_t> bytes;
    if (SafeFile::Read(_sourceFile, bytes, MAX_SOURCE_BYTES, &_why, true) != SafeFile::ReadStatus::Ok) return false;
    Sha256 hash;
    hash.Add(bytes.data(), bytes.size());
    _out.size = bytes.size();
    if (!hash.Finish(_out.sha256)) {
        _why = _sourceFile + ": cannot be hashed";
        return false;
    }
    return true;
}

// Takes over the mapping; base and length must be the ones mmap was given and returned, as the
// destructor unmaps with them.
MappedPcm::MappedPcm(void* _base, size_t _mappedBytes, size_t _dataOffset, PcmFormat _format)
    : base(_base), mapped(_mappedBytes), offset(_dataOffset), format(_format) {}

MappedPcm::~MappedPcm() { ::munmap(base, mapped); }

// The mapping stays valid: dropped pages are read from the file again when next touched.
void MappedPcm::DropResident() const { ::madvise(base, mapped, MADV_DONTNEED); }

std::string MusicCache::UserFolder() {
    std::string base;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative path counts as unset. If HOME is no absolute path either, the result is empty.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') return {};
        base = std::string(home) + "/.cache";
    }
    if (base.back() != '/') base.push_back('/');
    return base + "Tavrino/";
}

// Only the file name counts: /a/theme.ogg gives music-theme.ogg.pcm. Sources of the same name in
// other folders share that file, and Open tells them apart by key.
std::string MusicCache::FileFor(const std::string& _folder, const std::string& _sourceFile) {
    std::string folder = _folder;
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + "music-" + std::filesystem::path(_sourceFile).filename().string() + ".pcm";
}

MusicCache::Lookup MusicCache::Open(const std::string& _cacheFile, const SourceKey& _key, const PcmFormat& _format) {
    Lookup out;
    auto fail = [&](Status _status, const std::string& _why) {
        out.status = _status;
        out.why = _cacheFile + ": " + _why;
        return std::move(out);
    };
    // O_NOFOLLOW refuses a symbolic link as the last part of the path; O_NONBLOCK keeps a pipe
    // from stalling the open before the check for a regular file.
    Fd fd(::open(_cacheFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return fail(errno == ENOENT ? Status::Missing : Status::Unreadable, Errno());
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(Status::Unreadable, Errno());
    if (!S_ISREG(st.st_mode)) return fail(Status::Unreadable, "not a regular file");
    const uint64_t size = uint64_t(st.st_size);

    uint8_t raw[HEADER_BYTES];
    Header h;
    if (size < HEADER_BYTES) return fail(Status::Damaged, "shorter than its header");
    if (::read(fd.get(), raw, HEADER_BYTES) != ssize_t(HEADER_BYTES)) return fail(Status::Unreadable, Errno());
    if (!Decode(raw, h)) return fail(Status::Damaged, "not a decoded music file");
    // Comes before the other fields, which another version may have laid out differently.
    if (h.version != VERSION) return fail(Status::Stale, "another version");
    if (h.headerBytes != HEADER_BYTES) return fail(Status::Damaged, "a wrong header size");
    if (PcmFormat{int(h.rate), h.format, int(h.channels)} != _format) return fail(Status::Stale, "another format");
    if (!(h.source == _key)) return fail(Status::Stale, "another source");
    // The frame size is tested for zero before it divides. With 4-byte frames, 10 bytes of data
    // leave 2 over and count as damaged.
    if (h.dataBytes == 0 || h.dataBytes > MAX_DATA_BYTES || _format.FrameBytes() == 0 ||
        h.dataBytes % _format.FrameBytes() != 0)
        return fail(Status::Damaged, "a wrong length");
    if (size != HEADER_BYTES + h.dataBytes)
        return fail(Status::Damaged, size < HEADER_BYTES + h.dataBytes ? "cut short" : "longer than its header says");

    Sha256 hash;
    std::array<uint8_t, 32> sum{};
    // The header read above left the descriptor at the first sample, where HashRange has to begin.
    if (!HashRange(fd.get(), h.dataBytes, hash) || !hash.Finish(sum)) return fail(Status::Unreadable, "cannot be read");
    if (sum != h.dataSha256) return fail(Status::Damaged, "its samples are not the ones written");

    // Maps from the start of the file because an mmap offset must be a multiple of the page size;
    // HEADER_BYTES goes along as the data offset. The mapping outlasts the descriptor.
    void* base = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, fd.get(), 0);
    if (base == MAP_FAILED) return fail(Status::Unreadable, "cannot be mapped: " + Errno());
    out.status = Status::Hit;
    out.pcm = std::make_unique<MappedPcm>(base, size_t(size), HEADER_BYTES, _format);
    return out;
}

bool MusicCache::Write(const std::string& _cacheFile, const SourceKey& _key, const PcmFormat& _format,
                       std::vector<uint8_t>& _file, std::string& _why) {
    // The first test also keeps the subtraction in the second from wrapping below zero.
    if (_file.size() <= HEADER_BYTES || _file.size() - HEADER_BYTES > MAX_DATA_BYTES) {
        _why = "no samples to keep";
        return false;
    }
    Header h;
    h.version = VERSION;
    h.rate = uint32_t(_format.rate);
    h.format = _format.format;
    h.channels = uint16_t(_format.channels);
    h.headerBytes = HEADER_BYTES;
    h.dataBytes = _file.size() - HEADER_BYTES;
    h.source = _key;
    Sha256 hash;
    // Leaves out the header, which is filled in only afterwards and holds this very hash.
    hash.Add(_file.data() + HEADER_BYTES, size_t(h.dataBytes));
    if (!hash.Finish(h.dataSha256)) {
        _why = "cannot hash the samples";
        return false;
    }
    Encode(h, _file.data());

    std::error_code ec;
    // The return value is false for a folder that already exists, so only the error code tells of
    // failure.
    std::filesystem::create_directories(SafeFile::FolderOf(_cacheFile), ec);
    if (ec) {
        _why = "cannot make " + SafeFile::FolderOf(_cacheFile) + ": " + ec.message();
        return false;
    }
    // What an interrupted write left behind would only fill the disk.
    SafeFile::RemoveLeftovers(_cacheFile);
    return SafeFile::Write(_cacheFile, _file, false, &_why);
}

}  // namespace Engine::Sound
