// Under-copies: while an element animates, the pixels under it stay the
// same from frame to frame. The software renderer keeps them for the area
// around it and copies them back instead of drawing every layer below again,
// so a breathing mascot or a colour-cycling label costs about its own area.
#include <SDL.h>

#include <algorithm>

#include "platform/render/Renderer.h"
#include "platform/render/RendererSdl.h"
#include "platform/render/TintedBlend.h"

namespace Engine {
using namespace RendererSdl;

namespace {

// Areas larger than this share of the output are drawn as before.
constexpr long long kMaxUnderShare = 8;
constexpr size_t kMaxUnders = 24;

// Copies pixels between two surfaces of the same format, unblended and unclipped.
void CopyPixels(SDL_Surface* from, const PixelRect& fromRect, SDL_Surface* to, int toX, int toY) {
    const int bpp = from->format->BytesPerPixel;
    for (int row = 0; row < fromRect.h; ++row) {
        const auto* src =
            static_cast<const uint8_t*>(from->pixels) + (fromRect.y + row) * from->pitch + fromRect.x * bpp;
        auto* dst = static_cast<uint8_t*>(to->pixels) + (toY + row) * to->pitch + toX * bpp;
        std::copy(src, src + fromRect.w * bpp, dst);
    }
}

}  // namespace

void* Renderer::TargetSurface() const {
    if (surface_) return surface_;
    if (!window_ || !software_) return nullptr;
    return SDL_GetWindowSurface(static_cast<SDL_Window*>(window_));
}

void Renderer::ForgetUnders() { unders_.clear(); }

bool Renderer::BlendUniform(const DrawCommand& c, const PixelRect& inside) {
    auto* target = static_cast<SDL_Surface*>(TargetSurface());
    if (!target || target->format->BytesPerPixel != 4 || inside.Empty()) return false;
    const uint32_t pixel = c.texture->UniformPixel();
    const uint32_t format = target->format->format;
    const BlendTable* table = nullptr;
    for (const BlendTable& t : blendTables_)
        if (t.pixel == pixel && t.format == format && t.rgba == c.rgba) table = &t;
    if (!table) {
        // The table comes from SDL's own blitter: the picture's colour blended,
        // tinted as drawn, over a ramp of every byte value. Each byte of the
        // result depends only on the same byte under it.
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* ramp = SDL_CreateRGBSurfaceWithFormat(0, 256, 1, 32, format);
        if (!src || !ramp) {
            SDL_FreeSurface(src);
            SDL_FreeSurface(ramp);
            return false;
        }
        auto* s = static_cast<uint32_t*>(src->pixels);
        auto* d = static_cast<uint32_t*>(ramp->pixels);
        for (uint32_t i = 0; i < 256; ++i) {
            s[i] = pixel;
            d[i] = i * 0x01010101u;
        }
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src, c.rgba[0], c.rgba[1], c.rgba[2]);
        SDL_SetSurfaceAlphaMod(src, c.rgba[3]);
        SDL_SetSurfaceBlendMode(ramp, SDL_BLENDMODE_NONE);
        const bool ok = SDL_BlitSurface(src, nullptr, ramp, nullptr) == 0;
        BlendTable t;
        t.pixel = pixel;
        t.format = format;
        t.rgba = c.rgba;
        for (int i = 0; i < 256; ++i)
            for (int b = 0; b < 4; ++b) t.bytes[size_t(b)][size_t(i)] = uint8_t(d[i] >> (8 * b));
        SDL_FreeSurface(src);
        SDL_FreeSurface(ramp);
        if (!ok) return false;
        // The same bytes as a colour blended by its alpha and tint?
        const bool targetAlpha = SDL_ISPIXELFORMAT_ALPHA(format);
        const uint32_t a = (pixel >> 24) * c.rgba[3] / 255;
        const uint32_t tint[3] = {c.rgba[2], c.rgba[1], c.rgba[0]};  // blue, green, red
        t.keep = 255 - a;
        t.add = targetAlpha ? a << 24 : 0;
        for (int b = 0; b < 3; ++b) t.add |= (((pixel >> (8 * b)) & 0xff) * tint[b] / 255 * a / 255) << (8 * b);
        t.flat = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
        for (int i = 0; i < 256 && t.flat; ++i) {
            const auto bytes = FlatBytes(uint8_t(i), t.add, t.keep, targetAlpha);
            for (int b = 0; b < 4; ++b) t.flat = t.flat && bytes[size_t(b)] == t.bytes[size_t(b)][size_t(i)];
        }
        if (blendTables_.size() >= 8) blendTables_.erase(blendTables_.begin());
        blendTables_.push_back(t);
        table = &blendTables_.back();
    }
    SDL_RenderFlush(R(renderer_));
    if (table->flat) {
        auto* first =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + inside.y * target->pitch) + inside.x;
        BlendFlat(first, target->pitch / 4, inside.w, inside.h, table->add, table->keep,
                  SDL_ISPIXELFORMAT_ALPHA(format));
        return true;
    }
    const auto& t = table->bytes;
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + y * target->pitch) + inside.x;
        for (int x = 0; x < inside.w; ++x) {
            const uint32_t p = row[x];
            row[x] = uint32_t(t[0][p & 0xff]) | uint32_t(t[1][(p >> 8) & 0xff]) << 8 |
                     uint32_t(t[2][(p >> 16) & 0xff]) << 16 | uint32_t(t[3][p >> 24]) << 24;
        }
    }
    return true;
}

uint64_t Renderer::UnderLook(const PixelRect& rect, size_t level) const {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : current_.clear) h = (h ^ b) * 1099511628211ull;
    h ^= uint64_t(rect.x) << 1 ^ uint64_t(rect.y) << 17 ^ uint64_t(rect.w) << 33 ^ uint64_t(rect.h) << 49;
    for (size_t i = 0; i < level; ++i) {
        const DrawCommand& c = current_.commands[i];
        if (c.bounds.Overlaps(rect)) h = (h ^ c.look) * 1099511628211ull + i;
    }
    return h;
}

void Renderer::RedrawArea(const PixelRect& area, const std::vector<PixelRect>& parts,
                          const std::vector<uint8_t>& changed) {
    const auto& cmds = current_.commands;
    const PixelRect out{0, 0, frameSize_.w, frameSize_.h};
    auto* target = static_cast<SDL_Surface*>(TargetSurface());
    auto drawParts = [&](size_t from) {
        for (const PixelRect& p : parts) DrawAreaWhole(p, from, cmds.size());
    };
    if (!target || area.Area() * kMaxUnderShare > out.Area()) {
        drawParts(0);
        return;
    }
    // The lowest command in the area that is new or changed: what lies
    // under it in the area looks as it did.
    size_t level = 0;
    while (level < cmds.size() && !(changed[level] && cmds[level].bounds.Overlaps(area))) ++level;
    if (level == 0) {
        drawParts(0);
        return;
    }
    SDL_Renderer* ren = R(renderer_);
    for (Under& u : unders_) {
        if (u.level != level || !u.rect.Contains(area) || UnderLook(u.rect, level) != u.look) continue;
        // The pixels go in directly: what the renderer queued goes first.
        SDL_RenderFlush(ren);
        auto* copy = static_cast<SDL_Surface*>(u.pixels.get());
        for (const PixelRect& p : parts) {
            CopyPixels(copy, {p.x - u.rect.x, p.y - u.rect.y, p.w, p.h}, target, p.x, p.y);
            redrawnPixels_ += p.Area();
            presentAreas_.push_back(p);
            DrawAreaWhole(p, level, cmds.size());
        }
        u.used = frame_;
        ++undersUsed_;
        return;
    }
    // Keep the pixels under the element with room for it to grow or move a
    // little; a turned picture is drawn whole or not at all.
    const int mx = std::max(8, area.w / 4), my = std::max(8, area.h / 4);
    std::vector<PixelRect> grown{PixelRect{area.x - mx, area.y - my, area.w + 2 * mx, area.h + 2 * my}.Intersect(out)};
    DrawList::GrowOverTurned(grown, cmds);
    const PixelRect room = grown.front();
    if (room.Area() * kMaxUnderShare > out.Area()) {
        drawParts(0);
        return;
    }
    DrawAreaWhole(room, 0, level);
    SDL_RenderFlush(ren);
    SDL_Surface* copy =
        SDL_CreateRGBSurfaceWithFormat(0, room.w, room.h, target->format->BitsPerPixel, target->format->format);
    if (copy) {
        CopyPixels(target, room, copy, 0, 0);
        if (unders_.size() >= kMaxUnders) {
            auto oldest = std::min_element(unders_.begin(), unders_.end(),
                                           [](const Under& a, const Under& b) { return a.used < b.used; });
            unders_.erase(oldest);
        }
        // An older copy of the same place at the same level is replaced.
        unders_.erase(std::remove_if(unders_.begin(), unders_.end(),
                                     [&](const Under& u) { return u.level == level && u.rect.Overlaps(room); }),
                      unders_.end());
        Under u;
        u.rect = room;
        u.level = level;
        u.look = UnderLook(room, level);
        u.pixels = std::shared_ptr<void>(copy, [](void* p) { SDL_FreeSurface(static_cast<SDL_Surface*>(p)); });
        u.used = frame_;
        unders_.push_back(std::move(u));
    }
    DrawAreaWhole(room, level, cmds.size());
}

}  // namespace Engine
