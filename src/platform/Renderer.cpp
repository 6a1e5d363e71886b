#include "platform/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace Engine {
namespace {

std::string g_lastError;

SDL_Renderer* R(void* p) { return static_cast<SDL_Renderer*>(p); }
SDL_Texture* T(const Texture& t) { return static_cast<SDL_Texture*>(t.Native()); }

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// Halves a straight-alpha ARGB8888 surface with a 2x2 box weighted by alpha,
// so transparent pixels do not bleed their (usually black) colour into edges.
SDL_Surface* Halve(SDL_Surface* src) {
    int w = std::max(1, (src->w + 1) / 2), h = std::max(1, (src->h + 1) / 2);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < w; ++x) {
            Uint32 sa = 0, sr = 0, sg = 0, sb = 0;
            for (int dy = 0; dy < 2; ++dy) {
                int yy = std::min(src->h - 1, 2 * y + dy);
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + yy * src->pitch);
                for (int dx = 0; dx < 2; ++dx) {
                    Uint32 p = row[std::min(src->w - 1, 2 * x + dx)];
                    Uint32 a = p >> 24;
                    sa += a;
                    sr += ((p >> 16) & 0xff) * a;
                    sg += ((p >> 8) & 0xff) * a;
                    sb += (p & 0xff) * a;
                }
            }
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

// One output pixel's source pixels and their weights along one axis.
struct Taps {
    std::vector<int> first, count;
    std::vector<int> index;
    std::vector<float> weight;
};

// Shrinking averages the pixels each output pixel covers (weighted by the
// covered share); growing interpolates between the two nearest.
Taps MakeTaps(int srcLen, int dstLen) {
    Taps t;
    const double scale = double(srcLen) / double(dstLen);
    for (int i = 0; i < dstLen; ++i) {
        t.first.push_back(int(t.index.size()));
        if (scale >= 1) {
            const double a = i * scale, b = (i + 1) * scale;
            for (int j = int(std::floor(a)); j < int(std::ceil(b)) && j < srcLen; ++j) {
                const double w = std::min(b, double(j + 1)) - std::max(a, double(j));
                if (w <= 0) continue;
                t.index.push_back(j);
                t.weight.push_back(float(w / scale));
            }
        } else {
            const double c = (i + 0.5) * scale - 0.5;
            const int j0 = int(std::floor(c));
            const float f = float(c - j0);
            t.index.push_back(std::clamp(j0, 0, srcLen - 1));
            t.weight.push_back(1 - f);
            t.index.push_back(std::clamp(j0 + 1, 0, srcLen - 1));
            t.weight.push_back(f);
        }
        t.count.push_back(int(t.index.size()) - t.first.back());
    }
    return t;
}

// Resamples rectangle r of a straight-alpha ARGB8888 surface to w x h, in
// premultiplied terms so transparent pixels lend no colour, mirrored on
// request.
SDL_Surface* Resample(SDL_Surface* src, const Rect& r, int w, int h, bool flipX, bool flipY) {
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!dst) return nullptr;
    const Taps tx = MakeTaps(r.w, w), ty = MakeTaps(r.h, h);
    // Rows first: r.h rows of w premultiplied pixels.
    std::vector<float> rows(static_cast<size_t>(w) * static_cast<size_t>(r.h) * 4);
    for (int y = 0; y < r.h; ++y) {
        const auto* in = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + (r.y + y) * src->pitch) + r.x;
        float* out = &rows[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
        for (int x = 0; x < w; ++x) {
            float a = 0, cr = 0, cg = 0, cb = 0;
            for (int k = tx.first[x], e = k + tx.count[x]; k < e; ++k) {
                const Uint32 p = in[tx.index[k]];
                const float pa = float(p >> 24) * tx.weight[k];
                a += pa;
                cr += float((p >> 16) & 0xff) * pa;
                cg += float((p >> 8) & 0xff) * pa;
                cb += float(p & 0xff) * pa;
            }
            out[4 * x] = a;
            out[4 * x + 1] = cr;
            out[4 * x + 2] = cg;
            out[4 * x + 3] = cb;
        }
    }
    std::vector<float> acc(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int k = ty.first[y], e = k + ty.count[y]; k < e; ++k) {
            const float* row = &rows[static_cast<size_t>(ty.index[k]) * static_cast<size_t>(w) * 4];
            const float wt = ty.weight[k];
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += row[i] * wt;
        }
        auto* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (flipY ? h - 1 - y : y) * dst->pitch);
        for (int x = 0; x < w; ++x) {
            const float a = acc[4 * x];
            Uint32 p = 0;
            if (a > 0.5f / 255.0f) {
                auto c = [&](float v) { return Uint32(std::clamp(std::lround(v / a), 0L, 255L)); };
                p = Uint32(std::clamp(std::lround(a), 0L, 255L)) << 24 | c(acc[4 * x + 1]) << 16 | c(acc[4 * x + 2]) << 8 |
                    c(acc[4 * x + 3]);
            }
            out[flipX ? w - 1 - x : x] = p;
        }
    }
    return dst;
}

// a * b / 255, rounded.
inline uint32_t Mul255(uint32_t a, uint32_t b) {
    const uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// s over d with s's alpha taken as a, straight alpha on both sides, as SDL's
// blend mode does it; two channels at a time.
inline uint32_t Over(uint32_t s, uint32_t d, uint32_t a) {
    const uint32_t ia = 255 - a;
    uint32_t rb = (s & 0xff00ffu) * a + (d & 0xff00ffu) * ia + 0x800080u;
    rb = ((rb + ((rb >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
    uint32_t ag = (((s >> 8) & 0xffu) | 0xff0000u) * a + ((d >> 8) & 0xff00ffu) * ia + 0x800080u;
    ag = (ag + ((ag >> 8) & 0xff00ffu)) & 0xff00ff00u;
    return ag | rb;
}

// A frame's worth of pixels does not stay in the cache anyway: stores that
// bypass it save reading each line in first. Callers fence once after.
void Fill(uint32_t* d, int n, uint32_t argb) {
    int i = 0;
#if defined(__SSE2__)
    for (; i < n && (reinterpret_cast<uintptr_t>(d + i) & 15); ++i) d[i] = argb;
    const __m128i v = _mm_set1_epi32(int(argb));
    for (; i + 4 <= n; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
#endif
    std::fill(d + i, d + n, argb);
}

// d[i] = s[i] tinted by argb (each channel times its tint), over d[i].
void OverSpan(uint32_t* d, const uint32_t* s, int n, uint32_t argb) {
    const uint32_t ta = argb >> 24, tr = (argb >> 16) & 0xff, tg = (argb >> 8) & 0xff, tb = argb & 0xff;
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes, the same sums as below.
    const __m128i zero = _mm_setzero_si128(), c128 = _mm_set1_epi16(128), c255 = _mm_set1_epi16(255);
    const __m128i tint = _mm_set_epi16(short(ta), short(tr), short(tg), short(tb), short(ta), short(tr), short(tg), short(tb));
    const __m128i alphaFull = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto div255 = [&](__m128i t) {  // t + 128 already added
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    auto half = [&](__m128i sv, __m128i dv) {
        sv = div255(_mm_add_epi16(_mm_mullo_epi16(sv, tint), c128));
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sv, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        sv = _mm_or_si128(sv, alphaFull);
        const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(sv, a), _mm_mullo_epi16(dv, _mm_sub_epi16(c255, a))), c128);
        return div255(t);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i lo = half(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
        const __m128i hi = half(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t p = s[i];
        const uint32_t m = Mul255((p >> 16) & 0xff, tr) << 16 | Mul255((p >> 8) & 0xff, tg) << 8 | Mul255(p & 0xff, tb);
        d[i] = Over(m, d[i], Mul255(p >> 24, ta));
    }
}

uint32_t TintBytes(Color c) {
    return uint32_t(ToByte(c.a)) << 24 | uint32_t(ToByte(c.r)) << 16 | uint32_t(ToByte(c.g)) << 8 | ToByte(c.b);
}

void SetupTexture(SDL_Texture* t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
}

}  // namespace

std::string Renderer::LastError() { return g_lastError; }

Renderer::Renderer() : alive_(std::make_shared<int>(0)) {
    static uint64_t nextId = 0;
    id_ = ++nextId;
}

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int width, int height,
                                                   bool fullscreen, bool resizable, bool vsync) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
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
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        g_lastError = SDL_GetError();
        return nullptr;
    }
    r->renderer_ = ren;
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    r->lastSize_ = r->OutputSize();
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        g_lastError = "headless size must be positive";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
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
    ClearCache();  // textures go before their renderer
    alive_.reset();  // textures still held elsewhere die with it
    if (renderer_) SDL_DestroyRenderer(R(renderer_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize Renderer::OutputSize() const {
    PixelSize s;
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
    lastSize_ = now;
    return true;
}

std::string Renderer::DriverName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(R(renderer_), &info) == 0 && info.name) return info.name;
    return {};
}

void Renderer::BeginFrame(Color clear) {
    ++frame_;
    if (frame_ % 30 == 0) PruneSized();
    clips_.clear();
    clip_.reset();
    SDL_RenderSetClipRect(R(renderer_), nullptr);
    if (auto* surf = static_cast<SDL_Surface*>(surface_)) {
        // SDL's fill of a whole frame is several times slower than this.
        SDL_RenderFlush(R(renderer_));
        const uint32_t argb = TintBytes(clear);
        auto fill = [&](const ClipRect& c) {
            for (int y = c.y; y < c.y + c.h; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(surf->pixels) + y * surf->pitch) + c.x;
                if (c.w == surf->w) Fill(row, c.w, argb);
                else std::fill_n(row, c.w, argb);  // drawn over soon: keep it cached
            }
        };
        // Same colour as last frame: only what last frame drew differs from it.
        if (drawnKnown_ && argb == lastClear_) {
            for (size_t i = 0; i < drawn_.size(); ++i) {
                const ClipRect& a = drawn_[i];
                bool inside = false;  // within another rectangle: filled with that one
                for (size_t j = 0; j < drawn_.size() && !inside; ++j) {
                    const ClipRect& b = drawn_[j];
                    if (i == j || a.x < b.x || a.y < b.y || a.x + a.w > b.x + b.w || a.y + a.h > b.y + b.h) continue;
                    inside = !(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h) || j < i;
                }
                if (!inside) fill(a);
            }
        } else {
            fill({0, 0, surf->w, surf->h});
        }
#if defined(__SSE2__)
        _mm_sfence();  // the streamed rows land before anything reads them
#endif
        drawn_.clear();
        drawnKnown_ = true;
        lastClear_ = argb;
        return;
    }
    SDL_SetRenderDrawColor(R(renderer_), ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a));
    SDL_RenderClear(R(renderer_));
}

void Renderer::EndFrame() {
    if (window_) SDL_RenderPresent(R(renderer_));
    else SDL_RenderFlush(R(renderer_));
}

bool Renderer::ReadPixels(PixelBuffer* out) {
    PixelSize s = OutputSize();
    out->width = s.w;
    out->height = s.h;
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
    if (it != cache_.end() && (!it->second.texture || it->second.scale >= neededScale)) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // First draw decides the size we keep. Drawn bigger later: reload with
    // headroom so a growing animation does not reload every step.
    float floorScale = 0;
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
    while (scale * 0.5f >= neededScale && scale * 0.5f >= floorScale && w > 1 && h > 1) {
        SDL_Surface* half = Halve(surf);
        if (!half) break;
        SDL_FreeSurface(surf);
        surf = half;
        w = surf->w;
        h = surf->h;
        scale *= 0.5f;
    }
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
    if (sizePx.x < 0) { sizePx.x = -sizePx.x; flipX = !flipX; }
    if (sizePx.y < 0) { sizePx.y = -sizePx.y; flipY = !flipY; }
    if (sizePx.x < 0.5f || sizePx.y < 0.5f || tint.a <= 0) return;  // nothing to see, nothing to load
    float px = flipX ? 1 - sprite.pivot.x : sprite.pivot.x;
    float py = flipY ? 1 - sprite.pivot.y : sprite.pivot.y;
    {
        // Wholly off the output, turned any way: nothing to draw or load.
        const float rx = std::max(px, 1 - px) * sizePx.x, ry = std::max(py, 1 - py) * sizePx.y;
        const float reach = rotationDeg == 0 ? 0 : std::hypot(rx, ry);
        const float l = rotationDeg == 0 ? centerPx.x - px * sizePx.x : centerPx.x - reach;
        const float t = rotationDeg == 0 ? centerPx.y - py * sizePx.y : centerPx.y - reach;
        const float w = rotationDeg == 0 ? sizePx.x : 2 * reach, h = rotationDeg == 0 ? sizePx.y : 2 * reach;
        const PixelSize out = OutputSize();
        if (l >= float(out.w) || t >= float(out.h) || l + w <= 0 || t + h <= 0) return;
        MarkDrawn(l, t, w, h);
    }
    float needed = std::min(1.0f, std::max(sizePx.x / static_cast<float>(sprite.rect.w),
                                           sizePx.y / static_cast<float>(sprite.rect.h)));
    CacheEntry* e = Lookup(*sprite.image, needed);
    if (!e || !e->texture) return;
    if (surface_) {
        // Whole pixels, so a copy of the drawn size goes one to one.
        const int w = static_cast<int>(std::lround(sizePx.x)), h = static_cast<int>(std::lround(sizePx.y));
        if (SizedEntry* copy = w > 0 && h > 0 ? SizedCopy(sprite, w, h, flipX, flipY) : nullptr) {
            const float left = std::round(centerPx.x - px * float(w)), top = std::round(centerPx.y - py * float(h));
            if (rotationDeg == 0) {
                Blit(copy->soft, int(left), int(top), TintBytes(tint));
                return;
            }
            if (const Texture* tex = TextureOf(*copy)) {
                SDL_Texture* t = T(*tex);
                SDL_SetTextureColorMod(t, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
                SDL_SetTextureAlphaMod(t, ToByte(tint.a));
                SDL_FRect dst{left, top, float(w), float(h)};
                SDL_FPoint center{centerPx.x - left, centerPx.y - top};
                SDL_RenderCopyExF(R(renderer_), t, nullptr, &dst, -rotationDeg, &center, SDL_FLIP_NONE);
                return;
            }
        }
    }
    const Rect& r = sprite.rect;
    float s = e->scale;
    SDL_Rect src;
    src.x = static_cast<int>(std::lround(static_cast<float>(r.x) * s));
    src.y = static_cast<int>(std::lround(static_cast<float>(r.y) * s));
    src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.x + r.w) * s)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.y + r.h) * s)) - src.y);
    SDL_Texture* tex = T(*e->texture);
    SDL_SetTextureColorMod(tex, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(tex, ToByte(tint.a));
    SDL_FRect dst{centerPx.x - px * sizePx.x, centerPx.y - py * sizePx.y, sizePx.x, sizePx.y};
    if (rotationDeg == 0 && !flipX && !flipY) {
        SDL_RenderCopyF(R(renderer_), tex, &src, &dst);
        return;
    }
    SDL_FPoint center{px * sizePx.x, py * sizePx.y};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(R(renderer_), tex, &src, &dst, -rotationDeg, &center, static_cast<SDL_RendererFlip>(flip));
}

void Renderer::FillRect(const RectF& rect, Color color) {
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    MarkDrawn(rect.x, rect.y, rect.w, rect.h);
    SDL_SetRenderDrawColor(R(renderer_), ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(R(renderer_), &r);
}

void Renderer::DrawTexture(const Texture& texture, const RectF& dst, Color tint, float rotationDeg) {
    if (!texture.Native() || tint.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    if (rotationDeg == 0) {
        MarkDrawn(dst.x, dst.y, dst.w, dst.h);
    } else {
        const float reach = std::hypot(dst.w, dst.h) / 2;
        MarkDrawn(dst.x + dst.w / 2 - reach, dst.y + dst.h / 2 - reach, 2 * reach, 2 * reach);
    }
    if (surface_ && !texture.soft_.Empty() && rotationDeg == 0 && std::lround(dst.w) == texture.Width() &&
        std::lround(dst.h) == texture.Height()) {
        Blit(texture.soft_, int(std::lround(dst.x)), int(std::lround(dst.y)), TintBytes(tint));
        return;
    }
    SDL_Texture* tex = T(texture);
    SDL_SetTextureColorMod(tex, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
    SDL_SetTextureAlphaMod(tex, ToByte(tint.a));
    SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
    if (rotationDeg == 0) SDL_RenderCopyF(R(renderer_), tex, nullptr, &d);
    else SDL_RenderCopyExF(R(renderer_), tex, nullptr, &d, -rotationDeg, nullptr, SDL_FLIP_NONE);
}

void Renderer::SetClip(std::optional<RectF> clip) {
    if (!clip) {
        clip_.reset();
        SDL_RenderSetClipRect(R(renderer_), nullptr);
        return;
    }
    int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    clip_ = ClipRect{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(R(renderer_), &r);
}

void Renderer::PushClip(const RectF& clip) {
    RectF c = clip;
    if (!clips_.empty()) {
        const RectF& o = clips_.back();
        float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
        float x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    SetClip(c);
}

void Renderer::PopClip() {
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
    std::vector<uint32_t> bled(pixels.pixels.begin(), pixels.pixels.begin() + static_cast<std::ptrdiff_t>(pixels.width) * pixels.height);
    BleedEdges(bled.data(), pixels.width, pixels.height, pixels.width);
    SDL_UpdateTexture(tex, nullptr, bled.data(), pixels.width * 4);
    SetupTexture(tex);
    auto out = std::make_shared<Texture>(tex, pixels.width, pixels.height, alive_);
    if (surface_) {
        out->soft_.width = pixels.width;
        out->soft_.height = pixels.height;
        out->soft_.pixels = std::move(bled);
        out->soft_.FindSpans();
    }
    return out;
}

void* Renderer::DecodedSource(const std::string& file) {
    auto it = decoded_.find(file);
    if (it != decoded_.end()) {
        it->second.lastUsed = frame_;
        return it->second.surface;
    }
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* surf = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surf) return nullptr;
    decoded_[file] = Decoded{surf, frame_};
    return surf;
}

Renderer::SizedEntry* Renderer::SizedCopy(const Sprite& sprite, int w, int h, bool flipX, bool flipY) {
    const Rect& r = sprite.rect;
    sizedKey_.assign(sprite.image->file);
    for (int v : {r.x, r.y, r.w, r.h, w, h, int(flipX) * 2 + int(flipY)}) {
        sizedKey_ += '|';
        sizedKey_ += std::to_string(v);
    }
    auto it = sized_.find(sizedKey_);
    if (it == sized_.end()) {
        SizedEntry e;
        e.file = sprite.image->file;
        e.size = {w, h};
        e.streakStart = e.lastUsed = frame_;
        sized_.emplace(sizedKey_, std::move(e));
        return nullptr;
    }
    SizedEntry& e = it->second;
    if (frame_ > e.lastUsed + 1) e.streakStart = frame_;  // a gap: the size was not steady
    e.lastUsed = frame_;
    if (!e.soft.Empty()) return &e;
    // Growing or shrinking animations pass through sizes for a frame or two:
    // only sizes that hold get a copy.
    if (frame_ < e.streakStart + 2) return nullptr;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (!MakeRoom(bytes)) return nullptr;
    auto* src = static_cast<SDL_Surface*>(DecodedSource(e.file));
    if (!src || r.x < 0 || r.y < 0 || r.x + r.w > src->w || r.y + r.h > src->h) {
        e.streakStart = frame_;  // try again later rather than every frame
        return nullptr;
    }
    SDL_Surface* out = Resample(src, r, w, h, flipX, flipY);
    if (!out) return nullptr;
    BleedEdges(static_cast<uint32_t*>(out->pixels), out->w, out->h, out->pitch / 4);  // turned draws filter
    e.soft.width = w;
    e.soft.height = h;
    e.soft.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        std::memcpy(&e.soft.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)],
                    static_cast<const Uint8*>(out->pixels) + y * out->pitch, static_cast<size_t>(w) * 4);
    SDL_FreeSurface(out);
    e.soft.FindSpans();
    e.bytes = e.soft.Bytes();
    sizedBytes_ += e.bytes;
    ++sizedMade_;
    return &e;
}

const Texture* Renderer::TextureOf(SizedEntry& e) {
    if (e.texture) return e.texture.get();
    const size_t bytes = e.soft.pixels.size() * 4;
    e.lastUsed = frame_;
    if (!MakeRoom(bytes)) return nullptr;
    SDL_Texture* tex = SDL_CreateTexture(R(renderer_), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, e.size.w, e.size.h);
    if (!tex) return nullptr;
    SDL_UpdateTexture(tex, nullptr, e.soft.pixels.data(), e.size.w * 4);
    SetupTexture(tex);
    e.texture = std::make_shared<Texture>(tex, e.size.w, e.size.h, alive_);
    e.bytes += bytes;
    sizedBytes_ += bytes;
    return e.texture.get();
}

void Renderer::MarkDrawn(float x, float y, float w, float h) {
    if (!surface_ || !drawnKnown_) return;
    if (drawn_.size() >= 512) {  // a busy frame: clear all of the next
        drawnKnown_ = false;
        return;
    }
    // A pixel of margin against filtering and rounding at the edges.
    const PixelSize out = OutputSize();
    const int x0 = std::max(0, int(std::floor(x)) - 2), y0 = std::max(0, int(std::floor(y)) - 2);
    const int x1 = std::min(out.w, int(std::ceil(x + w)) + 2), y1 = std::min(out.h, int(std::ceil(y + h)) + 2);
    if (x1 > x0 && y1 > y0) drawn_.push_back({x0, y0, x1 - x0, y1 - y0});
}

void Renderer::Blit(const SoftPixels& e, int x0, int y0, uint32_t argb) {
    SDL_RenderFlush(R(renderer_));  // what was drawn before lies beneath
    auto* surf = static_cast<SDL_Surface*>(surface_);
    int cx0 = 0, cy0 = 0, cx1 = surf->w, cy1 = surf->h;
    if (clip_) {
        cx0 = std::max(cx0, clip_->x);
        cy0 = std::max(cy0, clip_->y);
        cx1 = std::min(cx1, clip_->x + clip_->w);
        cy1 = std::min(cy1, clip_->y + clip_->h);
    }
    const int w = e.width;
    const bool plain = argb == 0xffffffffu;
    for (int y = std::max(0, cy0 - y0), ye = std::min(e.height, cy1 - y0); y < ye; ++y) {
        auto* drow = reinterpret_cast<uint32_t*>(static_cast<Uint8*>(surf->pixels) + (y0 + y) * surf->pitch);
        const uint32_t* srow = &e.pixels[static_cast<size_t>(y) * static_cast<size_t>(w)];
        for (uint32_t k = e.rowSpans[y]; k < e.rowSpans[y + 1]; ++k) {
            const SoftPixels::Span& run = e.spans[k];
            const int xs = std::max(x0 + run.x, cx0), xe = std::min(x0 + run.x + run.len, cx1);
            if (xs >= xe) continue;
            const uint32_t* sp = srow + (xs - x0);
            uint32_t* dp = drow + xs;
            const int n = xe - xs;
            if (plain && run.opaque) std::memcpy(dp, sp, static_cast<size_t>(n) * 4);
            else OverSpan(dp, sp, n, argb);
        }
    }
}

bool Renderer::MakeRoom(size_t bytes) {
    if (bytes > sizedBudget_) return false;
    while (sizedBytes_ + bytes > sizedBudget_) {
        auto oldest = sized_.end();
        for (auto it = sized_.begin(); it != sized_.end(); ++it)
            if (it->second.bytes && (oldest == sized_.end() || it->second.lastUsed < oldest->second.lastUsed)) oldest = it;
        // Never evict what this frame draws: that would remake copies every frame.
        if (oldest == sized_.end() || oldest->second.lastUsed >= frame_) return false;
        sizedBytes_ -= oldest->second.bytes;
        sized_.erase(oldest);
    }
    return true;
}

void Renderer::SetSizedCopyBudget(size_t bytes) {
    sizedBudget_ = bytes;
    ++frame_;  // nothing is "drawn this frame" for the trim below
    MakeRoom(0);
    --frame_;
}

std::vector<PixelSize> Renderer::SizedCopies(const std::string& file) const {
    std::vector<PixelSize> out;
    for (const auto& [key, e] : sized_)
        if (e.bytes && e.file == file) out.push_back(e.size);
    return out;
}

void Renderer::PruneSized() {
    // Sizes seen in passing, and decoded pictures no copy was made from lately.
    for (auto it = sized_.begin(); it != sized_.end();) {
        if (!it->second.bytes && frame_ > it->second.lastUsed + 2) it = sized_.erase(it);
        else ++it;
    }
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        if (frame_ > it->second.lastUsed + 30) {
            SDL_FreeSurface(static_cast<SDL_Surface*>(it->second.surface));
            it = decoded_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::ReleaseUnused(uint64_t framesUnused) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed >= framesUnused) it = cache_.erase(it);
        else ++it;
    }
    for (auto it = sized_.begin(); it != sized_.end();) {
        if (frame_ - it->second.lastUsed >= framesUnused) {
            sizedBytes_ -= it->second.bytes;
            it = sized_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::ClearCache() {
    cache_.clear();
    sized_.clear();
    sizedBytes_ = 0;
    for (auto& [file, d] : decoded_) SDL_FreeSurface(static_cast<SDL_Surface*>(d.surface));
    decoded_.clear();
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
