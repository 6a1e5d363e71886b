#pragma once
#include <string>

namespace Engine {

// Width and height of a PNG or JPEG from its header, without decoding the
// pixels, so the resource store can list pictures cheaply.
bool ReadImageSize(const std::string& path, int* width, int* height);

}  // namespace Engine
