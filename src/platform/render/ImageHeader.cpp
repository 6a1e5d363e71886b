/*
 * Reads a picture's width and height from the first bytes of a PNG or by walking the segments of a
 * JPEG, and refuses pictures too large to decode. ReadImageSize picks the reader by the first two
 * bytes, and PictureFitsToDecode applies the limits to its result.
 */
#include "platform/render/ImageHeader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace Engine {
namespace {

uint32_t Be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint32_t Be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | uint32_t(p[1]); }

bool ReadPng(std::ifstream& in, int* w, int* h) {
    // Signature (8 bytes), chunk length (4), "IHDR" (4), then width at 16 and height at 20, both
    // big-endian.
    unsigned char hdr[24];
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(hdr), sizeof hdr)) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(hdr, kSig, 8) != 0 || std::memcmp(hdr + 12, "IHDR", 4) != 0) return false;
    uint32_t ww = Be32(hdr + 16), hh = Be32(hdr + 20);
    // The upper limit also keeps the casts to int in range.
    if (ww == 0 || hh == 0 || ww > 1u << 24 || hh > 1u << 24) return false;
    *w = static_cast<int>(ww);
    *h = static_cast<int>(hh);
    return true;
}

// Walks the JPEG markers up to the first start-of-frame.
bool ReadJpeg(std::ifstream& in, int* w, int* h) {
    in.seekg(2);
    unsigned char m[4];
    // Bounds the walk on a damaged file; fill bytes use up rounds too.
    for (int guard = 0; guard < 1000; ++guard) {
        if (!in.read(reinterpret_cast<char*>(m), 2)) return false;
        if (m[0] != 0xff) return false;
        unsigned char marker = m[1];
        if (marker == 0xff) {  // fill byte
            // Steps back so the second 0xff can begin the marker: ff ff c0 is read again as ff c0.
            in.seekg(-1, std::ios::cur);
            continue;
        }
        // These markers carry no length, so reading one would swallow the next marker.
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) continue;
        if (!in.read(reinterpret_cast<char*>(m), 2)) return false;
        uint32_t len = Be16(m);
        if (len < 2) return false;
        // c4, c8 and cc lie within the range but do not start a frame.
        bool sof = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (sof) {
            // One byte of precision, then height before width: 08 01 e0 02 80 is 640 wide and 480
            // high.
            unsigned char f[5];
            if (!in.read(reinterpret_cast<char*>(f), 5)) return false;
            uint32_t hh = Be16(f + 1), ww = Be16(f + 3);
            if (ww == 0 || hh == 0) return false;
            *w = static_cast<int>(ww);
            *h = static_cast<int>(hh);
            return true;
        }
        // The length includes its own two bytes, which are already read.
        in.seekg(static_cast<std::streamoff>(len - 2), std::ios::cur);
    }
    return false;
}

}  // namespace

// The outputs are written only on success, so a caller's values survive a failure.
bool ReadImageSize(const std::string& path, int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char sig[2];
    if (!in.read(reinterpret_cast<char*>(sig), 2)) return false;
    int w = 0, h = 0;
    bool ok = false;
    if (sig[0] == 0x89 && sig[1] == 'P') ok = ReadPng(in, &w, &h);
    else if (sig[0] == 0xff && sig[1] == 0xd8)
        ok = ReadJpeg(in, &w, &h);
    if (!ok) return false;
    *width = w;
    *height = h;
    return true;
}

bool PictureFitsToDecode(const std::string& path, std::string* why) {
    int w = 0, h = 0;
    if (!ReadImageSize(path, &w, &h)) {
        if (why) *why = path + ": not a PNG or JPEG picture with a readable size";
        return false;
    }
    // Widened before multiplying so the product cannot overflow. 5000x4000 passes the side limit
    // but, at 20000000 pixels, exceeds the total of 16777216.
    if (w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE || static_cast<long long>(w) * h > MAX_PICTURE_PIXELS) {
        if (why)
            *why = path + ": the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", more than " +
                   std::to_string(MAX_PICTURE_SIDE) + " pixels a side or " + std::to_string(MAX_PICTURE_PIXELS) +
                   " pixels in all";
        return false;
    }
    return true;
}

}  // namespace Engine
