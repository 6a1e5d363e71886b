// Text labels: wrapping, alignment, best fit, and pixels of Hangul and Latin
// rendered headless with the game's font.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextRenderer.h"

using namespace Engine;

namespace {

// Takes the first path that exists, the source assets before the system font folder, and gives an
// empty string when neither does. Callers have to check for that, as SetUp does, or check Ok() on
// the renderer built from it.
std::string FontPath() {
    for (const char* p : {WORDSHOOT_SOURCE_ASSETS "/Font/NanumSquareRoundB.ttf",
                          "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

struct Rgba {
    int r, g, b, a;
};
// Reads one pixel packed as alpha, red, green, blue from the top byte down: 0xff336699 gives r 51,
// g 102, b 153, a 255. Rows follow each other without padding, and the coordinates are not
// checked, so callers must stay inside the buffer.
Rgba At(const PixelBuffer& buf, int x, int y) {
    uint32_t p = buf.pixels[static_cast<size_t>(y) * static_cast<size_t>(buf.width) + static_cast<size_t>(x)];
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff), int(p >> 24)};
}

// Counts pixels that differ from the background in a column range.
int Ink(const PixelBuffer& buf, int x0, int x1, Rgba bg) {
    int n = 0;
    for (int y = 0; y < buf.height; ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba p = At(buf, x, y);
            // Alpha is ignored and the three channel differences are summed. Over black,
            // (20,20,20) sums to 60 and is not counted, while (21,20,20) is, which keeps the
            // faintest edge pixels out of the count.
            if (std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 60) ++n;
        }
    return n;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = FontPath();
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests can use
        // text without a null check.
        ASSERT_FALSE(path.empty()) << "install fonts-nanum (scripts/install-deps.sh)";
        text = std::make_unique<TextRenderer>(path);
        ASSERT_TRUE(text->Ok()) << text->Error();
    }
    std::unique_ptr<TextRenderer> text;
};

TEST_F(Text, WrapsAtSpacesAndBreaksLongWordsBetweenSyllables) {
    TextStyle st;
    st.fontSize = 40;
    struct Case {
        const char* name;
        std::string s;
        float boxW;
        std::vector<std::string> lines;
    };
    // An empty lines list means the exact break points are not fixed and only the general rules
    // are checked. A boxW of 0 turns wrapping off. Where a line wraps at a space, that space
    // belongs to neither line: "one two three four" becomes "one two" and "three four".
    const std::vector<Case> cases = {
        {"fits", "Hello", 1000, {"Hello"}},
        {"explicit breaks", "QUIZ TIME !\nWhat is it?", 1000, {"QUIZ TIME !", "What is it?"}},
        {"trailing break adds an empty line", "a\n", 1000, {"a", ""}},
        {"wrap at spaces", "one two three four", 200, {"one two", "three four"}},
        {"hangul at spaces", "시간이 지나면 다시 할 수 있어요.", 300, {"시간이 지나면", "다시 할 수 있어요."}},
        {"long hangul word", "가나다라마바사아자차카타파하", 200, {}},
        {"no wrap", "one two three four", 0, {"one two three four"}},
        {"tags do not take room", "<color=yellow>one</color> <size=40>two</size>", 1000, {"one two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout lay = text->Layout(c.s, st, {c.boxW, 1000});
        if (c.lines.empty()) {
            // Broken between syllables: several lines, none wider than the box,
            // and nothing lost.
            ASSERT_GT(lay.lines.size(), 1u);
            // Joining the lines gives back the input only because this word has no spaces or tags,
            // which layout would remove.
            std::string joined;
            for (const auto& l : lay.lines) {
                EXPECT_LE(l.width, c.boxW);
                joined += l.text;
            }
            EXPECT_EQ(joined, c.s);
            continue;
        }
        ASSERT_EQ(lay.lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(lay.lines[i].text, c.lines[i]);
            // With a box width of 0 there is no limit to compare the line against.
            if (c.boxW > 0) {
                EXPECT_LE(lay.lines[i].width, c.boxW);
            }
        }
    }
}

TEST_F(Text, BiggerRunsMakeTallerLinesAndScaleRendersLarger) {
    TextStyle st;
    st.fontSize = 40;
    TextLayout small = text->Layout("Animals\nPractice Mode", st, {1000, 1000});
    TextLayout mixed = text->Layout("Animals\n<size=80>Practice Mode</size>", st, {1000, 1000});
    ASSERT_EQ(mixed.lines.size(), 2u);
    EXPECT_NEAR(mixed.lines[0].height, small.lines[0].height, 0.5f);
    // Twice the font size should give about twice the height; 1.8 leaves room for rounding. The
    // first line must keep its height, so line height follows the runs on that line and not the
    // largest size in the label.
    EXPECT_GT(mixed.lines[1].height, small.lines[1].height * 1.8f);
    st.scale = 0.5f;  // reference 1080 wide canvas on a 540 wide screen
    TextLayout half = text->Layout("Animals", st, {1000, 1000});
    // Size 40 at scale 0.5 is drawn like size 20, so the width halves. The 3 pixels allow for
    // rounding that adds up over the glyphs.
    EXPECT_NEAR(half.lines[0].width, small.lines[0].width * 0.5f, 3.0f);
}

TEST_F(Text, AlignsInTheBox) {
    TextStyle st;
    st.fontSize = 40;
    const Vec2 box{600, 300};
    struct Case {
        TextAlignH h;
        TextAlignV v;
    };
    for (Case c : {Case{TextAlignH::Left, TextAlignV::Top}, Case{TextAlignH::Center, TextAlignV::Middle},
                   Case{TextAlignH::Right, TextAlignV::Bottom}}) {
        st.alignH = c.h;
        st.alignV = c.v;
        TextLayout lay = text->Layout("cat", st, box);
        ASSERT_EQ(lay.lines.size(), 1u);
        const TextLine& l = lay.lines[0];
        float wantX = c.h == TextAlignH::Left ? 0 : c.h == TextAlignH::Center ? (box.x - l.width) / 2 : box.x - l.width;
        float wantY = c.v == TextAlignV::Top      ? 0
                      : c.v == TextAlignV::Middle ? (box.y - l.height) / 2
                                                  : box.y - l.height;
        EXPECT_NEAR(l.x, wantX, 1.0f);
        EXPECT_NEAR(l.top, wantY, 1.0f);
    }
}

TEST_F(Text, BestFitShrinksUntilItFitsAndTruncateDropsLines) {
    TextStyle st;
    st.fontSize = 80;
    st.bestFit = true;
    st.bestFitMinSize = 10;
    const Vec2 box{400, 120};
    const std::string s = "If you share it on Facebook, I'll give you ice cream!\n+100";
    TextLayout lay = text->Layout(s, st, box);
    // A scale below 1 proves that the text really had to shrink; otherwise the height check below
    // would say nothing about best fit.
    EXPECT_LT(lay.fontScale, 1.0f);
    EXPECT_LE(lay.height, box.y + 0.5f);
    // A size one step bigger would not have fitted.
    TextStyle plain = st;
    plain.bestFit = false;
    // Rebuilds the size that best fit chose and adds 2. With a fontScale of 0.5 that would be 80 *
    // 0.5 + 2 = 42, and at that size the text must overflow. This catches a search that stops at a
    // size much smaller than needed.
    plain.fontSize = 80 * lay.fontScale + 2;
    EXPECT_GT(text->Layout(s, plain, box).height, box.y);
    // Short text keeps its size.
    EXPECT_EQ(text->Layout("+100", st, box).fontScale, 1.0f);

    // The same style is reused with bestFit still off, so truncate alone has to bring the six
    // lines within the height of 100. It does so by leaving lines out, not by shrinking them.
    plain.fontSize = 40;
    plain.truncate = true;
    TextLayout cut = text->Layout("a\nb\nc\nd\ne\nf", plain, {400, 100});
    EXPECT_LT(cut.lines.size(), 6u);
    EXPECT_LE(cut.height, 100.5f);
}

TEST_F(Text, HangulAndLatinBothRender) {
    auto r = Renderer::CreateHeadless(400, 100);
    ASSERT_TRUE(r) << Renderer::LastError();
    TextStyle st;
    st.fontSize = 60;
    st.alignH = TextAlignH::Center;
    st.alignV = TextAlignV::Middle;
    RenderedText t = text->Render(*r, "안녕 Hello", st, {400, 100});
    ASSERT_TRUE(t.fixed);
    EXPECT_FALSE(t.tinted);  // colour baked in: one texture
    r->BeginFrame(Color{0, 0, 0, 1});
    t.Draw(*r, {0, 0}, Color::White());
    r->EndFrame();
    PixelBuffer buf;
    ASSERT_TRUE(r->ReadPixels(&buf));
    // Laid out with the same text, style and box as the rendered picture, so the line position
    // found here also holds for the pixels.
    TextLayout lay = text->Layout("안녕 Hello", st, {400, 100});
    ASSERT_EQ(lay.lines.size(), 1u);
    // The column where the Hangul word ends: the left edge of the centred line plus the width of
    // that word measured alone. A glyph set missing from the picture then leaves its own side
    // without ink, even if the other side is drawn well.
    int mid = static_cast<int>(lay.lines[0].x + text->Layout("안녕", st, {400, 100}).lines[0].width);
    EXPECT_GT(Ink(buf, 0, mid, {0, 0, 0, 255}), 200) << "Hangul missing";
    EXPECT_GT(Ink(buf, mid, 400, {0, 0, 0, 255}), 200) << "Latin missing";
}

TEST_F(Text, TaggedRunsKeepTheirColourAndTheRestTakesTheLabelColour) {
    auto r = Renderer::CreateHeadless(600, 100);
    ASSERT_TRUE(r);
    TextStyle st;
    st.fontSize = 80;
    st.color = Color{1, 0, 0, 1};  // label colour red
    const std::string s = "<color=#00FF00>IIII</color>IIII";
    // The tag changes only the colour, so the plain "IIII" is as wide as the tagged half and its
    // width marks the border between green and red.
    int split = static_cast<int>(text->Layout("IIII", st, {600, 100}).lines[0].width);
    // Both ways of drawing must give the same picture. When baked, the label colour is already in
    // the fixed texture; otherwise the untagged text sits in the tinted layer and takes its colour
    // from the argument to Draw.
    for (bool bake : {true, false}) {
        SCOPED_TRACE(bake ? "baked" : "two layers");
        RenderedText t = text->Render(*r, s, st, {600, 100}, bake);
        ASSERT_TRUE(t.fixed);
        EXPECT_EQ(bool(t.tinted), !bake);
        r->BeginFrame(Color{0, 0, 0, 1});
        t.Draw(*r, {0, 0}, st.color);
        r->EndFrame();
        PixelBuffer buf;
        ASSERT_TRUE(r->ReadPixels(&buf));
        int green = 0, red = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 600; ++x) {
                Rgba p = At(buf, x, y);
                // Skips the background and dim edge pixels. Brighter mixed pixels match neither
                // branch below and are not counted.
                if (p.r + p.g < 200) continue;
                // A pixel on its proper side adds 1 and one on the wrong side takes off 1000, so
                // 800 good pixels and one stray give -200 and fail the check for more than 100.
                if (p.g > 200 && p.r < 30) green += x < split ? 1 : -1000;
                else if (p.r > 200 && p.g < 30)
                    red += x >= split ? 1 : -1000;
            }
        EXPECT_GT(green, 100);
        EXPECT_GT(red, 100);
    }
}

TEST_F(Text, ShadowSitsBelowRightAndUnderTheText) {
    auto r = Renderer::CreateHeadless(300, 120);
    ASSERT_TRUE(r);
    TextStyle st;
    st.fontSize = 80;
    st.effect = TextEffect::Shadow;
    st.effectColor = {0, 0, 1, 1};
    // The effect's y axis points up, so -6 moves the shadow 6 pixels down while pixel rows count
    // downwards.
    st.effectDistance = {6, -6};
    RenderedText t = text->Render(*r, "I", st, {300, 120});
    ASSERT_TRUE(t.fixed);
    r->BeginFrame(Color{0, 0, 0, 1});
    t.Draw(*r, {0, 0}, Color::White());
    r->EndFrame();
    PixelBuffer buf;
    ASSERT_TRUE(r->ReadPixels(&buf));
    // Find the white stem; just right of it and further down is blue shadow.
    int minX = 1000, maxX = -1, maxY = -1;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 300; ++x) {
            Rgba p = At(buf, x, y);
            // The high limit picks only solid white, so the blended edges and the blue shadow do
            // not widen the measured stem.
            if (p.r > 240 && p.g > 240 && p.b > 240) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
        }
    // Also fails when no white pixel was found, as the starting values are then -1 and 1000, and
    // so keeps those values from being used as coordinates below.
    ASSERT_GT(maxX, minX);
    // Three pixels is half the shadow's shift. If the stem ends at column 20 and row 90, its
    // shadow reaches about column 26 and row 96, so (23, 93) lies inside the shadow but outside
    // the white.
    Rgba shadow = At(buf, maxX + 3, maxY + 3);
    EXPECT_GT(shadow.b, 200);
    EXPECT_LT(shadow.r, 40);
    Rgba stem = At(buf, (minX + maxX) / 2, maxY - 10);
    EXPECT_GT(stem.r, 240);  // text drawn over its shadow
}

TEST_F(Text, CacheRendersAgainOnlyWhenTheTextChanges) {
    auto r = Renderer::CreateHeadless(300, 100);
    ASSERT_TRUE(r);
    // Draws the same text n times, one frame each, with the colour for that frame number. Text,
    // size and box stay fixed within a call, so any further render during the call comes from the
    // colour.
    auto frames = [&](TextCache& cache, const std::string& s, int n, auto colorOf) {
        TextStyle st;
        for (int frame = 0; frame < n; ++frame) {
            st.color = colorOf(frame);
            r->BeginFrame(Color{0, 0, 0, 1});
            cache.Draw(*r, *text, s, st, {0, 0, 300, 100});
            r->EndFrame();
        }
    };
    // The level line's colour cycle: after two quick changes it stops baking.
    TextCache cycling;
    // Red changes on every frame. The first frame renders once and the two quick changes bring the
    // count to 3; from then on the colour is applied while drawing, so the other 97 frames add
    // nothing.
    frames(cycling, "Level 3", 100, [](int f) { return Color{float(f % 30) / 30.0f, 0.35f, 0.35f, 0.75f}; });
    EXPECT_TRUE(cycling.Animated());
    EXPECT_EQ(cycling.RenderCount(), 3);
    // New text costs one render and no more, so the cache must remember that this label is
    // animated. Starting over with baking would add three again.
    frames(cycling, "Level 4", 10, [](int f) { return Color{float(f % 30) / 30.0f, 0.35f, 0.35f, 0.75f}; });
    EXPECT_EQ(cycling.RenderCount(), 4);

    // A fade or a one-off colour change (a new background) keeps it baked.
    TextCache steady;
    // Only alpha moves in the first 50 frames, which needs no new render. The jump from black to
    // white at frame 50 is a single colour change and accounts for the second one.
    frames(steady, "x 120", 100, [](int f) { return f < 50 ? Color{0, 0, 0, f / 50.0f} : Color{1, 1, 1, 1}; });
    EXPECT_FALSE(steady.Animated());
    EXPECT_EQ(steady.RenderCount(), 2);
}

TEST_F(Text, OddInputNeverBreaks) {
    auto r = Renderer::CreateHeadless(100, 100);
    ASSERT_TRUE(r);
    TextStyle st;
    // There is no check on the pictures; getting through layout, rendering and drawing is the
    // test. The inputs cover empty text, only breaks, only spaces, bytes that are not valid UTF-8,
    // sizes far too large and too small, and one very long word in a narrow box.
    for (const std::string& s :
         {std::string(), std::string("\n\n"), std::string("   "), std::string("\xff\xfe\xc3"),
          std::string("<size=99999>x</size>"), std::string("<size=0.5>tiny</size>"), std::string(5000, 'W')}) {
        RenderedText t = text->Render(*r, s, st, {100, 100});
        r->BeginFrame(Color{0, 0, 0, 1});
        t.Draw(*r, {0, 0}, Color::White());
        r->EndFrame();
    }
    TextRenderer broken("/no/such/font.ttf");
    EXPECT_FALSE(broken.Ok());
    // A renderer without a font can still be asked for a layout and answers with no lines, so
    // callers that index lines[0] need a check first.
    EXPECT_TRUE(broken.Layout("x", st, {100, 100}).lines.empty());
}

}  // namespace

namespace {

// Labels keep their textures in scene nodes that may outlive a renderer
// (a test making a second one, a window recreated).
TEST(TextLifetime, ResultsOutlivingTheirRendererAreSafe) {
    // Declared outside the inner block because one TextRenderer serves both renderers; only the
    // textures belong to a particular one.
    TextRenderer text(FontPath());
    ASSERT_TRUE(text.Ok());
    TextCache cache;
    TextStyle st;
    RenderedText kept;
    {
        // This renderer ends with the block, while kept and cache still hold textures made with
        // it.
        auto r = Renderer::CreateHeadless(200, 100);
        kept = text.Render(*r, "cat", st, {200, 100});
        cache.Draw(*r, text, "cat", st, {0, 0, 200, 100});
        EXPECT_EQ(cache.RenderCount(), 1);
    }
    auto r2 = Renderer::CreateHeadless(200, 100);
    r2->BeginFrame(Color{0, 0, 0, 1});
    cache.Draw(*r2, text, "cat", st, {0, 0, 200, 100});  // a new renderer: rendered again
    r2->EndFrame();
    // Text, style and box are the same as before, so the second render can only come from the
    // change of renderer. Reusing the old texture would leave the count at 1.
    EXPECT_EQ(cache.RenderCount(), 2);
    kept = RenderedText{};  // freeing a dead renderer's texture does nothing
}

}  // namespace
