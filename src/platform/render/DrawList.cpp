/*
 * Works out which output rectangles have to be redrawn between two lists of drawing commands.
 * Changes skips the equal commands at both ends, gathers the bounds of what is left from both
 * lists and passes them to Settle, which cuts and merges them or falls back to the whole output.
 * The stored bounds are read as they are, so ComputeBounds must have run on the commands after
 * their last change.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool PixelRect::Overlaps(const PixelRect& o) const {
    // Strict comparisons keep rectangles that only share an edge apart: x 0, w 10 beside x 10, w 5
    // fails at 10 < 10.
    return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
}

bool PixelRect::Contains(const PixelRect& o) const {
    return o.Empty() || (!Empty() && o.x >= x && o.y >= y && o.x + o.w <= x + w && o.y + o.h <= y + h);
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::Union(const PixelRect& o) const {
    // An empty rectangle still has a position, which would stretch the result towards it if it
    // went through the min and max below.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool DrawCommand::SameAs(const DrawCommand& o) const {
    // The clip rectangle counts only when clipping is on, so a leftover clip in an unclipped
    // command makes no difference.
    return kind == o.kind && textureId == o.textureId && src == o.src && dst.x == o.dst.x && dst.y == o.dst.y &&
           dst.w == o.dst.w && dst.h == o.dst.h && center == o.center && rotationDeg == o.rotationDeg &&
           flipX == o.flipX && flipY == o.flipY && rgba == o.rgba && clipped == o.clipped &&
           (!clipped || clip == o.clip);
}

void DrawCommand::ComputeBounds(const PixelRect& output) {
    float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (rotationDeg != 0) {
        // Corners turned about the centre; screen y points down, so a
        // counter-clockwise turn on screen is clockwise in these numbers.
        const float a = -rotationDeg * kDeg2Rad, c = std::cos(a), s = std::sin(a);
        const float cx = dst.x + center.x, cy = dst.y + center.y;
        // Starts inside out, so the first corner replaces all four limits.
        x0 = y0 = 1e30f;
        x1 = y1 = -1e30f;
        for (const Vec2 p : {Vec2{dst.x, dst.y}, Vec2{dst.x + dst.w, dst.y}, Vec2{dst.x, dst.y + dst.h},
                             Vec2{dst.x + dst.w, dst.y + dst.h}}) {
            const float dx = p.x - cx, dy = p.y - cy;
            const float rx = cx + dx * c - dy * s, ry = cy + dx * s + dy * c;
            x0 = std::min(x0, rx);
            y0 = std::min(y0, ry);
            x1 = std::max(x1, rx);
            y1 = std::max(y1, ry);
        }
    }
    // A pixel of margin for filtering and rounding.
    const float lim = 1e7f;
    // The clamp comes before the cast because converting a float outside int's range is undefined.
    // With the margin, x from 10.2 to 20.5 becomes 9 to 22.
    const int ix0 = int(std::floor(std::clamp(x0, -lim, lim))) - 1,
              iy0 = int(std::floor(std::clamp(y0, -lim, lim))) - 1;
    const int ix1 = int(std::ceil(std::clamp(x1, -lim, lim))) + 1, iy1 = int(std::ceil(std::clamp(y1, -lim, lim))) + 1;
    bounds = PixelRect{ix0, iy0, ix1 - ix0, iy1 - iy0}.Intersect(output);
    if (clipped) bounds = bounds.Intersect(clip);
    // FNV-1a over the fields SameAs compares.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    // The values are copied into plain arrays so that no padding bytes of the structs enter the
    // hash. An unused clip goes in as zeros, in line with SameAs.
    const float fields[] = {dst.x, dst.y, dst.w, dst.h, center.x, center.y, rotationDeg};
    const int rects[] = {src.x,
                         src.y,
                         src.w,
                         src.h,
                         clipped ? clip.x : 0,
                         clipped ? clip.y : 0,
                         clipped ? clip.w : 0,
                         clipped ? clip.h : 0};
    const uint8_t flags[] = {uint8_t(kind), uint8_t(flipX), uint8_t(flipY), uint8_t(clipped)};
    mix(&textureId, sizeof textureId);
    mix(fields, sizeof fields);
    mix(rects, sizeof rects);
    mix(flags, sizeof flags);
    mix(rgba.data(), rgba.size());
    look = h;
}

void DrawList::GrowOverTurned(std::vector<PixelRect>& rects, const std::vector<DrawCommand>& commands) {
    // Growing over one turned command can make a rectangle cut another one, so passes repeat until
    // one changes nothing. A grown rectangle may also run into its neighbours, hence the merge
    // after each pass that grew.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto& r : rects)
            for (const auto& c : commands)
                if (c.Turned() && r.Overlaps(c.bounds) && !r.Contains(c.bounds)) {
                    r = r.Union(c.bounds);
                    grew = true;
                }
        if (grew) MergeOverlaps(rects);
    }
}

void DrawList::MergeOverlaps(std::vector<PixelRect>& rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const PixelRect& r) { return r.Empty(); }), rects.end());
    // The search restarts after each merge: the union is a bounding box that can reach rectangles
    // already passed over, and the erase has shifted the indices after j.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j)
                if (rects[i].Overlaps(rects[j])) {
                    rects[i] = rects[i].Union(rects[j]);
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
}

std::vector<PixelRect> DrawList::Changes(const DrawList& before, const DrawList& after, const PixelRect& output,
                                         bool wholeTurned, std::vector<uint8_t>* changed) {
    const std::vector<PixelRect> whole{output};
    // Every flag starts set, so the early return for a different clear colour reports all commands
    // as changed.
    if (changed) changed->assign(after.commands.size(), 1);
    if (before.clear != after.clear) return whole;
    const auto& a = before.commands;
    const auto& b = after.commands;
    // Same start and same end; what lies between differs.
    size_t head = 0;
    while (head < a.size() && head < b.size() && a[head].SameAs(b[head])) ++head;
    // The tail may not reach back into the head, or a command would count twice. For A A against A
    // A A the head takes 2, the tail 0, and the middle is 0 against 1.
    size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail].SameAs(b[b.size() - 1 - tail]))
        ++tail;
    std::vector<PixelRect> rects;
    const size_t na = a.size() - head - tail, nb = b.size() - head - tail;
    if (changed) {
        std::fill(changed->begin(), changed->begin() + static_cast<std::ptrdiff_t>(head), 0);
        // Commands of the tail keep their neighbours below only when the middle
        // pairs up (same count); otherwise what lies under them moved.
        if (na == nb) std::fill(changed->end() - static_cast<std::ptrdiff_t>(tail), changed->end(), 0);
    }
    if (na == nb) {
        // Pairwise: a pixel outside every changed pair is covered by the
        // same commands in the same order in both frames.
        for (size_t i = head; i < head + na; ++i)
            if (!a[i].SameAs(b[i])) {
                rects.push_back(a[i].bounds);
                rects.push_back(b[i].bounds);
            } else if (changed) {
                (*changed)[i] = 0;
            }
    } else {
        // Without equal counts there are no pairs to compare, so the old places and the new ones
        // are all redrawn. A single inserted command gives na 0 and nb 1, and only its own bounds
        // are added.
        for (size_t i = head; i < head + na; ++i) rects.push_back(a[i].bounds);
        for (size_t i = head; i < head + nb; ++i) rects.push_back(b[i].bounds);
    }
    return Settle(std::move(rects), b, output, wholeTurned);
}

std::vector<PixelRect> DrawList::Settle(std::vector<PixelRect> rects, const std::vector<DrawCommand>& commands,
                                        const PixelRect& output, bool wholeTurned) {
    for (auto& r : rects) r = r.Intersect(output);
    MergeOverlaps(rects);
    // Changes that lie wholly outside the output or have empty bounds end here, with nothing to
    // redraw.
    if (rects.empty()) return rects;
    // Grown rectangles are not cut to the output again; they stay inside it because ComputeBounds
    // already cut the command bounds.
    if (wholeTurned) GrowOverTurned(rects, commands);
    long long area = 0;
    for (const auto& r : rects) area += r.Area();
    // The rectangles are disjoint by now, so the sum counts no pixel twice. On a 1000x1000 output,
    // more than 700000 changed pixels, or a 49th rectangle, gives the whole output.
    if (rects.size() > 48 || area * 10 > output.Area() * 7) return {output};
    return rects;
}

}  // namespace Engine
