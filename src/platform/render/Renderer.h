#pragma once
// Draws the frame: a window with an SDL renderer, or an off-screen software
// surface for tests and benchmarks (no display needed). Both take pixels of
// the output, y down; the scene layer maps its two spaces onto them.
//
// Draw calls are recorded into the frame's list; Flush compares it with the
// last frame's and draws only the rectangles that changed, over the pixels
// kept from before (the window surface on the software renderer, a target
// texture on a GPU). A frame that looks like the last is neither drawn nor
// presented. The result is the same, pixel for pixel, as drawing everything.
// Kept frames (the scene's draw pass) go further: the list stays from frame
// to frame and only the pieces that changed are recorded again and compared.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

namespace Engine {

struct PixelSize {
    int w = 0, h = 0;
    constexpr bool operator==(const PixelSize& o) const { return w == o.w && h == o.h; }
};

// Straight (not premultiplied) ARGB8888 pixels, row after row.
struct PixelBuffer {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

class Renderer {
public:
    // A window with an accelerated renderer when there is one, else software.
    // SDL_RENDER_DRIVER picks the driver. Returns null (with the reason in
    // LastError()) when no window can be made.
    static std::unique_ptr<Renderer> CreateWindowed(const std::string& title, int width, int height, bool fullscreen,
                                                    bool resizable, bool vsync = true);
    // Software rendering into a surface; works with SDL_VIDEODRIVER=dummy.
    static std::unique_ptr<Renderer> CreateHeadless(int width, int height);
    static std::string LastError();

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool IsHeadless() const { return window_ == nullptr; }
    PixelSize OutputSize() const;
    // Drawn pixels per window point: above 1 where the window is high-density
    // (a page drawn at the device's pixel ratio). Mouse positions come in points.
    float PixelsPerPoint() const;
    // True once after the output size changed (window resized or rotated).
    bool PollResize();
    std::string DriverName() const;
    // The refresh rate of the window's display in Hz; 0 when unknown or headless.
    int RefreshRate() const;

    // Starts recording a frame cleared to the colour.
    void BeginFrame(Color clear);
    // Kept frames: the list drawn last stays, and the caller records again
    // only what changed, each piece in place of the commands it had there
    // (BeginReplace ... EndReplace), so a still frame records and compares
    // nothing. False when the kept list is not the one the caller built
    // (`token` differs: none yet, or a frame was recorded from scratch
    // since); the caller then records it all, Replace(0, DrawCount()).
    bool BeginKeptFrame(Color clear, uint64_t& token);
    // What is recorded until EndReplace takes the place of `count` commands
    // of the kept list from `first`; EndReplace says how many were recorded.
    void BeginReplace(size_t first, size_t count);
    size_t EndReplace();
    // Commands recorded so far within the current BeginReplace.
    size_t ReplaceRecorded() const { return staging_.size(); }
    // Commands recorded, and commands compared with their look in the last
    // frame, since the frame began.
    int RecordedCount() const { return recorded_; }
    int ComparedCount() const { return compared_; }
    // Counts the pictures the cache gave back at another size than before
    // (kept commands of the old size are recorded again) and the draws
    // skipped because a picture was still loading (drawn when it is here).
    uint64_t PictureGeneration() const { return pictureGeneration_; }
    uint64_t PicturesWaited() const { return picturesWaited_; }
    // Draws what changed since the last drawn frame (ReadPixels and EndFrame call it).
    void Flush();
    // Flushes and presents a window when anything was drawn or the window
    // needs it; headless keeps the surface. True when a window was presented.
    bool EndFrame();
    // The next frame is drawn whole and presented (window shown, exposed, resized).
    void Invalidate() { invalid_ = true; }
    // Under-copies kept and how many areas the last Flush drew from one.
    size_t UnderCopyCount() const { return unders_.size(); }
    int UnderCopiesUsed() const { return undersUsed_; }
    uint64_t FrameIndex() const { return frame_; }
    // Pictures and fills recorded since BeginFrame.
    int DrawCount() const { return int(current_.commands.size()); }
    // Output pixels the last Flush redrew (0 when the frame looked the same).
    long long RedrawnPixels() const { return redrawnPixels_; }
    // The list the last Flush drew.
    const DrawList& LastDrawn() const { return keeping_ ? current_ : previous_; }
    // Off: every changed frame is drawn whole (to compare against).
    void SetPartialRedraw(bool on) { partial_ = on; }

    // The current frame as PNG. Windows: call before EndFrame.
    bool SaveScreenshot(const std::string& pngPath);
    bool ReadPixels(PixelBuffer* out);

    // The sprite's pivot lands on centerPx; sizePx is the drawn size of the
    // sprite's rectangle (negative mirrors). rotationDeg turns counter-
    // clockwise as seen on screen, about the pivot.
    void DrawSprite(const Sprite& sprite, Vec2 centerPx, Vec2 sizePx, float rotationDeg, Color tint, bool flipX = false,
                    bool flipY = false);
    void FillRect(const RectF& rect, Color color);
    // Draws the whole texture into dst; rotation about dst's centre.
    void DrawTexture(const TexturePtr& texture, const RectF& dst, Color tint, float rotationDeg = 0);
    // Later draws are cut to the rectangle (scroll views); nullopt lifts it.
    void SetClip(std::optional<RectF> clip);
    // Nested scroll views: each push cuts to its rectangle within the
    // enclosing one; pop restores the enclosing one. BeginFrame empties it.
    void PushClip(const RectF& clip);
    void PopClip();

    // Sized copies of scaled pictures kept for the software renderer.
    size_t SizedCopyCount() const { return sized_.size(); }

    // Uploads straight-alpha pixels (text, generated pictures).
    TexturePtr CreateTexture(const PixelBuffer& pixels);

    // Texture cache of images. Drop what has not been drawn for a while.
    void ReleaseUnused(uint64_t framesUnused = 600);
    void ClearCache();
    size_t CachedTextureBytes() const;
    size_t CachedTextureCount() const { return cache_.size(); }
    // The scale an image is held at (1, 1/2, 1/4, ...), 0 when not loaded.
    float CachedScale(const std::string& file) const;

    void* NativeRenderer() const { return renderer_; }  // SDL_Renderer*
    uint64_t Id() const { return id_; }                 // unique per renderer made in this process

private:
    Renderer();
    struct CacheEntry {
        TexturePtr texture;
        float scale = 1;  // cached pixels per image pixel
        uint64_t lastUsed = 0;
    };
    CacheEntry* Lookup(const Image& image, float neededScale);
    // Unique in the process: a state of some renderer's picture cache.
    static uint64_t NewCacheStamp();
    void Record(DrawCommand&& command);
    // Draws one command, cut to the area.
    void Issue(const DrawCommand& command, const PixelRect& area);
    void BindTarget();
    void FillArea(const PixelRect& area, const std::array<uint8_t, 4>& rgba);
    // The first command drawn in the area is an opaque picture copied over
    // all of it (a backdrop): clearing first would change nothing.
    bool CoveredByFirstPicture(const PixelRect& area) const;
    // The picture scaled to w x h once, so drawing it is a plain copy that a
    // cut does not change (software renderer).
    Texture* SizedCopy(const DrawCommand& command, int w, int h);
    // The same copy scaled from the picture's own pixels (software renderer,
    // pixels reachable); null when it cannot be made so.
    void* ScaledOnTheSide(const DrawCommand& command, int w, int h);
    // A picture drawn unscaled into the cut on the software renderer by the
    // renderer itself (tinted, faded, or with its own alpha): the same bytes
    // as SDL's blitter, but its wholly transparent pixels cost nothing (text,
    // glows, the edges of a window) and eight pixels go at a time.
    bool BlendTintedPicture(const DrawCommand& command, Texture& picture, const Rect& from, const PixelRect& to,
                            const PixelRect& cut);
    // A picture's pixels for BlendTintedPicture: its own where they can be
    // reached, else (`orCopy`) read back once.
    const uint32_t* PixelsOf(Texture& picture, bool orCopy);
    bool EnsureTarget();
    void ForgetUnlistedCopies();
    // Redraws one changed area. On the software renderer, the pixels under
    // the lowest changed command are kept (an under-copy) while it animates:
    // the next frame copies them back and draws only that command and what
    // lies over it, so animating a small element costs its area.
    // Only `parts` of the area need drawing (the rest lies under a cover).
    void RedrawArea(const PixelRect& area, const std::vector<PixelRect>& parts, const std::vector<uint8_t>& changed);
    // The parts of a changed area not hidden under an unchanged opaque
    // picture over every change there (a window's panel over a glow).
    std::vector<PixelRect> Uncovered(const PixelRect& area) const;
    void DrawAreaWhole(const PixelRect& area, size_t from, size_t to);
    // Hash of the clear colour and the commands below `level` that touch the rectangle.
    uint64_t UnderLook(const PixelRect& rect, size_t level) const;
    void* TargetSurface() const;  // SDL_Surface* the software renderer draws into
    void ForgetUnders();
    // A uniform picture blended over an area changes each channel of each
    // pixel by the same table; drawn through it on the software renderer.
    bool BlendUniform(const DrawCommand& command, const PixelRect& inside);

    struct SizedKey {
        uint64_t texture;
        int x, y, w, h, dw, dh;
        bool operator<(const SizedKey& o) const;
    };
    struct SizedEntry {
        TexturePtr copy;
        uint64_t listed = 0;  // last frame a command needed it
    };
    // The scaled copy a command is drawn through on the software renderer, if any.
    std::optional<SizedKey> SizedKeyOf(const DrawCommand& command) const;
    void CountSizedUser(const DrawCommand& command, int delta);
    void FlushKept();
    void DrawAreas(const std::vector<PixelRect>& areas, bool whole);

    void* window_ = nullptr;    // SDL_Window*
    void* renderer_ = nullptr;  // SDL_Renderer*
    void* surface_ = nullptr;   // SDL_Surface* (headless target)
    bool ownsVideo_ = false;
    PixelSize lastSize_;
    PixelSize frameSize_;  // output size when the frame began
    uint64_t frame_ = 0;
    bool software_ = false;   // SDL's software renderer: scaled pictures go through sized copies
    void* target_ = nullptr;  // SDL_Texture* holding the frame on a GPU renderer
    PixelSize targetSize_;
    bool targetFailed_ = false;
    bool targetBound_ = false;  // the kept frame is SDL's render target now (not after a present)
    bool windowKeeps_ = false;  // the window keeps its pixels after a present (a canvas made so)
    DrawList current_, previous_;
    bool flushed_ = true;
    bool invalid_ = true;
    bool partial_ = true;
    bool drewSincePresent_ = false;
    long long redrawnPixels_ = 0;
    int undersUsed_ = 0;
    std::vector<PixelRect> presentAreas_;  // drawn since the last present
    std::map<SizedKey, SizedEntry> sized_;
    bool sizedMade_ = false;     // a sized copy was made since the cache was last looked over
    uint64_t sizedSweepAt_ = 0;  // the frame by which it is looked over again
    struct Under {
        PixelRect rect;
        size_t level = 0;  // commands below this index are in the copy
        uint64_t look = 0;
        std::shared_ptr<void> pixels;  // SDL_Surface*
        uint64_t used = 0;
    };
    std::vector<Under> unders_;
    std::vector<uint8_t> changed_;  // per command of the frame being flushed
    // Kept frames: the list lives in current_; what replaced commands
    // covered before and cover now, and where the old ones were.
    bool keeping_ = false;
    bool keptWhole_ = false;
    uint64_t keptToken_ = 0;
    bool replacing_ = false;
    size_t replaceFirst_ = 0, replaceCount_ = 0;
    std::vector<DrawCommand> staging_;
    std::vector<PixelRect> keptRects_;
    struct Gone {
        size_t at;  // index in the list where it lay (commands from here on lie over it)
        PixelRect bounds;
    };
    std::vector<Gone> gone_;
    std::map<SizedKey, int> sizedUsers_;  // kept commands drawn through each scaled copy
    int recorded_ = 0, compared_ = 0;
    uint64_t pictureGeneration_ = 0, picturesWaited_ = 0;
    struct BlendTable {
        uint32_t pixel, format;
        std::array<uint8_t, 4> rgba;
        std::array<std::array<uint8_t, 256>, 4> bytes;  // per byte of the output pixel
        // The table is one colour plus a share of each byte (SDL's blend of
        // a tinted picture): BlendFlat gives it four pixels at a time.
        bool flat = false;
        uint32_t add = 0, keep = 0;
    };
    std::vector<BlendTable> blendTables_;
    uint64_t id_ = 0;
    std::shared_ptr<void> alive_;  // textures hold it weakly
    std::unordered_map<std::string, CacheEntry> cache_;
    uint64_t cacheStamp_ = NewCacheStamp();
    std::vector<RectF> clips_;
    std::optional<PixelRect> clip_;  // applies to what is recorded next
};

}  // namespace Engine
