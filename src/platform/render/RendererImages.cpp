// The renderer's pictures: image files loaded at the size they are drawn,
// generated pixels uploaded, and the cache that lets unused ones go.
// The JavaScript in this file's EM_JS and EM_ASM blocks is not C++: not for clang-format.
// clang-format off
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/MediaLibraries.h"
#include "platform/render/ImageHeader.h"
#include "platform/render/Renderer.h"
#include "platform/render/RendererSdl.h"
#include "platform/files/Resources.h"
#include "platform/Services.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A page shows no terminal: the console is where a missing picture is seen.
EM_JS(void, ws_picture_failed, (const char* _file, const char* _why), {
    console.error("wordshoot: the picture " + UTF8ToString(_file) + " cannot be shown: " + UTF8ToString(_why));
});
#endif

namespace Engine {
using namespace RendererSdl;
namespace {

// Halves a straight-alpha ARGB8888 surface with a 2x2 box weighted by alpha,
// so transparent pixels do not bleed their (usually black) colour into edges.
SDL_Surface* Halve(SDL_Surface* src) {
    int w = std::max(1, (src->w + 1) / 2), h = std::max(1, (src->h + 1) / 2);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        const auto* row0 = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + 2 * y * src->pitch);
        const auto* row1 = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                           std::min(src->h - 1, 2 * y + 1) * src->pitch);
        for (int x = 0; x < w; ++x) {
            const int x0 = 2 * x, x1 = std::min(src->w - 1, 2 * x + 1);
            const Uint32 p[4] = {row0[x0], row0[x1], row1[x0], row1[x1]};
            // Wholly opaque or wholly clear blocks (most of a picture) need no
            // weighting; the sums below give the same for them.
            if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 0xff) {
                Uint32 r = 0, g = 0, b = 0;
                for (Uint32 q : p) {
                    r += (q >> 16) & 0xff;
                    g += (q >> 8) & 0xff;
                    b += q & 0xff;
                }
                out[x] = 0xff000000u | ((r / 4) << 16) | ((g / 4) << 8) | (b / 4);
                continue;
            }
            if (((p[0] | p[1] | p[2] | p[3]) >> 24) == 0) {
                out[x] = 0;
                continue;
            }
            Uint32 sa = 0, sr = 0, sg = 0, sb = 0;
            for (Uint32 q : p) {
                const Uint32 a = q >> 24;
                sa += a;
                sr += ((q >> 16) & 0xff) * a;
                sg += ((q >> 8) & 0xff) * a;
                sb += (q & 0xff) * a;
            }
            const Uint32 a = (sa + 2) / 4;
            const Uint32 r = sr / sa, g = sg / sa, b = sb / sa;
            out[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return dst;
}

// Gives fully transparent pixels the colour of their visible neighbours.
// Linear filtering mixes colour without weighting by alpha, so the usual
// black of empty pixels would otherwise show as a dark rim around sprites.
void BleedEdges(uint32_t* px, int w, int h, int pitchPixels) {
    // Reads the originals, writes a copy, so one pass only looks at originals.
    auto original = [&](int x, int y) -> uint32_t { return px[static_cast<size_t>(y) * pitchPixels + x]; };
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = original(x, y);
            out[static_cast<size_t>(y) * w + x] = p;
            if (p >> 24) continue;
            uint32_t n = 0, r = 0, g = 0, b = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    uint32_t q = original(xx, yy);
                    if (!(q >> 24)) continue;
                    ++n;
                    r += (q >> 16) & 0xff;
                    g += (q >> 8) & 0xff;
                    b += q & 0xff;
                }
            if (n) out[static_cast<size_t>(y) * w + x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    for (int y = 0; y < h; ++y)
        std::copy(out.begin() + static_cast<std::ptrdiff_t>(y) * w, out.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                  px + static_cast<size_t>(y) * pitchPixels);
}


// The box of the pixels that are not wholly clear, {x, y, w, h}; empty when none is.
std::array<int, 4> VisibleBox(const uint32_t* px, int w, int h, int pitchPixels) {
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = px + static_cast<size_t>(y) * static_cast<size_t>(pitchPixels);
        int l = 0, r = w;
        while (l < w && !(row[l] >> 24)) ++l;
        if (l == w) continue;
        while (!(row[r - 1] >> 24)) --r;
        x0 = std::min(x0, l);
        x1 = std::max(x1, r);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    if (x1 <= x0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// A small picture whose pixels are all the same.
bool IsUniform(SDL_Surface* s) {
    if (s->w * s->h > 64 * 64) return false;
    const auto first = *static_cast<const Uint32*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] != first) return false;
    }
    return true;
}

// A large rectangle of fully opaque pixels about the middle of the picture:
// the rows around the middle one, as far up and down as their opaque run
// through the middle keeps nine tenths of the middle row's.
std::array<int, 4> OpaqueCore(const SDL_Surface* s) {
    const int w = s->w, h = s->h, xm = w / 2, ym = h / 2;
    auto opaque = [s](int x, int y) {
        return (reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >> 24) == 0xff;
    };
    if (w < 16 || h < 16 || !opaque(xm, ym)) return {0, 0, 0, 0};
    int left = xm, right = xm + 1;
    while (left > 0 && opaque(left - 1, ym)) --left;
    while (right < w && opaque(right, ym)) ++right;
    const int least = (right - left) * 9 / 10;
    // Narrows [left, right) to the run of row y through the middle; false when too narrow.
    auto keep = [&](int y) {
        if (!opaque(xm, y)) return false;
        int l = xm, r = xm + 1;
        while (l > left && opaque(l - 1, y)) --l;
        while (r < right && opaque(r, y)) ++r;
        if (r - l < least) return false;
        left = l;
        right = r;
        return true;
    };
    int top = ym, bottom = ym + 1;
    while (top > 0 && keep(top - 1)) --top;
    while (bottom < h && keep(bottom)) ++bottom;
    if ((right - left) * (bottom - top) < 1024) return {0, 0, 0, 0};
    return {left, top, right - left, bottom - top};
}

}  // namespace

Renderer::CacheEntry* Renderer::Lookup(const Image& image, float neededScale) {
    // Entries stay where they are until one is let go, which changes the stamp.
    CacheEntry* known = nullptr;
    if (image.renderCache.stamp == cacheStamp_) known = static_cast<CacheEntry*>(image.renderCache.entry);
    else if (auto it = cache_.find(image.file); it != cache_.end())
        known = &it->second;
    if (known) {
        image.renderCache.entry = known;
        image.renderCache.stamp = cacheStamp_;
    }
    if (known && (!known->texture || known->scale >= neededScale)) {
        known->lastUsed = frame_;
        return known;
    }
    // First draw decides the size we keep. Drawn bigger later: reload with
    // headroom so a growing animation does not reload every step.
    float floorScale = 0;
    if (known) floorScale = std::min(1.0f, known->scale * 4);
    // A picture still on its way is drawn once it is here.
    if (Resources* res = Services::Get().resources; res && !res->OnHand(image.file)) {
        ++picturesWaited_;
        return nullptr;
    }
    // Commands kept from earlier frames still hold the old size: they are recorded again.
    if (known) ++pictureGeneration_;
    CacheEntry entry;
    entry.lastUsed = frame_;
    // The size comes from the header before anything is decoded.
    std::string tooLarge;
    if (!PictureFitsToDecode(image.file, &tooLarge)) {
        LastError() = tooLarge;
        std::fprintf(stderr, "wordshoot: %s; it is not shown\n", tooLarge.c_str());
        return &(cache_[image.file] = entry);
    }
    std::string why;
    const ImageLibrary* images = Images(&why);
    SDL_Surface* loaded = images ? images->Load(image.file.c_str()) : nullptr;
    if (!loaded) {
        LastError() = images ? SDL_GetError() : why;
        std::fprintf(stderr, "wordshoot: the picture %s cannot be shown: %s\n", image.file.c_str(), LastError().c_str());
#ifdef __EMSCRIPTEN__
        ws_picture_failed(image.file.c_str(), LastError().c_str());
#endif
        return &(cache_[image.file] = entry);  // remember the failure; no retry each frame
    }
    // Pictures without an alpha channel (photos) have no clear pixels to bleed into.
    const bool opaque = !SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && !loaded->format->palette && !SDL_HasColorKey(loaded);
    SDL_Surface* surf = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surf) return &(cache_[image.file] = entry);
    float scale = 1;
    int w = surf->w, h = surf->h;
    while (scale * 0.5f >= neededScale && scale * 0.5f >= floorScale && w > 1 && h > 1) {
        SDL_Surface* half = Halve(surf);
        if (!half) break;
        SDL_FreeSurface(surf);
        surf = half;
        w = surf->w;
        h = surf->h;
        scale *= 0.5f;
    }
    if (!opaque) BleedEdges(static_cast<uint32_t*>(surf->pixels), surf->w, surf->h, surf->pitch / 4);
    const bool uniform = IsUniform(surf);
    const uint32_t firstPixel = *static_cast<const uint32_t*>(surf->pixels);
    const std::array<int, 4> core = opaque ? std::array<int, 4>{0, 0, surf->w, surf->h} : OpaqueCore(surf);
    const std::array<int, 4> visible = opaque ? std::array<int, 4>{0, 0, surf->w, surf->h}
                                              : VisibleBox(static_cast<const uint32_t*>(surf->pixels), surf->w,
                                                           surf->h, surf->pitch / 4);
    SDL_Texture* tex = nullptr;
    if (software_ && !opaque) {
        // Its pixels stay reachable for the blends the renderer does itself.
        tex = SDL_CreateTexture(R(renderer_), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, surf->w, surf->h);
        if (tex && SDL_UpdateTexture(tex, nullptr, surf->pixels, surf->pitch) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
    }
    if (!tex) tex = SDL_CreateTextureFromSurface(R(renderer_), surf);
    int tw = surf->w, th = surf->h;
    SDL_FreeSurface(surf);
    if (!tex) {
        LastError() = SDL_GetError();
        return &(cache_[image.file] = entry);
    }
    SetupTexture(tex);
    entry.texture = std::make_shared<Texture>(tex, tw, th, alive_);
    entry.texture->SetOpaque(opaque);
    entry.texture->SetUniform(uniform, firstPixel);
    entry.texture->SetOpaqueCore(core[0], core[1], core[2], core[3]);
    entry.texture->SetVisibleBox(visible);
    entry.scale = scale;
    return &(cache_[image.file] = entry);
}

TexturePtr Renderer::CreateTexture(const PixelBuffer& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.pixels.size() < static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
        return nullptr;
    // On the software renderer its pixels stay reachable for the renderer's own blends.
    SDL_Texture* tex =
        SDL_CreateTexture(R(renderer_), SDL_PIXELFORMAT_ARGB8888,
                          software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
    if (!tex) {
        LastError() = SDL_GetError();
        return nullptr;
    }
    std::vector<uint32_t> bled(pixels.pixels.begin(), pixels.pixels.begin() + static_cast<std::ptrdiff_t>(pixels.width) * pixels.height);
    BleedEdges(bled.data(), pixels.width, pixels.height, pixels.width);
    SDL_UpdateTexture(tex, nullptr, bled.data(), pixels.width * 4);
    SetupTexture(tex);
    auto texture = std::make_shared<Texture>(tex, pixels.width, pixels.height, alive_);
    texture->SetVisibleBox(VisibleBox(pixels.pixels.data(), pixels.width, pixels.height, pixels.width));
    return texture;
}

void Renderer::ReleaseUnused(uint64_t framesUnused) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A picture in the kept list is still drawn, even if not recorded for a while.
        if (frame_ - it->second.lastUsed >= framesUnused && it->second.texture.use_count() <= 1) {
            it = cache_.erase(it);
            cacheStamp_ = NewCacheStamp();
        } else {
            ++it;
        }
    }
}

void Renderer::ClearCache() {
    cache_.clear();
    ++pictureGeneration_;
    cacheStamp_ = NewCacheStamp();
    sized_.clear();
}

uint64_t Renderer::NewCacheStamp() {
    static uint64_t last = 0;
    return ++last;
}

size_t Renderer::CachedTextureBytes() const {
    size_t n = 0;
    for (const auto& [file, e] : cache_)
        if (e.texture) n += e.texture->Bytes();
    return n;
}

float Renderer::CachedScale(const std::string& file) const {
    auto it = cache_.find(file);
    return it == cache_.end() || !it->second.texture ? 0.0f : it->second.scale;
}

}  // namespace Engine
