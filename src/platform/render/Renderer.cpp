#include "platform/render/Renderer.h"

#include "platform/render/RendererSdl.h"

#include "platform/MediaLibraries.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page may make the canvas's context itself, one that keeps its pixels
// after they are shown: then there is nothing to keep a frame in but the canvas.
// clang-format off
EM_JS(int, ws_canvas_keeps_pixels, (), {
    const gl = Module.canvasKeepsPixels && Module.canvas && Module.canvas.getContext('webgl');
    return gl && gl.getContextAttributes().preserveDrawingBuffer ? 1 : 0;
});
// clang-format on
#endif

namespace Engine {

std::string& RendererSdl::LastError() {
    static std::string error;
    return error;
}

using namespace RendererSdl;

std::string Renderer::LastError() { return RendererSdl::LastError(); }

Renderer::Renderer() : alive_(std::make_shared<int>(0)) {
    static uint64_t nextId = 0;
    id_ = ++nextId;
}

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int width, int height, bool fullscreen,
                                                   bool resizable, bool vsync) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        LastError() = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    r->ownsVideo_ = true;
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (resizable) flags |= SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
    // A page draws at the device's pixel ratio (the page caps it), not in CSS pixels.
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!win) {
        LastError() = SDL_GetError();
        return nullptr;
    }
    r->window_ = win;
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* ren = SDL_CreateRenderer(win, -1, rflags);
    if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (!ren) {
        LastError() = SDL_GetError();
        return nullptr;
    }
    r->renderer_ = ren;
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    r->software_ = r->DriverName() == "software";
#ifdef __EMSCRIPTEN__
    r->windowKeeps_ = !r->software_ && ws_canvas_keeps_pixels();
#endif
    r->lastSize_ = r->OutputSize();
    r->frameSize_ = r->lastSize_;
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateHeadless(int width, int height) {
    if (width <= 0 || height <= 0) {
        LastError() = "headless size must be positive";
        return nullptr;
    }
    std::unique_ptr<Renderer> r(new Renderer());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        LastError() = SDL_GetError();
        return nullptr;
    }
    r->surface_ = s;
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(s);
    if (!ren) {
        LastError() = SDL_GetError();
        return nullptr;
    }
    r->renderer_ = ren;
    SDL_SetRenderDrawBlendMode(ren, SDL_BLENDMODE_BLEND);
    r->software_ = true;
    r->lastSize_ = r->OutputSize();
    r->frameSize_ = r->lastSize_;
    return r;
}

Renderer::~Renderer() {
    // Textures go before their renderer.
    current_.commands.clear();
    previous_.commands.clear();
    staging_.clear();
    sized_.clear();
    cache_.clear();
    if (target_) SDL_DestroyTexture(static_cast<SDL_Texture*>(target_));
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
    if (!renderer_) return s;
    if (target_) {
#ifdef __EMSCRIPTEN__
        // A WebGL canvas is as large as the window's pixels. Switching the
        // target to ask SDL would check the framebuffer when switching back:
        // a wait for the browser's GPU process, several times a frame.
        SDL_GetWindowSizeInPixels(static_cast<SDL_Window*>(window_), &s.w, &s.h);
        if (s.w > 0 && s.h > 0) return s;
#endif
        // With the kept frame as the target SDL reports the target's size, not the window's.
        SDL_SetRenderTarget(R(renderer_), nullptr);
        SDL_GetRendererOutputSize(R(renderer_), &s.w, &s.h);
        if (targetBound_) SDL_SetRenderTarget(R(renderer_), static_cast<SDL_Texture*>(target_));
        return s;
    }
    SDL_GetRendererOutputSize(R(renderer_), &s.w, &s.h);
    return s;
}

bool Renderer::PollResize() {
    PixelSize now = OutputSize();
    if (now == lastSize_) return false;
    lastSize_ = now;
    invalid_ = true;
    return true;
}

std::string Renderer::DriverName() const {
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(R(renderer_), &info) == 0 && info.name) return info.name;
    return {};
}

float Renderer::PixelsPerPoint() const {
    if (!window_) return 1;
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    // The size kept at the frame's start: asking SDL now would switch the render target.
    return w > 0 && frameSize_.w > w ? float(frameSize_.w) / float(w) : 1;
}

int Renderer::RefreshRate() const {
    if (!window_) return 0;
    const int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Renderer::BeginFrame(Color clear) {
    ++frame_;
    clips_.clear();
    clip_.reset();
    recorded_ = compared_ = 0;
    if (keeping_) {
        // The kept list is the last drawn, unless its edits were never drawn.
        keeping_ = false;
        if (!flushed_) invalid_ = true;
        previous_ = std::move(current_);
        sizedUsers_.clear();
    }
    keptToken_ = NewCacheStamp();
    // A frame begun but never flushed was never drawn: the next one is
    // compared with the last frame that was.
    current_.commands.clear();
    current_.clear = {ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a)};
    frameSize_ = OutputSize();
    flushed_ = false;
}

bool Renderer::BeginKeptFrame(Color clear, uint64_t& token) {
    ++frame_;
    clips_.clear();
    clip_.reset();
    recorded_ = compared_ = 0;
    frameSize_ = OutputSize();
    if (!keeping_) {
        // From the last drawn list (a frame begun from scratch and not drawn is dropped).
        keeping_ = true;
        current_ = std::move(previous_);
        previous_.commands.clear();
        sizedUsers_.clear();
        for (const DrawCommand& c : current_.commands) CountSizedUser(c, 1);
        keptToken_ = NewCacheStamp();
        flushed_ = true;
    }
    if (flushed_) {
        // Edits of a frame begun and not drawn add up with this one's.
        changed_.assign(current_.commands.size(), 0);
        keptRects_.clear();
        gone_.clear();
    }
    flushed_ = false;
    const std::array<uint8_t, 4> rgba{ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a)};
    if (rgba != current_.clear) {
        current_.clear = rgba;
        keptWhole_ = true;
    }
    if (token == keptToken_) return true;
    token = keptToken_;
    return false;
}

void Renderer::CountSizedUser(const DrawCommand& command, int delta) {
    const auto key = SizedKeyOf(command);
    if (!key) return;
    auto it = sizedUsers_.emplace(*key, 0).first;
    it->second += delta;
    if (it->second <= 0) sizedUsers_.erase(it);
}

void Renderer::BeginReplace(size_t first, size_t count) {
    auto& list = current_.commands;
    first = std::min(first, list.size());
    replaceFirst_ = first;
    replaceCount_ = std::min(count, list.size() - first);
    staging_.clear();
    replacing_ = true;
}

size_t Renderer::EndReplace() {
    replacing_ = false;
    auto& list = current_.commands;
    const size_t first = replaceFirst_, count = replaceCount_, n = staging_.size();
    const auto at = static_cast<std::ptrdiff_t>(first);
    if (n == count) {
        // Pair by pair: an unchanged command stays as it was.
        for (size_t i = 0; i < n; ++i) {
            ++compared_;
            DrawCommand& old = list[first + i];
            if (old.SameAs(staging_[i])) continue;
            keptRects_.push_back(old.bounds);
            keptRects_.push_back(staging_[i].bounds);
            gone_.push_back({first + i, old.bounds});
            changed_[first + i] = 1;
            CountSizedUser(old, -1);
            CountSizedUser(staging_[i], 1);
            old = std::move(staging_[i]);
        }
    } else {
        // The commands from here on lie over the old ones.
        for (Gone& g : gone_)
            if (g.at > first) g.at = g.at >= first + count ? g.at + n - count : first;
        for (size_t i = first; i < first + count; ++i) {
            keptRects_.push_back(list[i].bounds);
            gone_.push_back({first, list[i].bounds});
            CountSizedUser(list[i], -1);
        }
        for (const DrawCommand& c : staging_) {
            keptRects_.push_back(c.bounds);
            CountSizedUser(c, 1);
        }
        list.erase(list.begin() + at, list.begin() + at + static_cast<std::ptrdiff_t>(count));
        list.insert(list.begin() + at, std::make_move_iterator(staging_.begin()),
                    std::make_move_iterator(staging_.end()));
        changed_.erase(changed_.begin() + at, changed_.begin() + at + static_cast<std::ptrdiff_t>(count));
        changed_.insert(changed_.begin() + at, n, 1);
    }
    staging_.clear();
    return n;
}

bool Renderer::EnsureTarget() {
    // The software renderer draws into a surface that keeps its pixels, and so may a canvas.
    if (software_ || windowKeeps_) return true;
    const PixelSize out = frameSize_;
    if (target_ && targetSize_ == out) return true;
    if (targetFailed_) return false;
    if (target_) SDL_DestroyTexture(static_cast<SDL_Texture*>(target_));
    target_ = nullptr;
    invalid_ = true;
    if (out.w <= 0 || out.h <= 0) return false;
    SDL_RendererInfo info;
    SDL_Texture* t = nullptr;
    if (SDL_GetRendererInfo(R(renderer_), &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE))
        t = SDL_CreateTexture(R(renderer_), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out.w, out.h);
    if (!t || SDL_SetRenderTarget(R(renderer_), t) != 0) {
        // Without a kept frame every changed frame is drawn whole.
        if (t) SDL_DestroyTexture(t);
        targetFailed_ = true;
        return false;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    target_ = t;
    targetSize_ = out;
    targetBound_ = true;
    return true;
}

void Renderer::BindTarget() {
    if (!target_ || targetBound_) return;
    SDL_SetRenderTarget(R(renderer_), static_cast<SDL_Texture*>(target_));
    targetBound_ = true;
}

void Renderer::FillArea(const PixelRect& area, const std::array<uint8_t, 4>& rgba) {
    const SDL_Rect r{area.x, area.y, area.w, area.h};
    SDL_RenderSetClipRect(R(renderer_), &r);
    SDL_SetRenderDrawBlendMode(R(renderer_), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(R(renderer_), rgba[0], rgba[1], rgba[2], rgba[3]);
    SDL_RenderFillRect(R(renderer_), &r);
    SDL_SetRenderDrawBlendMode(R(renderer_), SDL_BLENDMODE_BLEND);
}

void Renderer::Flush() {
    if (flushed_) return;
    if (keeping_) {
        FlushKept();
        return;
    }
    flushed_ = true;
    const PixelRect out{0, 0, frameSize_.w, frameSize_.h};
    const bool kept = EnsureTarget();
    std::vector<PixelRect> areas;
    const bool whole = invalid_ || !kept || !partial_;
    if (whole) {
        // Nothing kept to build on, or asked to draw whole: any change redraws everything.
        if (invalid_ || !kept || !DrawList::Changes(previous_, current_, out, software_).empty()) areas.push_back(out);
        ForgetUnders();
    } else {
        areas = DrawList::Changes(previous_, current_, out, software_, &changed_);
    }
    invalid_ = false;
    compared_ += int(std::min(previous_.commands.size(), current_.commands.size()));
    if (!whole && current_.commands.size() == previous_.commands.size()) {
        gone_.clear();
        for (size_t j = 0; j < current_.commands.size(); ++j)
            if (changed_[j]) gone_.push_back({j, previous_.commands[j].bounds});
    }
    DrawAreas(areas, whole);
    std::swap(previous_, current_);
    current_.commands.clear();
}

void Renderer::FlushKept() {
    flushed_ = true;
    const PixelRect out{0, 0, frameSize_.w, frameSize_.h};
    const bool kept = EnsureTarget();
    const bool whole = invalid_ || !kept || !partial_ || keptWhole_;
    std::vector<PixelRect> areas;
    if (whole) {
        if (invalid_ || !kept || keptWhole_ || !keptRects_.empty()) areas.push_back(out);
        ForgetUnders();
    } else {
        areas = DrawList::Settle(std::move(keptRects_), current_.commands, out, software_);
    }
    invalid_ = false;
    keptWhole_ = false;
    DrawAreas(areas, whole);
    keptRects_.clear();
    gone_.clear();
    std::fill(changed_.begin(), changed_.end(), 0);
}

void Renderer::DrawAreas(const std::vector<PixelRect>& areas, bool whole) {
    const PixelRect out{0, 0, frameSize_.w, frameSize_.h};
    // Bound again only for a frame that draws: binding a texture checks its framebuffer.
    if (!areas.empty()) BindTarget();
    redrawnPixels_ = 0;
    undersUsed_ = 0;
    for (const PixelRect& area : areas) {
        if (whole || area == out) DrawAreaWhole(area, 0, current_.commands.size());
        else
            RedrawArea(area, Uncovered(area), changed_);
    }
    SDL_RenderSetClipRect(R(renderer_), nullptr);
    if (!areas.empty()) drewSincePresent_ = true;
    // Copies still in use are kept whatever their age; a picture drawn
    // through one stamps it as it draws. Looking the whole cache over every
    // frame would cost more than a frame of the menu's animation draws, so
    // it is done when a copy was made, or every kSizedSweepFrames.
    constexpr uint64_t kSizedSweepFrames = 30;
    if (sizedMade_ || frame_ >= sizedSweepAt_) {
        if (keeping_)
            for (auto& [key, entry] : sized_)
                if (sizedUsers_.count(key)) entry.listed = frame_;
        ForgetUnlistedCopies();
        sizedMade_ = false;
        sizedSweepAt_ = frame_ + kSizedSweepFrames;
    }
    // Under-copies not drawn from for a second go.
    unders_.erase(
        std::remove_if(unders_.begin(), unders_.end(), [this](const Under& u) { return frame_ - u.used > 60; }),
        unders_.end());
}

std::vector<PixelRect> Renderer::Uncovered(const PixelRect& area) const {
    std::vector<PixelRect> parts{area};
    const auto& now = current_.commands;
    // Commands pair up one to one only when the frames have as many (a kept
    // list knows where the replaced ones were).
    if (!software_ || !TargetSurface() || (!keeping_ && now.size() != previous_.commands.size())) return parts;
    size_t top = now.size();
    for (size_t i = 0; i < now.size(); ++i)
        if (changed_[i] && now[i].bounds.Overlaps(area)) top = i;
    if (top == now.size()) return parts;
    const std::array<uint8_t, 4> white{255, 255, 255, 255};
    for (size_t i = top + 1; i < now.size(); ++i) {
        const DrawCommand& c = now[i];
        if (changed_[i] || c.kind != DrawCommand::Kind::Picture || c.Turned() || c.rgba != white || !c.texture)
            continue;
        const auto& k = c.texture->OpaqueCore();
        if (k[2] <= 0 || int(c.dst.w) != c.src.w || int(c.dst.h) != c.src.h) continue;
        const PixelRect inPicture = PixelRect{k[0], k[1], k[2], k[3]}.Intersect({c.src.x, c.src.y, c.src.w, c.src.h});
        PixelRect core{int(c.dst.x) + inPicture.x - c.src.x, int(c.dst.y) + inPicture.y - c.src.y, inPicture.w,
                       inPicture.h};
        core = core.Intersect(c.bounds);
        // What changed over it, or moved away from over it, still shows there.
        for (size_t j = i + 1; j < now.size() && !core.Empty(); ++j)
            if (changed_[j] && now[j].bounds.Overlaps(core)) core = {};
        for (const Gone& g : gone_)
            if (g.at > i && g.bounds.Overlaps(core)) core = {};
        if (core.Empty()) continue;
        // Under an unchanged opaque picture with nothing changed over it the
        // pixels stay as they are: only the parts around it are drawn.
        std::vector<PixelRect> around;
        for (const PixelRect& p : parts) {
            const PixelRect in = p.Intersect(core);
            if (in.Empty()) {
                around.push_back(p);
                continue;
            }
            const PixelRect pieces[] = {{p.x, p.y, p.w, in.y - p.y},
                                        {p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h},
                                        {p.x, in.y, in.x - p.x, in.h},
                                        {in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h}};
            for (const PixelRect& q : pieces)
                if (!q.Empty()) around.push_back(q);
        }
        parts.swap(around);
    }
    return parts;
}

void Renderer::DrawAreaWhole(const PixelRect& area, size_t from, size_t to) {
    if (from == 0) {
        redrawnPixels_ += area.Area();
        presentAreas_.push_back(area);
        if (!CoveredByFirstPicture(area)) FillArea(area, current_.clear);
    }
    for (size_t i = from; i < to; ++i) {
        const DrawCommand& c = current_.commands[i];
        if (c.bounds.Overlaps(area)) Issue(c, area);
    }
}

bool Renderer::EndFrame() {
    Flush();
    if (!window_) {
        SDL_RenderFlush(R(renderer_));
        drewSincePresent_ = false;
        presentAreas_.clear();
        return false;
    }
    if (!drewSincePresent_) return false;
    drewSincePresent_ = false;
    std::vector<PixelRect> areas;
    areas.swap(presentAreas_);
    if (software_) {
        // Hand the system only the rectangles that changed.
        DrawList::MergeOverlaps(areas);
        long long area = 0;
        for (const PixelRect& a : areas) area += a.Area();
        if (area * 2 < (long long)frameSize_.w * frameSize_.h) {
            std::vector<SDL_Rect> rects;
            for (const PixelRect& a : areas) rects.push_back({a.x, a.y, a.w, a.h});
            SDL_RenderFlush(R(renderer_));
            auto* win = static_cast<SDL_Window*>(window_);
            if (SDL_UpdateWindowSurfaceRects(win, rects.data(), int(rects.size())) == 0) return true;
        }
        SDL_RenderPresent(R(renderer_));
        return true;
    }
    if (target_) {
        SDL_SetRenderTarget(R(renderer_), nullptr);
        SDL_RenderSetClipRect(R(renderer_), nullptr);
        SDL_RenderCopy(R(renderer_), static_cast<SDL_Texture*>(target_), nullptr, nullptr);
        SDL_RenderPresent(R(renderer_));
        targetBound_ = false;
    } else {
        // Without a kept frame (a GPU without target textures) Flush draws
        // every changed frame whole.
        SDL_RenderPresent(R(renderer_));
    }
    return true;
}

bool Renderer::ReadPixels(PixelBuffer* out) {
    PixelSize s = OutputSize();
    out->width = s.w;
    out->height = s.h;
    out->pixels.assign(static_cast<size_t>(s.w) * static_cast<size_t>(s.h), 0);
    if (s.w <= 0 || s.h <= 0) return false;
    Flush();
    BindTarget();
    SDL_RenderSetClipRect(R(renderer_), nullptr);
    if (SDL_RenderReadPixels(R(renderer_), nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels.data(), s.w * 4) != 0) {
        LastError() = SDL_GetError();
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
        LastError() = SDL_GetError();
        return false;
    }
    std::string why;
    const ImageLibrary* images = Images(&why);
    const bool ok = images && images->SavePNG(s, pngPath.c_str()) == 0;
    if (!ok) LastError() = images ? SDL_GetError() : why;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace Engine
