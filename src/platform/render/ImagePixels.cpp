/*
 * Loads a picture file through the image library and copies it into tightly packed RGBA bytes,
 * four per pixel. A missing library, a failed load or a failed conversion gives nullopt, and both
 * SDL surfaces are freed here.
 */
#include "platform/render/ImagePixels.h"

#include "platform/MediaLibraries.h"

#include <SDL.h>

#include <cstring>

namespace Engine {

std::optional<RgbaImage> LoadRgbaImage(const std::string& _file) {
    const ImageLibrary* images = Images();
    SDL_Surface* loaded = images ? images->Load(_file.c_str()) : nullptr;
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    RgbaImage out;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because the surface's pitch may be larger than width * 4.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + size_t(y) * size_t(out.width) * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch), size_t(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace Engine
