/*
 * Splits software pictures into runs of visible pixels, and frees native textures while their
 * renderer is still alive.
 */
#include "platform/Texture.h"

#include <SDL.h>

namespace Engine {

void SoftPixels::FindSpans() {
    spans.clear();
    // The leading 0 makes rowSpans height + 1 long, so the last row has an end too.
    rowSpans.assign(1, 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = &pixels[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int x = 0; x < width;) {
            const uint32_t a = row[x] >> 24;
            int end = x + 1;
            if (a == 0) {
                while (end < width && (row[end] >> 24) == 0) ++end;
            } else {
                // Runs break where opacity changes: alphas 0, 255, 255, 128 give {1, 2, true} and
                // {3, 1, false}.
                const bool opaque = a == 255;
                while (end < width && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == opaque) ++end;
                spans.push_back({x, end - x, opaque});
            }
            x = end;
        }
        rowSpans.push_back(static_cast<uint32_t>(spans.size()));
    }
}

Texture::Texture(void* native, int width, int height, std::weak_ptr<void> owner)
    : native_(native), owner_(std::move(owner)), width_(width), height_(height) {}

Texture::~Texture() {
    // An expired owner means the native texture is already gone, and destroying it again would be
    // a double free.
    if (native_ && !owner_.expired()) SDL_DestroyTexture(static_cast<SDL_Texture*>(native_));
}

}  // namespace Engine
