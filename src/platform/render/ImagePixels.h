#pragma once
// Decodes a picture file into plain RGBA bytes, for tools that measure
// pictures (the content checker) rather than draw them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

std::optional<RgbaImage> LoadRgbaImage(const std::string& _file);

}  // namespace Engine
