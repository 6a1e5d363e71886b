// Recording the frame's draw calls, and drawing a recorded command into an
// area of the output.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/render/Renderer.h"
#include "platform/render/RendererSdl.h"
#include "platform/render/TintedBlend.h"

namespace Engine {
using namespace RendererSdl;

namespace {

std::array<uint8_t, 4> Bytes(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

// Whole pixels of a float rectangle as SDL's software renderer takes them.
SDL_Rect SoftwarePixels(const RectF& r) { return {int(r.x), int(r.y), int(r.w), int(r.h)}; }

// A picture touches no pixel outside the box of its pixels that are not
// wholly clear, at any size: its bounds shrink to that box, with a margin
// of its scale for filtering. A label's rectangle is mostly clear around its
// text, so a label that changes colour redraws about its text.
void LimitToVisible(DrawCommand& c) {
    const auto& v = c.texture->VisibleBox();
    const Rect& s = c.src;
    const int vx0 = std::max(v[0], s.x), vy0 = std::max(v[1], s.y);
    const int vx1 = std::min(v[0] + v[2], s.x + s.w), vy1 = std::min(v[1] + v[3], s.y + s.h);
    if (vx0 == s.x && vy0 == s.y && vx1 == s.x + s.w && vy1 == s.y + s.h) return;
    if (vx1 <= vx0 || vy1 <= vy0 || s.w <= 0 || s.h <= 0) {
        c.bounds = {};
        return;
    }
    const float kx = c.dst.w / float(s.w), ky = c.dst.h / float(s.h);
    const int mx = 1 + int(std::ceil(kx)), my = 1 + int(std::ceil(ky));
    const int x0 = int(std::floor(c.dst.x + float(vx0 - s.x) * kx)) - mx;
    const int y0 = int(std::floor(c.dst.y + float(vy0 - s.y) * ky)) - my;
    const int x1 = int(std::ceil(c.dst.x + float(vx1 - s.x) * kx)) + mx;
    const int y1 = int(std::ceil(c.dst.y + float(vy1 - s.y) * ky)) + my;
    c.bounds = c.bounds.Intersect({x0, y0, x1 - x0, y1 - y0});
}

// The size a scaled picture is copied at: its drawn size, or for a uniform
// picture a tile of it that is laid side by side.
SDL_Rect Tile(const DrawCommand& c, const SDL_Rect& d) {
    constexpr int kTile = 64;
    if (!c.texture || !c.texture->Uniform()) return d;
    return {d.x, d.y, std::min(d.w, kTile), std::min(d.h, kTile)};
}

}  // namespace

bool Renderer::SizedKey::operator<(const SizedKey& o) const {
    return std::tie(texture, x, y, w, h, dw, dh) < std::tie(o.texture, o.x, o.y, o.w, o.h, o.dw, o.dh);
}

void Renderer::Record(DrawCommand&& command) {
    if (command.rgba[3] == 0) return;
    if (clip_) {
        command.clipped = true;
        command.clip = *clip_;
    }
    if ((software_ || windowKeeps_) && command.kind == DrawCommand::Kind::Picture && !command.Turned()) {
        // The software renderer copies an unturned picture into whole pixels:
        // keep those, so a picture that moves or breathes by a fraction of a
        // pixel compares equal to the last frame and is not drawn again. A
        // page's canvas is drawn in whole pixels the same way.
        const SDL_Rect d = SoftwarePixels(command.dst);
        command.dst = {float(d.x), float(d.y), float(d.w), float(d.h)};
        command.center = {};
    }
    command.ComputeBounds({0, 0, frameSize_.w, frameSize_.h});
    if (command.kind == DrawCommand::Kind::Picture && command.texture && !command.Turned()) LimitToVisible(command);
    if (command.bounds.Empty()) return;
    if (const auto key = SizedKeyOf(command))
        if (auto it = sized_.find(*key); it != sized_.end()) it->second.listed = frame_;
    ++recorded_;
    (replacing_ ? staging_ : current_.commands).push_back(std::move(command));
}

std::optional<Renderer::SizedKey> Renderer::SizedKeyOf(const DrawCommand& command) const {
    if (!software_ || command.kind != DrawCommand::Kind::Picture || command.Turned()) return std::nullopt;
    const SDL_Rect d = SoftwarePixels(command.dst);
    if (d.w == command.src.w && d.h == command.src.h) return std::nullopt;
    const SDL_Rect t = Tile(command, d);
    return SizedKey{command.textureId, command.src.x, command.src.y, command.src.w, command.src.h, t.w, t.h};
}

void Renderer::DrawSprite(const Sprite& sprite, Vec2 centerPx, Vec2 sizePx, float rotationDeg, Color tint, bool flipX,
                          bool flipY) {
    if (!sprite.image || sprite.rect.w <= 0 || sprite.rect.h <= 0) return;
    if (sizePx.x < 0) {
        sizePx.x = -sizePx.x;
        flipX = !flipX;
    }
    if (sizePx.y < 0) {
        sizePx.y = -sizePx.y;
        flipY = !flipY;
    }
    if (sizePx.x < 0.5f || sizePx.y < 0.5f || tint.a <= 0) return;  // nothing to see, nothing to load
    {
        // Wholly off the output, turned any way: nothing to draw or load.
        const float qx = flipX ? 1 - sprite.pivot.x : sprite.pivot.x;
        const float qy = flipY ? 1 - sprite.pivot.y : sprite.pivot.y;
        const float rx = std::max(qx, 1 - qx) * sizePx.x, ry = std::max(qy, 1 - qy) * sizePx.y;
        const float reach = rotationDeg == 0 ? 0 : std::hypot(rx, ry);
        const float l = rotationDeg == 0 ? centerPx.x - qx * sizePx.x : centerPx.x - reach;
        const float t = rotationDeg == 0 ? centerPx.y - qy * sizePx.y : centerPx.y - reach;
        const float w = rotationDeg == 0 ? sizePx.x : 2 * reach, h = rotationDeg == 0 ? sizePx.y : 2 * reach;
        if (l >= float(frameSize_.w) || t >= float(frameSize_.h) || l + w <= 0 || t + h <= 0) return;
    }
    float needed = std::min(
        1.0f, std::max(sizePx.x / static_cast<float>(sprite.rect.w), sizePx.y / static_cast<float>(sprite.rect.h)));
    CacheEntry* e = Lookup(*sprite.image, needed);
    if (!e || !e->texture) return;
    const Rect& r = sprite.rect;
    const float s = e->scale;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Picture;
    c.texture = e->texture;
    c.textureId = e->texture->Id();
    c.src.x = static_cast<int>(std::lround(static_cast<float>(r.x) * s));
    c.src.y = static_cast<int>(std::lround(static_cast<float>(r.y) * s));
    c.src.w = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.x + r.w) * s)) - c.src.x);
    c.src.h = std::max(1, static_cast<int>(std::lround(static_cast<float>(r.y + r.h) * s)) - c.src.y);
    const float px = flipX ? 1 - sprite.pivot.x : sprite.pivot.x;
    const float py = flipY ? 1 - sprite.pivot.y : sprite.pivot.y;
    c.dst = {centerPx.x - px * sizePx.x, centerPx.y - py * sizePx.y, sizePx.x, sizePx.y};
    c.center = {px * sizePx.x, py * sizePx.y};
    c.rotationDeg = rotationDeg;
    c.flipX = flipX;
    c.flipY = flipY;
    c.rgba = Bytes(tint);
    Record(std::move(c));
}

void Renderer::FillRect(const RectF& rect, Color color) {
    if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.dst = rect;
    c.rgba = Bytes(color);
    Record(std::move(c));
}

void Renderer::DrawTexture(const TexturePtr& texture, const RectF& dst, Color tint, float rotationDeg) {
    if (!texture || !texture->Native() || tint.a <= 0 || dst.w <= 0 || dst.h <= 0) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Picture;
    c.texture = texture;
    c.textureId = texture->Id();
    c.src = {0, 0, texture->Width(), texture->Height()};
    c.dst = dst;
    c.center = {dst.w / 2, dst.h / 2};
    c.rotationDeg = rotationDeg;
    c.rgba = Bytes(tint);
    Record(std::move(c));
}

void* Renderer::ScaledOnTheSide(const DrawCommand& command, int w, int h) {
    // The software renderer scales an unblended copy with SDL's linear
    // stretch; done here from the picture's own pixels into a texture whose
    // pixels stay reachable, the copy needs no second copy read back to be
    // blended tinted (a glow's pulse keeps 15 sizes).
    const uint32_t* pixels = software_ ? PixelsOf(*command.texture, false) : nullptr;
    if (!pixels) return nullptr;
    const Texture& picture = *command.texture;
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), picture.Width(), picture.Height(), 32,
                                           picture.SoftwarePitch() * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* copy =
        from ? SDL_CreateTexture(R(renderer_), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h) : nullptr;
    void* at = nullptr;
    int pitch = 0;
    bool ok = copy && SDL_LockTexture(copy, nullptr, &at, &pitch) == 0;
    if (ok) {
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(at, w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
        const SDL_Rect s{command.src.x, command.src.y, command.src.w, command.src.h};
        ok = to && SDL_SoftStretchLinear(from, &s, to, nullptr) == 0;
        SDL_FreeSurface(to);
        SDL_UnlockTexture(copy);
    }
    SDL_FreeSurface(from);
    if (!ok && copy) {
        SDL_DestroyTexture(copy);
        copy = nullptr;
    }
    return copy;
}

Texture* Renderer::SizedCopy(const DrawCommand& command, int w, int h) {
    const SizedKey key{command.textureId, command.src.x, command.src.y, command.src.w, command.src.h, w, h};
    auto it = sized_.find(key);
    if (it != sized_.end()) {
        it->second.listed = frame_;
        return it->second.copy.get();
    }
    auto keep = [&](SDL_Texture* made) {
        SetupTexture(made);
        SizedEntry entry;
        entry.copy = std::make_shared<Texture>(made, w, h, alive_);
        entry.copy->SetOpaque(command.texture->Opaque());
        entry.listed = frame_;
        sizedMade_ = true;
        return sized_.emplace(key, std::move(entry)).first->second.copy.get();
    };
    if (auto* made = static_cast<SDL_Texture*>(ScaledOnTheSide(command, w, h))) return keep(made);
    SDL_Renderer* ren = R(renderer_);
    SDL_Texture* copy = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    // Scaled once exactly as a scaled draw would scale it; tint and blending
    // come when the copy is drawn.
    SDL_Texture* src = T(*command.texture);
    SDL_Texture* before = SDL_GetRenderTarget(ren);
    SDL_SetRenderTarget(ren, copy);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    const SDL_Rect s{command.src.x, command.src.y, command.src.w, command.src.h};
    SDL_RenderCopy(ren, src, &s, nullptr);
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(ren, before);
    return keep(copy);
}

const uint32_t* Renderer::PixelsOf(Texture& picture, bool orCopy) {
    if (picture.SoftwarePixels()) return picture.SoftwarePixels();
    SDL_Texture* tex = T(picture);
    int access = 0;
    if (SDL_QueryTexture(tex, nullptr, &access, nullptr, nullptr) == 0 && access == SDL_TEXTUREACCESS_STREAMING) {
        // The software renderer hands out its own surface's pixels, which stay
        // where they are while the texture lives: no copy.
        void* at = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(tex, nullptr, &at, &pitch) != 0) return nullptr;
        SDL_UnlockTexture(tex);
        picture.SetSoftwarePixelView(static_cast<const uint32_t*>(at), pitch / 4);
        return picture.SoftwarePixels();
    }
    // A second copy of a large picture (a backdrop faded whole) would cost
    // more memory than its blend saves time: SDL draws those.
    constexpr long long kMostPixels = 512 * 512;
    const int w = picture.Width(), h = picture.Height();
    if (!orCopy || (long long)w * h > kMostPixels) return nullptr;
    // Copied unblended into a frame of its own and read from there.
    SDL_Renderer* ren = R(renderer_);
    SDL_Texture* frame = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frame) return nullptr;
    SDL_Texture* before = SDL_GetRenderTarget(ren);
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    SDL_SetRenderTarget(ren, frame);
    SDL_RenderSetClipRect(ren, nullptr);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const bool ok = SDL_RenderCopy(ren, tex, nullptr, nullptr) == 0 &&
                    SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(ren, before);
    SDL_DestroyTexture(frame);
    if (!ok) return nullptr;
    picture.SetSoftwarePixels(std::move(pixels));
    return picture.SoftwarePixels();
}

bool Renderer::BlendTintedPicture(const DrawCommand& command, Texture& picture, const Rect& from, const PixelRect& to,
                                  const PixelRect& cut) {
    auto* target = static_cast<SDL_Surface*>(TargetSurface());
    if (!target || target->format->BytesPerPixel != 4) return false;
    const Uint32 format = target->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return false;
    const PixelRect inside = cut.Intersect(to).Intersect({0, 0, target->w, target->h});
    if (inside.Empty()) return true;
    // Untinted, SDL blends it as fast as a copy read back would pay back.
    const bool untinted = command.rgba == std::array<uint8_t, 4>{255, 255, 255, 255};
    if (untinted && !kStraightBlendIsSdls) return false;
    const uint32_t* pixels = PixelsOf(picture, !untinted);
    if (!pixels) return false;
    // The clip of the cut lies on the renderer's queue: what it holds goes first.
    SDL_RenderFlush(R(renderer_));
    const int pitch = picture.SoftwarePitch();
    const uint32_t* src = pixels + size_t(from.y + inside.y - to.y) * size_t(pitch) + size_t(from.x + inside.x - to.x);
    auto* dst =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + inside.y * target->pitch) + inside.x;
    if (untinted) BlendStraight(src, pitch, dst, target->pitch / 4, inside.w, inside.h);
    else
        BlendTinted(src, pitch, dst, target->pitch / 4, inside.w, inside.h, command.rgba,
                    format == SDL_PIXELFORMAT_ARGB8888);
    return true;
}

void Renderer::ForgetUnlistedCopies() {
    // A picture that breathes (scaled up and down in a loop) comes back to
    // the same few sizes: copies not needed this frame stay for a while,
    // within a budget that holds a glow's whole pulse (15 sizes of about
    // 127x127, 1 MB), so each size is scaled once and not once per loop.
    constexpr size_t kSpareBytes = 1280 * 1024;
    constexpr uint64_t kSpareFrames = 120;
    std::vector<std::pair<uint64_t, std::map<SizedKey, SizedEntry>::iterator>> spare;
    for (auto it = sized_.begin(); it != sized_.end();) {
        if (it->second.listed + kSpareFrames < frame_) it = sized_.erase(it);
        else {
            if (it->second.listed < frame_) spare.emplace_back(it->second.listed, it);
            ++it;
        }
    }
    std::sort(spare.begin(), spare.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t bytes = 0;
    for (auto& [listed, it] : spare) {
        bytes += it->second.copy->Bytes();
        if (bytes > kSpareBytes) sized_.erase(it);
    }
}

bool Renderer::CoveredByFirstPicture(const PixelRect& area) const {
    if (!software_) return false;
    for (const DrawCommand& c : current_.commands) {
        if (!c.bounds.Overlaps(area)) continue;
        if (c.kind != DrawCommand::Kind::Picture || c.Turned() || c.clipped || !c.texture->Opaque() ||
            c.rgba != std::array<uint8_t, 4>{255, 255, 255, 255})
            return false;
        const SDL_Rect d = SoftwarePixels(c.dst);
        return PixelRect{d.x, d.y, d.w, d.h}.Contains(area);
    }
    return false;
}

void Renderer::Issue(const DrawCommand& c, const PixelRect& area) {
    const PixelRect cut = c.clipped ? area.Intersect(c.clip) : area;
    if (cut.Empty()) return;
    SDL_Renderer* ren = R(renderer_);
    const SDL_Rect clip{cut.x, cut.y, cut.w, cut.h};
    SDL_RenderSetClipRect(ren, &clip);
    if (c.kind == DrawCommand::Kind::Fill) {
        SDL_SetRenderDrawColor(ren, c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3]);
        const SDL_FRect r{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
        SDL_RenderFillRectF(ren, &r);
        return;
    }
    SDL_Texture* tex = T(*c.texture);
    const SDL_Rect src{c.src.x, c.src.y, c.src.w, c.src.h};
    const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
    if (c.Turned()) {
        SDL_SetTextureColorMod(tex, c.rgba[0], c.rgba[1], c.rgba[2]);
        SDL_SetTextureAlphaMod(tex, c.rgba[3]);
        const SDL_FPoint center{c.center.x, c.center.y};
        const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(ren, tex, &src, &dst, -c.rotationDeg, &center, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    if (software_) {
        // A scaled draw cut to an area samples differently from the same draw
        // whole; a plain copy of a copy scaled once does not.
        const SDL_Rect d = SoftwarePixels(c.dst);
        if (d.w <= 0 || d.h <= 0) return;
        if (c.texture->Uniform() && !(c.texture->Opaque() && c.rgba == std::array<uint8_t, 4>{255, 255, 255, 255}) &&
            BlendUniform(c, cut.Intersect({d.x, d.y, d.w, d.h})))
            return;
        SDL_Texture* drawn = tex;
        Texture* picture = c.texture.get();
        const SDL_Rect* from = &src;
        SDL_Rect tile = d;
        if (d.w != c.src.w || d.h != c.src.h) {
            tile = Tile(c, d);
            if (Texture* sized = SizedCopy(c, tile.w, tile.h)) {
                drawn = T(*sized);
                picture = sized;
                from = nullptr;
            } else {
                tile = d;
                picture = nullptr;  // scaled by SDL as it draws
            }
        }
        // An opaque picture drawn untinted covers what is under it: copying
        // gives the same pixels as blending, several times faster.
        const bool copy = c.texture->Opaque() && c.rgba == std::array<uint8_t, 4>{255, 255, 255, 255};
        if (!copy && picture && tile.w == d.w && tile.h == d.h &&
            BlendTintedPicture(c, *picture, from ? c.src : Rect{0, 0, d.w, d.h}, {d.x, d.y, d.w, d.h}, cut))
            return;
        SDL_SetTextureColorMod(drawn, c.rgba[0], c.rgba[1], c.rgba[2]);
        SDL_SetTextureAlphaMod(drawn, c.rgba[3]);
        if (copy) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_NONE);
        if (tile.w == d.w && tile.h == d.h) {
            SDL_RenderCopy(ren, drawn, from, &d);
        } else {
            // A uniform picture: its tile laid over the part of it in the cut.
            const PixelRect inside = cut.Intersect({d.x, d.y, d.w, d.h});
            for (int ty = d.y + (inside.y - d.y) / tile.h * tile.h; ty < inside.y + inside.h; ty += tile.h)
                for (int tx = d.x + (inside.x - d.x) / tile.w * tile.w; tx < inside.x + inside.w; tx += tile.w) {
                    const SDL_Rect part{tx, ty, std::min(tile.w, d.x + d.w - tx), std::min(tile.h, d.y + d.h - ty)};
                    const SDL_Rect part_src{0, 0, part.w, part.h};
                    SDL_RenderCopy(ren, drawn, &part_src, &part);
                }
        }
        if (copy) SDL_SetTextureBlendMode(drawn, SDL_BLENDMODE_BLEND);
        return;
    }
    SDL_SetTextureColorMod(tex, c.rgba[0], c.rgba[1], c.rgba[2]);
    SDL_SetTextureAlphaMod(tex, c.rgba[3]);
    SDL_RenderCopyF(ren, tex, &src, &dst);
}

void Renderer::SetClip(std::optional<RectF> clip) {
    if (!clip) {
        clip_.reset();
        return;
    }
    const int x0 = static_cast<int>(std::floor(clip->x)), y0 = static_cast<int>(std::floor(clip->y));
    const int x1 = static_cast<int>(std::ceil(clip->x + clip->w)), y1 = static_cast<int>(std::ceil(clip->y + clip->h));
    clip_ = PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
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
    else
        SetClip(clips_.back());
}

}  // namespace Engine
