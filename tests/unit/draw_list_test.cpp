// Which parts of the output two frames' draw lists leave different.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/DrawList.h"

using namespace Engine;

namespace {

const PixelRect kOut{0, 0, 200, 100};

DrawCommand Fill(float x, float y, float w, float h, uint8_t shade = 255) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.dst = {x, y, w, h};
    c.rgba = {shade, 0, 0, 255};
    c.ComputeBounds(kOut);
    return c;
}

DrawCommand Turned(float x, float y, float w, float h, float deg) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Picture;
    c.textureId = 7;
    c.src = {0, 0, 10, 10};
    c.dst = {x, y, w, h};
    c.center = {w / 2, h / 2};
    c.rotationDeg = deg;
    c.ComputeBounds(kOut);
    return c;
}

DrawList List(std::vector<DrawCommand> _commands) {
    DrawList l;
    l.commands = std::move(_commands);
    return l;
}

// Every pixel of a rectangle of `want` is inside the changes, and the changes
// cover no more than `maxArea`.
void ExpectCovers(const std::vector<PixelRect>& got, const std::vector<PixelRect>& want, long long maxArea) {
    long long area = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        area += got[i].Area();
        for (size_t j = i + 1; j < got.size(); ++j) EXPECT_FALSE(got[i].Overlaps(got[j])) << "changes overlap";
    }
    EXPECT_LE(area, maxArea);
    for (const PixelRect& w : want) {
        bool inside = false;
        for (const PixelRect& g : got) inside |= g.Contains(w);
        EXPECT_TRUE(inside) << w.x << "," << w.y << " " << w.w << "x" << w.h;
    }
}

}  // namespace

TEST(DrawList, ChangesCoverWhatMovedAndNothingElse) {
    const DrawCommand back = Fill(0, 0, 200, 100, 10);
    const DrawCommand a = Fill(10, 10, 20, 20), b = Fill(150, 50, 20, 20);
    struct Case {
        const char* name;
        DrawList before, after;
        std::vector<PixelRect> covered;
        long long maxArea;
    };
    const std::vector<Case> cases = {
        {"same frame", List({back, a, b}), List({back, a, b}), {}, 0},
        {"one moved", List({back, a, b}), List({back, Fill(14, 10, 20, 20), b}), {{10, 10, 24, 20}}, 26 * 22},
        {"one recoloured", List({back, a, b}), List({back, a, Fill(150, 50, 20, 20, 9)}), {{150, 50, 20, 20}}, 22 * 22},
        {"one appeared", List({back, a}), List({back, a, b}), {{150, 50, 20, 20}}, 22 * 22},
        // What was drawn after it is drawn over the same pixels as before.
        {"one went", List({back, a, b}), List({back, b}), {{10, 10, 20, 20}}, 22 * 22},
        {"two far apart",
         List({back, a, b}),
         List({back, Fill(10, 12, 20, 20), Fill(152, 50, 20, 20)}),
         {{10, 10, 20, 22}, {150, 50, 22, 20}},
         2 * 22 * 24},
        {"the background moved", List({back, a}), List({Fill(0, 1, 200, 100, 10), a}), {kOut}, kOut.Area()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = DrawList::Changes(c.before, c.after, kOut, false);
        if (c.covered.empty()) {
            EXPECT_TRUE(got.empty());
        }
        ExpectCovers(got, c.covered, c.maxArea);
    }
}

TEST(DrawList, AClearColourChangeRedrawsEverything) {
    DrawList before = List({Fill(10, 10, 5, 5)}), after = before;
    after.clear = {0, 0, 255, 255};
    const auto got = DrawList::Changes(before, after, kOut, false);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], kOut);
}

TEST(DrawList, TurnedPicturesTouchedByAChangeAreTakenWhole) {
    // A turned picture overlapping a small change: with wholeTurned the change
    // grows to hold all of it (the software renderer cannot cut it), else not.
    const DrawCommand turned = Turned(40, 20, 40, 40, 30);
    const DrawList before = List({turned, Fill(70, 30, 10, 10)});
    const DrawList after = List({turned, Fill(72, 30, 10, 10)});
    const auto whole = DrawList::Changes(before, after, kOut, true);
    ExpectCovers(whole, {turned.bounds, {70, 30, 12, 10}}, turned.bounds.Union({69, 29, 14, 12}).Area());
    const auto cut = DrawList::Changes(before, after, kOut, false);
    ExpectCovers(cut, {{70, 30, 12, 10}}, 14 * 12);
    // Its bounds hold the turned corners: a square turned 45 degrees reaches
    // half its diagonal from the centre.
    const DrawCommand diamond = Turned(80, 30, 40, 40, 45);
    EXPECT_LE(diamond.bounds.x, 100 - 28);
    EXPECT_GE(diamond.bounds.x + diamond.bounds.w, 100 + 28);
}
