#pragma once
#include <string>

namespace Engine {

// Width and height of a PNG or JPEG from its header, without decoding the
// pixels, so the resource store can list pictures cheaply.
bool ReadImageSize(const std::string& path, int* width, int* height);

// Largest picture decoded: the biggest shipped one (a ball sheet) is
// 1600x3040; a small file can claim far more and take gigabytes to decode.
constexpr int MAX_PICTURE_SIDE = 8192;
constexpr long long MAX_PICTURE_PIXELS = 16LL * 1024 * 1024;

// Whether a picture may be decoded, judged from its header alone; _why says
// why not (naming the file).
bool PictureFitsToDecode(const std::string& path, std::string* why);

}  // namespace Engine
