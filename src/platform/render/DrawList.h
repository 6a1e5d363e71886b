#pragma once
// What one frame draws, as a list of commands in drawing order, and which
// parts of the output differ between two frames' lists. The renderer records
// a frame's list, compares it with the last one and redraws only the changed
// rectangles (or nothing). The scene's draw pass keeps its list instead and
// replaces only the commands of what changed (see Drawn.h).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Texture.h"

namespace Engine {

// A rectangle of whole output pixels, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    constexpr bool Empty() const { return w <= 0 || h <= 0; }
    constexpr bool operator==(const PixelRect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    constexpr long long Area() const { return Empty() ? 0 : (long long)w * h; }
    bool Overlaps(const PixelRect& o) const;
    bool Contains(const PixelRect& o) const;
    PixelRect Intersect(const PixelRect& o) const;
    PixelRect Union(const PixelRect& o) const;
};

struct DrawCommand {
    enum class Kind : uint8_t { Picture, Fill };
    Kind kind = Kind::Fill;
    TexturePtr texture;      // pictures only
    uint64_t textureId = 0;  // compared instead of the pointer
    Rect src;                // pixels of the texture
    RectF dst;               // output pixels before turning
    Vec2 center;             // turning centre within dst
    float rotationDeg = 0;   // counter-clockwise on screen
    bool flipX = false, flipY = false;
    std::array<uint8_t, 4> rgba{255, 255, 255, 255};  // tint or fill colour
    bool clipped = false;
    PixelRect clip;     // scroll views
    PixelRect bounds;   // every pixel the command can touch
    uint64_t look = 0;  // hash of what SameAs compares (set with the bounds)

    // Turned or mirrored pictures are drawn through an intermediate copy on
    // the software renderer, which a cut would sample differently: such a
    // command is redrawn whole or not at all.
    bool Turned() const { return kind == Kind::Picture && (rotationDeg != 0 || flipX || flipY); }
    // Same look (bounds and the texture pointer follow from the rest).
    bool SameAs(const DrawCommand& o) const;
    // Works out bounds from dst, the turn and the clip, within the output.
    void ComputeBounds(const PixelRect& output);
};

class DrawList {
public:
    std::array<uint8_t, 4> clear{0, 0, 0, 255};
    std::vector<DrawCommand> commands;

    // Disjoint rectangles of the output that may differ between the frames
    // drawn from `before` and `after`; empty when they draw the same. Turned
    // commands touched by a rectangle are taken in whole when `wholeTurned`.
    // Many or large changes come back as the whole output.
    // When `changed` is given it gets one flag per command of `after`: set
    // for a command that is new or differs from its counterpart in `before`;
    // a clear command has the same neighbours below it in both frames.
    static std::vector<PixelRect> Changes(const DrawList& before, const DrawList& after, const PixelRect& output,
                                          bool wholeTurned, std::vector<uint8_t>* changed = nullptr);
    // The changed rectangles as drawn: cut to the output, merged, grown over
    // turned commands when `wholeTurned`; many or large ones come back as the
    // whole output.
    static std::vector<PixelRect> Settle(std::vector<PixelRect> rects, const std::vector<DrawCommand>& commands,
                                         const PixelRect& output, bool wholeTurned);
    // Grows each rectangle over the turned commands it cuts, until none is cut.
    static void GrowOverTurned(std::vector<PixelRect>& rects, const std::vector<DrawCommand>& commands);
    // Merges overlapping rectangles until none overlap.
    static void MergeOverlaps(std::vector<PixelRect>& rects);
};

}  // namespace Engine
