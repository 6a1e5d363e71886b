#pragma once
// Asset handles shared by the resource store, the renderer and the audio layer.
// They describe where the data lives; the renderer and the mixer load the
// pixels and samples on first use, so headless logic never touches them.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Math.h"

namespace Engine {

// One picture file. Width and height come from the file header.
// Where a renderer keeps a picture, remembered with the state of its cache
// then, so drawing it again needs no look-up by path. A copy starts empty
// (it may be given another file).
struct RenderCacheSlot {
    void* entry = nullptr;
    uint64_t stamp = 0;
    RenderCacheSlot() = default;
    RenderCacheSlot(const RenderCacheSlot&) {}
    RenderCacheSlot& operator=(const RenderCacheSlot&) {
        entry = nullptr;
        stamp = 0;
        return *this;
    }
};

struct Image {
    std::string file;  // absolute path of the PNG/JPEG
    int width = 0;
    int height = 0;
    mutable RenderCacheSlot renderCache;  // the renderer's own
};

// A named rectangle of an image (a whole picture or one cell of a sheet).
struct Sprite {
    std::string name;
    std::shared_ptr<Image> image;
    Rect rect;                     // pixels within the image
    Vec2 pivot{0.5f, 0.5f};        // 0..1 of the rectangle, y down
    float pixelsPerUnit = 100.0f;  // world size = rect size / pixelsPerUnit
};
using SpritePtr = std::shared_ptr<Sprite>;

// One sound file.
struct AudioClip {
    std::string name;
    std::string file;  // absolute path of the OGG/WAV
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace Engine
