/*
 * Draws sprites, textures and filled rectangles through an SDL renderer, into a window or into a
 * surface in memory. A sprite's image is loaded at its first visible draw, halved towards the size
 * needed, given clean edge colours and kept as a texture by file name. BeginFrame moves the frame
 * count on, draws stamp the images they use with it, and ReleaseUnused drops those whose stamp is
 * old. Nested clips form a stack that BeginFrame empties. Creation, loading and read-back failures
 * leave their text in one string shared by all renderers.
 */
#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

// Success doesn't clear it, so the text means something only right after a call has failed.
std::string g_lastError;

SDL_Renderer* R(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* T(const Texture& t) { return static_cast<SDL_Texture*>(t.Native()); }

// Rounds to the nearest step: 0.5 gives 127.5, which becomes 128.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// Halves a straight-alpha ARGB8888 surface with a 2x2 box weighted by alpha,
// so transparent pixels do not bleed their (usually black) colour into edges.
SDL_Surface* Halve(SDL_Surface* src) {
    // Odd sizes round up, so 5 pixels become 3 and the last column isn't lost.
    int w = std::max(1, (src->w + 1) / 2), h = std::max(1, (src->h + 1) / 2);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    for (int y = 0; y < h; ++y) {
        // Rows are found by the pitch in bytes, which may be larger than four times the width.
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < w; ++x) {
            Uint32 sa = 0, sr = 0, sg = 0, sb = 0;
            for (int dy = 0; dy < 2; ++dy) {
                int yy = std::min(src->h - 1, 2 * y + dy);
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + yy * src->pitch);
                for (int dx = 0; dx < 2; ++dx) {
                    // Beyond the edge the last pixel is read again, so each box has four samples.
                    Uint32 p = row[std::min(src->w - 1, 2 * x + dx)];
                    Uint32 a = p >> 24;
                    sa += a;
                    sr += ((p >> 16) & 0xff) * a;
                    sg += ((p >> 8) & 0xff) * a;
                    sb += (p & 0xff) * a;
                }
            }
            // One opaque pixel with red 255 and three clear ones give an alpha sum of 255 and a
            // red sum of 65025. Alpha becomes 257 / 4 = 64, while red stays 65025 / 255 = 255. A
            // wholly clear box has sum 0 and becomes clear black.
            Uint32 a = (sa + 2) / 4;
            Uint32 r = sa ? sr / sa : 0, g = sa ? sg / sa : 0, b = sa ? sb / sa : 0;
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
    // The copy is packed without padding, so it is indexed by w while the source is indexed by its
    // pitch.
    std::vector<uint32_t> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = original(x, y);
            out[static_cast<size_t>(y) * w + x] = p;
            // Pixels with some alpha keep their value; only fully clear ones get a new colour.
            if (p >> 24) continue;
            uint32_t n = 0, r = 0, g = 0, b = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
                    uint32_t q = original(xx, yy);
                    // Clear neighbours would bring in the very black that is to be replaced, so
                    // they don't count.
                    if (!(q >> 24)) continue;
                    ++n;
                    r += (q >> 16) & 0xff;
                    g += (q >> 8) & 0xff;
                    b += q & 0xff;
                }
            // The alpha bits stay 0, so the pixel remains invisible. Two visible neighbours with
            // red 200 and 100 give it red 150; with none, it keeps its old value.
            if (n) out[static_cast<size_t>(y) * w + x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    for (int y = 0; y < h; ++y)
        std::copy(out.begin() + static_cast<std::ptrdiff_t>(y) * w, out.begin() + static_cast<std::ptrdiff_t>(y + 1) * w,
                  px + static_cast<size_t>(y) * pitchPixels);
}

void SetupTexture(SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

}  // namespace

std::string Renderer::LastError() { return g_lastError; }

Renderer::Renderer() : alive_(std::make_shared<int>(0)) {
    static uint64_t nextId = 0;
    // Numbers start at 1, and a later renderer gets a new one even after earlier ones are gone.
    id_ = ++nextId;
}

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int width, int height,
                                                   bool fullscreen, bool resizable, bool vsync) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    // Set as soon as the video subsystem runs, so that the early returns below shut it down
    // through the destructor.
    r->ownsVideo_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!win) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    r->window_ = win;
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, rflags);
    // Where no accelerated renderer can be made, a software one is tried, without the request for
    // vsync.
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    r->renderer_ = ren;
    // Without this mode, FillRect would overwrite what is below and ignore the colour's alpha.
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    // Remembering the first size keeps PollResize from reporting the creation as a change.
    r->lastSize_ = r->OutputSize();
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        g_lastError = "headless size must be positive";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    // The software renderer draws straight into this surface, so the surface has to live as long
    // as the renderer.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    r->surface_ = s;
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(s);
    if (!ren) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    r->renderer_ = ren;
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    r->lastSize_ = r->OutputSize();
    return r;
}

Renderer::~Renderer() {
    cache_.clear();  // textures go before their renderer
    alive_.reset();  // textures still held elsewhere die with it
    // The renderer goes before the window or surface it draws into, and the video subsystem goes
    // last. The checks let a renderer that was only partly set up be destroyed as well.
    if (renderer_) SDL_DestroyRenderer(R(renderer_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Renderer::OutputSize() const {
    PixelSize s;
    // Without a window the surface itself tells the size.
    if (surface_) {
        auto* surf = static_cast<SDL_Surface*>(surface_);
        return {surf->w, surf->h};
    }
    if (renderer_) SDL_GetRendererOutputSize(R(renderer_), &s.w, &s.h);
    return s;
}

bool Renderer::PollResize() {
    PixelSize now = OutputSize();
    if (now == lastSize_) return false;
    // Storing the new size makes each change come back as true once.
    lastSize_ = now;
    return true;
}

std::string Renderer::DriverName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(R(renderer_), &info) == 0 && info.name) return info.name;
    return {};
}

int Renderer::RefreshRate() const {
    // The answer 0 means the rate is unknown, as it is without a window.
    if (!window_) return 0;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Renderer::BeginFrame(Color clear) {
    // Lookup stamps images with this count, so it has to move once per frame for ReleaseUnused to
    // measure age.
    ++frame_;
    draws_ = 0;
    // A clip left pushed in the last frame must not limit this one.
    clips_.clear();
    SDL_RenderSetClipRect(R(renderer_), nullptr);
    SDL_SetRenderDrawColor(R(renderer_), ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(R(renderer_));
}

void Renderer::EndFrame() {
    // Presenting may wait for the display. Without a window there is nothing to present, but
    // queued draws still have to be carried out before the surface holds the picture.
    if (window_) SDL_RenderPresent(R(renderer_));
    else SDL_RenderFlush(R(renderer_));
}

bool Renderer::ReadPixels(PixelBuffer* out) {
    PixelSize s = OutputSize();
    out->width = s.w;
    out->height = s.h;
    // The buffer gets its size before the read, so after a failed read it holds the output's
    // dimensions but no dependable picture.
    out->pixels.assign(static_cast<size_t>(s.w) * static_cast<size_t>(s.h), 0);
    if (s.w <= 0 || s.h <= 0) return false;
    SDL_RenderSetClipRect(R(renderer_), nullptr);
    if (SDL_RenderReadPixels(R(renderer_), nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels.data(), s.w * 4) != 0) {
        g_lastError = SDL_GetError();
        return false;
    }
    return true;
}

bool Renderer::SaveScreenshot(const std::string& pngPath) {
    PixelBuffer buf;
    if (!ReadPixels(&buf)) return false;
    for (auto& p : buf.pixels) p |= 0xff000000u;  // a screen has no holes
    // The surface borrows the buffer's pixels, so the buffer has to outlive it, and freeing the
    // surface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(buf.pixels.data(), buf.width, buf.height, 32, buf.width * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        g_lastError = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, pngPath.c_str()) == 0;
    if (!ok) g_lastError = IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

Renderer::CacheEntry* Renderer::Lookup(const Image& image, float neededScale) {
    auto it = cache_.find(image.file);
    // An entry without a texture is a remembered failure and is returned whatever scale is asked
    // for. Otherwise the kept size must be at least the one needed; a larger one is fine.
    if (it != cache_.end() && (!it->second.texture || it->second.scale >= neededScale)) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // First draw decides the size we keep. Drawn bigger later: reload with
    // headroom so a growing animation does not reload every step.
    float floorScale = 0;
    // A reload keeps at least four times the old scale, up to full size. An image held at 0.125
    // and needed at 0.2 gets a floor of 0.5 and is kept at 0.5, where a first load would have gone
    // down to 0.25.
    if (it != cache_.end()) floorScale = std::min(1.0f, it->second.scale * 4);
    CacheEntry entry;
    entry.lastUsed = frame_;
    SDL_Surface* loaded = IMG_Load(image.file.c_str());
    if (!loaded) {
        g_lastError = IMG_GetError();
        return &(cache_[image.file] = entry);  // remember the failure; no retry each frame
    }
    SDL_Surface* surf = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surf) return &(cache_[image.file] = entry);
    float scale = 1;
    int w = surf->w, h = surf->h;
    // Halving stops before the image gets smaller than needed: for 0.3 it goes from 1 to 0.5,
    // since 0.25 would be too small. It also stops once a side is one pixel.
    while (scale * 0.5f >= neededScale && scale * 0.5f >= floorScale && w > 1 && h > 1) {
        SDL_Surface* half = Halve(surf);
        // If memory runs out, the larger image is used, and scale still matches it.
        if (!half) break;
        SDL_FreeSurface(surf);
        surf = half;
        w = surf->w;
        h = surf->h;
        scale *= 0.5f;
    }
    // This comes after the halving because Halve turns wholly clear boxes black again.
    BleedEdges(static_cast<uint32_t*>(surf->pixels), surf->w, surf->h, surf->pitch / 4);
    SDL_Texture* tex = SDL_CreateTextureFromSurface(R(renderer_), surf);
    int tw = surf->w, th = surf->h;
    SDL_FreeSurface(surf);
    if (!tex) {
        g_lastError = SDL_GetError();
        return &(cache_[image.file] = entry);
    }
    SetupTexture(tex);
    entry.texture = std::make_shared<Texture>(tex, tw, th, alive_);
    entry.scale = scale;
    return &(cache_[image.file] = entry);
}

void Renderer::DrawSprite(const Sprite& sprite, Vec2 centerPx, Vec2 sizePx, float rotationDeg, Color tint,
                          bool flipX, bool flipY) {
    if (!sprite.image || sprite.rect.w <= 0 || sprite.rect.h <= 0) return;
    // A negative size means a mirrored sprite, so it becomes a positive size with the flip
    // reversed.
    if (sizePx.x < 0) { sizePx.x = -sizePx.x; flipX = !flipX; }
    if (sizePx.y < 0) { sizePx.y = -sizePx.y; flipY = !flipY; }
    if (sizePx.x < 0.5f || sizePx.y < 0.5f || tint.a <= 0) return;  // nothing to see, nothing to load
    {
        // Wholly off the output, turned any way: nothing to draw or load.
        const float qx = flipX ? 1 - sprite.pivot.x : sprite.pivot.x;
        const float qy = flipY ? 1 - sprite.pivot.y : sprite.pivot.y;
        // The distance from the pivot to the farthest corner is the radius of a circle that holds
        // the sprite at any angle. A 30 by 40 sprite with its pivot in the middle has 15 and 20,
        // so the reach is 25 and the box tested is 50 by 50.
        const float rx = std::max(qx, 1 - qx) * sizePx.x, ry = std::max(qy, 1 - qy) * sizePx.y;
        const float reach = rotationDeg == 0 ? 0 : std::hypot(rx, ry);
        const float l = rotationDeg == 0 ? centerPx.x - qx * sizePx.x : centerPx.x - reach;
        const float t = rotationDeg == 0 ? centerPx.y - qy * sizePx.y : centerPx.y - reach;
        const float w = rotationDeg == 0 ? sizePx.x : 2 * reach, h = rotationDeg == 0 ? sizePx.y : 2 * reach;
        const PixelSize out = OutputSize();
        if (l >= float(out.w) || t >= float(out.h) || l + w <= 0 || t + h <= 0) return;
    }
    // The axis drawn larger relative to its source decides, so neither loses detail. A 200 by 100
    // rectangle drawn at 50 by 50 needs max(0.25, 0.5) = 0.5; the cap of 1 is the file's own size.
    float needed = std::min(1.0f, std::max(sizePx.x / static_cast<float>(sprite.rect.w),
                                           sizePx.y / static_cast<float>(sprite.rect.h)));
    CacheEntry* e = Lookup(*sprite.image, needed);
    if (!e || !e->texture) return;
    const Rect& r = sprite.rect;
    float s = e->scale;
    SDL_Rect src;
    src.x = static_cast<int>(std::lround(static_cast<float>(r.x) * s));
    src.y = static_cast<int>(std::lround(static_cast<float>(r.y) * s));
    // Both edges are rounded and the width is their difference, so neighbours in a sheet share an
    // edge. At scale 0.5, the spans 0 to 5 and 5 to 10 become 0 to 3 and 3 to 5. At least one
    // pixel is always read.
    src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.x + r.w) * s)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.y + r.h) * s)) - src.y);
    ++draws_;
    SDL_Texture* tex = T(*e->texture);
    // Tint and alpha are state of the texture, which other sprites from the same image share, so
    // they are set for each draw.
    SDL_SetTextureColorMod(tex, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(tex, ToByte(tint.a));
    // Flipping mirrors the pivot too, so that the same point of the picture stays on centerPx: 0.2
    // becomes 0.8.
    float px = flipX ? 1 - sprite.pivot.x : sprite.pivot.x;
    float py = flipY ? 1 - sprite.pivot.y : sprite.pivot.y;
    SDL_FRect dst{centerPx.x - px * sizePx.x, centerPx.y - py * sizePx.y, sizePx.x, sizePx.y};
    if (rotationDeg == 0 && !flipX && !flipY) {
        SDL_RenderCopyF(R(renderer_), tex, &src, &dst);
        return;
    }
    // SDL wants the turning point relative to the corner of dst, and this one falls on centerPx.
    // SDL turns clockwise for positive angles, so the angle is negated to make positive ones turn
    // counter-clockwise.
    SDL_FPoint center{px * sizePx.x, py * sizePx.y};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(R(renderer_), tex, &src, &dst, -rotationDeg, &center, static_cast<SDL_RendererFlip>(flip));
}

void Renderer::FillRect(const RectF& rect, Color color) {
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    ++draws_;
    SDL_SetRenderDrawColor(R(renderer_), ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(R(renderer_), &r);
}

void Renderer::DrawTexture(const Texture& texture, const RectF& dst, Color tint, float rotationDeg) {
    if (!texture.Native() || tint.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    ++draws_;
    SDL_Texture* tex = T(texture);
    SDL_SetTextureColorMod(tex, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(tex, ToByte(tint.a));
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    // With no turning point given, SDL turns the texture about the middle of its rectangle, unlike
    // DrawSprite, which uses the pivot.
    if (rotationDeg == 0) SDL_RenderCopyF(R(renderer_), tex, nullptr, &d);
    else SDL_RenderCopyExF(R(renderer_), tex, nullptr, &d, -rotationDeg, nullptr, SDL_FLIP_NONE);
}

void Renderer::SetClip(std::optional<RectF> clip) {
    if (!clip) {
        SDL_RenderSetClipRect(R(renderer_), nullptr);
        return;
    }
    // Edges are rounded outwards so that partly covered pixels stay visible: x 1.5 with width 2
    // becomes 1 to 4.
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(R(renderer_), &r);
}

void Renderer::PushClip(const RectF& clip) {
    RectF c = clip;
    if (!clips_.empty()) {
        const RectF& o = clips_.back();
        float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
        float x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
        // The stack holds clips already cut to those below, so comparing with the top is enough. A
        // clip from 80 to 150 inside one from 0 to 100 becomes 80 to 100; where they don't meet,
        // the size is 0.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    SetClip(c);
}

void Renderer::PopClip() {
    // A pop without a push does no harm and leaves clipping off.
    if (!clips_.empty()) clips_.pop_back();
    if (clips_.empty()) SetClip(std::nullopt);
    else SetClip(clips_.back());
}

TexturePtr Renderer::CreateTexture(const PixelBuffer& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.pixels.size() < static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height))
        return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(R(renderer_), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                         pixels.width, pixels.height);
    if (!tex) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    // BleedEdges works in place, so it gets a copy and the caller's pixels stay unchanged. Pixels
    // beyond width times height are ignored.
    std::vector<uint32_t> bled(pixels.pixels.begin(), pixels.pixels.begin() + static_cast<std::ptrdiff_t>(pixels.width) * pixels.height);
    BleedEdges(bled.data(), pixels.width, pixels.height, pixels.width);
    SDL_UpdateTexture(tex, nullptr, bled.data(), pixels.width * 4);
    SetupTexture(tex);
    return std::make_shared<Texture>(tex, pixels.width, pixels.height, alive_);
}

void Renderer::ReleaseUnused(uint64_t framesUnused) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A value of 1 keeps only images used in the current frame, and 0 drops them all.
        // Remembered failures age out as well, after which the file is tried again.
        if (frame_ - it->second.lastUsed >= framesUnused) it = cache_.erase(it);
        else ++it;
    }
}

// This also forgets failed loads, so the next draw tries those files again.
void Renderer::ClearCache() { cache_.clear(); }

size_t Renderer::CachedTextureBytes() const {
    size_t n = 0;
    for (const auto& [file, e] : cache_)
        if (e.texture) n += e.texture->Bytes();
    return n;
}

float Renderer::CachedScale(const std::string& file) const {
    auto it = cache_.find(file);
    // The answer 0 stands for an image that isn't cached as well as for one that failed to load.
    return it == cache_.end() || !it->second.texture ? 0.0f : it->second.scale;
}

}  // namespace Engine
