// Headless renderer: where sprites land, how they blend, the texture cache and
// screenshots. Pictures are written as real PNG files in a temporary folder.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "platform/render/ImageHeader.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"

using namespace Engine;

namespace {

// Signed ints, so that channels can be compared with a tolerance without wrapping below zero.
struct Rgba {
    int r, g, b, a;
};

// Pixels are 0xAARRGGBB in rows of exactly width entries, so 0xffff0000 reads as opaque red.
// Nothing checks the range: x and y must lie inside the buffer.
Rgba At(const PixelBuffer& buf, int x, int y) {
    uint32_t p = buf.pixels[static_cast<size_t>(y) * static_cast<size_t>(buf.width) + static_cast<size_t>(x)];
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff), int(p >> 24)};
}

// Compares colour and leaves alpha out. The tolerance takes up rounding from blending and scaling.
void ExpectRgb(Rgba got, Rgba want, int tol = 3) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

// Writes a PNG whose pixel (x, y) is paint(x, y) as 0xAARRGGBB.
std::shared_ptr<Image> WritePng(const TestSupport::TempDir& dir, const std::string& name, int w, int h,
                                const std::function<uint32_t(int, int)>& paint) {
    // The pitch is in bytes and may exceed 4 * w, so each row is reached through a byte pointer
    // before the cast to pixels.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = paint(x, y);
    auto img = std::make_shared<Image>();
    // The Image carries just the path and size; a renderer reads the file when it draws. The
    // folder must therefore outlive the drawing, and two pictures in one folder need different
    // names.
    img->file = (dir.Path() / (name + ".png")).string();
    img->width = w;
    img->height = h;
    EXPECT_EQ(IMG_SavePNG(s, img->file.c_str()), 0);
    SDL_FreeSurface(s);
    return img;
}

// The rectangle covers the whole picture; tests that need one cell replace it. The pivot keeps its
// default, which other tests here use as the centre.
Sprite WholeSprite(std::shared_ptr<Image> img) {
    Sprite s;
    s.name = "test";
    s.image = img;
    s.rect = {0, 0, img->width, img->height};
    return s;
}

// Gives each test its own 200 by 100 renderer and a two-coloured picture that shows mirroring and
// turning. Members are destroyed in reverse order, so the renderer goes before the folder its
// pictures are read from.
class HeadlessRender : public ::testing::Test {
protected:
    void SetUp() override {
        r = Renderer::CreateHeadless(200, 100);
        ASSERT_TRUE(r) << Renderer::LastError();
        // Left half red, right half blue, fully opaque.
        halves = WritePng(dir, "halves", 64, 32, [](int x, int) { return x < 32 ? 0xffff0000u : 0xff0000ffu; });
    }
    // Ends the frame the test began and returns its pixels, so each call needs a BeginFrame before
    // it.
    PixelBuffer Frame() {
        r->EndFrame();
        PixelBuffer buf;
        EXPECT_TRUE(r->ReadPixels(&buf));
        return buf;
    }
    TestSupport::TempDir dir;
    std::unique_ptr<Renderer> r;
    std::shared_ptr<Image> halves;
};

TEST_F(HeadlessRender, SpriteLandsOnItsPivotTurnedAndMirrored) {
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};
    // The pivot is placed at (100, 50) in each case, and the probes are screen positions worked
    // out from there. With a top-left pivot the 64 by 32 picture covers x 100 to 164 and y 50 to
    // 82.
    struct Case {
        const char* name;
        Vec2 pivot;
        float rot;
        bool flipX;
        Vec2 size;
        // probes: (x, y) -> colour
        std::vector<std::pair<Vec2, Rgba>> probes;
    };
    const std::vector<Case> cases = {
        {"centred",
         {0.5f, 0.5f},
         0,
         false,
         {64, 32},
         {{{100 - 16, 50}, red}, {{100 + 16, 50}, blue}, {{100 - 40, 50}, black}, {{100, 50 - 20}, black}}},
        {"top-left pivot",
         {0, 0},
         0,
         false,
         {64, 32},
         {{{100 + 8, 50 + 8}, red}, {{100 + 56, 50 + 8}, blue}, {{100 - 8, 50 - 8}, black}}},
        {"mirrored", {0.5f, 0.5f}, 0, true, {64, 32}, {{{100 - 16, 50}, blue}, {{100 + 16, 50}, red}}},
        {"negative width mirrors", {0.5f, 0.5f}, 0, false, {-64, 32}, {{{100 - 16, 50}, blue}, {{100 + 16, 50}, red}}},
        {"scaled up", {0.5f, 0.5f}, 0, false, {128, 64}, {{{100 - 50, 50}, red}, {{100 + 50, 50}, blue}}},
        // Counter-clockwise on screen: the left half ends up below.
        {"turned 90",
         {0.5f, 0.5f},
         90,
         false,
         {64, 32},
         {{{100, 50 + 16}, red}, {{100, 50 - 16}, blue}, {{100 - 24, 50}, black}}},
        {"mirrored pivot",
         {0.25f, 0.5f},
         0,
         true,
         {64, 32},
         // flipped about the pivot: spans x from 100-48 to 100+16
         {{{100 - 40, 50}, blue}, {{100 + 8, 50}, red}, {{100 + 24, 50}, black}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sprite for each case, so that no pivot carries over to the next one.
        Sprite s = WholeSprite(halves);
        s.pivot = c.pivot;
        r->BeginFrame(Color{0, 0, 0, 1});
        r->DrawSprite(s, {100, 50}, c.size, c.rot, Color::White(), c.flipX, false);
        PixelBuffer buf = Frame();
        for (auto& [p, want] : c.probes) {
            SCOPED_TRACE(testing::Message() << "probe " << p.x << "," << p.y);
            ExpectRgb(At(buf, int(p.x), int(p.y)), want);
        }
    }
}

TEST_F(HeadlessRender, SheetCellIsCutFromItsRectangle) {
    // Two 16x16 cells: green then yellow.
    auto sheet = WritePng(dir, "sheet", 32, 16, [](int x, int) { return x < 16 ? 0xff00ff00u : 0xffffff00u; });
    Sprite cell;
    cell.image = sheet;
    // The second cell, drawn 40 wide around x 50, covers 30 to 70. The probes at 32 and 68 sit
    // near its edges, where green from the neighbouring cell would show if scaling read past the
    // rectangle.
    cell.rect = {16, 0, 16, 16};
    r->BeginFrame(Color{0, 0, 0, 1});
    r->DrawSprite(cell, {50, 50}, {40, 40}, 0, Color::White());
    PixelBuffer buf = Frame();
    ExpectRgb(At(buf, 50 - 18, 50), {255, 255, 0, 255});
    ExpectRgb(At(buf, 50 + 18, 50), {255, 255, 0, 255});
}

TEST_F(HeadlessRender, AlphaBlendsOverWhatIsThere) {
    r->BeginFrame(Color{0, 0, 1, 1});
    r->FillRect({0, 0, 50, 100}, Color{1, 1, 1, 0.5f});
    Sprite s = WholeSprite(halves);
    // Covers x 88 to 152, so the probe at 104 is in the red half. Half red over full blue gives
    // about (128, 0, 128).
    r->DrawSprite(s, {120, 50}, {64, 32}, 0, Color{1, 1, 1, 0.5f});  // red half over blue
    // The tint multiplies each channel: red times 0 leaves black. It stays opaque, so the blue
    // background must not show through.
    r->DrawSprite(s, {180, 50}, {64, 32}, 0, Color{0, 1, 1, 1});     // tint removes red
    PixelBuffer buf = Frame();
    // White at half strength over blue lifts red and green to about 128, while blue is already at
    // 255 and stays there.
    ExpectRgb(At(buf, 10, 10), {128, 128, 255, 255}, 4);
    ExpectRgb(At(buf, 120 - 16, 50), {128, 0, 128, 255}, 4);
    ExpectRgb(At(buf, 180 - 16, 50), {0, 0, 0, 255}, 4);
    ExpectRgb(At(buf, 70, 10), {0, 0, 255, 255});
}

TEST_F(HeadlessRender, ClipCutsDrawingUntilLifted) {
    r->BeginFrame(Color{0, 0, 0, 1});
    // Lets through x and y from 20 to 60, so of the red fill over the whole frame the probe at
    // (30, 30) is kept and (70, 30) is cut.
    r->SetClip(RectF{20, 20, 40, 40});
    r->FillRect({0, 0, 200, 100}, Color{1, 0, 0, 1});
    r->SetClip(std::nullopt);
    r->FillRect({150, 0, 50, 100}, Color{0, 1, 0, 1});
    PixelBuffer buf = Frame();
    ExpectRgb(At(buf, 30, 30), {255, 0, 0, 255});
    ExpectRgb(At(buf, 10, 10), {0, 0, 0, 255});
    ExpectRgb(At(buf, 70, 30), {0, 0, 0, 255});
    ExpectRgb(At(buf, 160, 10), {0, 255, 0, 255});
}

TEST_F(HeadlessRender, NestedClipsIntersectAndUnwind) {
    r->BeginFrame(Color{0, 0, 0, 1});
    r->PushClip({10, 10, 100, 80});  // scroll view
    // Together the two clips leave x 60 to 110 and y 10 to 90. A clip that replaced the outer one
    // would let red reach x 130.
    r->PushClip({60, 0, 100, 100});  // inner view reaching past it
    r->FillRect({0, 0, 200, 100}, Color{1, 0, 0, 1});
    r->PopClip();
    // With the inner clip gone the outer one holds again, so green starts at x 10 and the pixel at
    // 5 stays black.
    r->FillRect({0, 0, 30, 100}, Color{0, 1, 0, 1});
    r->PopClip();
    r->FillRect({180, 0, 20, 100}, Color{0, 0, 1, 1});
    PixelBuffer buf = Frame();
    ExpectRgb(At(buf, 80, 50), {255, 0, 0, 255});  // inside both
    ExpectRgb(At(buf, 40, 50), {0, 0, 0, 255});    // outer only: red was cut
    ExpectRgb(At(buf, 130, 50), {0, 0, 0, 255});   // inner only: cut by the outer
    ExpectRgb(At(buf, 20, 50), {0, 255, 0, 255});  // back to the outer clip
    ExpectRgb(At(buf, 5, 50), {0, 0, 0, 255});
    ExpectRgb(At(buf, 190, 50), {0, 0, 255, 255});  // no clip left
}

TEST_F(HeadlessRender, SmallDrawKeepsASmallCopyWithCleanEdges) {
    // A white disc on transparent black: halving must not darken its rim.
    auto big = WritePng(dir, "disc", 512, 512, [](int x, int y) {
        int dx = x - 256, dy = y - 256;
        return dx * dx + dy * dy < 200 * 200 ? 0xffffffffu : 0x00000000u;
    });
    Sprite s = WholeSprite(big);
    r->BeginFrame(Color{1, 0, 0, 1});
    r->DrawSprite(s, {50, 50}, {60, 60}, 0, Color::White());
    // The cached copy is halved as long as it is not smaller than the drawing: 512, 256, 128, 64,
    // and 32 would be less than 60. That is a scale of 1/8 and 64 * 64 * 4 = 16384 bytes.
    EXPECT_FLOAT_EQ(r->CachedScale(big->file), 0.125f);
    EXPECT_EQ(r->CachedTextureBytes(), size_t(64 * 64 * 4));
    PixelBuffer buf = Frame();
    // White over red: the rim mixes the two and never goes dark.
    int partial = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 20; x < 80; ++x) {
            Rgba p = At(buf, x, y);
            // Red is 255 in both the white disc and the red background, so no mix of the two can
            // lower it. A dip would mean that the black of the clear pixels leaked into the rim.
            EXPECT_GE(p.r, 250) << x << "," << y;
            // Counts pixels between red and white. Without any, the disc would have a hard edge
            // and the check on red would prove nothing about the rim.
            if (p.g > 20 && p.g < 235) ++partial;
        }
    EXPECT_GT(partial, 0);
    ExpectRgb(At(buf, 50, 50), {255, 255, 255, 255});
    // Drawn large later: the cache reloads a sharper copy.
    r->BeginFrame(Color{0, 0, 0, 1});
    r->DrawSprite(s, {100, 50}, {400, 400}, 0, Color::White());
    // Half size would be 256, less than the 400 drawn, so the full picture is needed.
    EXPECT_FLOAT_EQ(r->CachedScale(big->file), 1.0f);
    r->EndFrame();
    // Unused for long enough: released.
    for (int i = 0; i < 3; ++i) {
        r->BeginFrame(Color{0, 0, 0, 1});
        r->EndFrame();
    }
    // Three frames have passed without the picture, more than the two allowed, so the cache has to
    // be empty.
    r->ReleaseUnused(2);
    EXPECT_EQ(r->CachedTextureCount(), 0u);
}

TEST_F(HeadlessRender, NothingLoadsForInvisibleOrMissingPictures) {
    Sprite s = WholeSprite(halves);
    // The sizes are chosen to miss the 200 by 100 frame narrowly. At x -33 the right edge is at
    // -1; at y 117 the top is at 101; turned by 45 degrees the half height is (32 + 16) * 0.707,
    // about 34, so from y -37 the lowest corner is at about -3.
    r->BeginFrame(Color{0, 0, 0, 1});
    r->DrawSprite(s, {50, 50}, {0.2f, 0.2f}, 0, Color::White());             // scaling in from zero
    r->DrawSprite(s, {50, 50}, {64, 32}, 0, Color{1, 1, 1, 0});              // faded out
    r->DrawSprite(s, {-33, 50}, {64, 32}, 0, Color::White());                // off the left edge
    r->DrawSprite(s, {100, 117}, {64, 32}, 0, Color::White(), false, true);  // below, pivot mirrored
    r->DrawSprite(s, {100, -37}, {64, 32}, 45, Color::White());              // turned, above
    EXPECT_EQ(r->CachedTextureCount(), 0u);
    r->DrawSprite(s, {-31, 50}, {64, 32}, 0, Color::White());  // one column in
    EXPECT_EQ(r->CachedTextureCount(), 1u);
    // Empties the cache so that the next draws start without the picture loaded above.
    r->ClearCache();
    auto missing = std::make_shared<Image>();
    missing->file = (dir.Path() / "nope.png").string();
    Sprite m = WholeSprite(missing);
    // Replaces the rectangle WholeSprite took from an Image whose size was not set, so that the
    // draw is not skipped for an empty one.
    m.rect = {0, 0, 10, 10};
    r->DrawSprite(m, {50, 50}, {64, 32}, 0, Color::White());
    // Drawn twice so that the path after a failed load runs as well; both must leave the
    // background as it is.
    r->DrawSprite(m, {50, 50}, {64, 32}, 0, Color::White());
    PixelBuffer buf = Frame();
    ExpectRgb(At(buf, 50, 50), {0, 0, 0, 255});
}

TEST_F(HeadlessRender, ScreenshotIsAReadablePng) {
    r->BeginFrame(Color{0, 0, 0, 1});
    r->DrawSprite(WholeSprite(halves), {100, 50}, {64, 32}, 0, Color::White());
    r->EndFrame();
    std::string path = (dir.Path() / "shot.png").string();
    ASSERT_TRUE(r->SaveScreenshot(path)) << Renderer::LastError();
    int w = 0, h = 0;
    ASSERT_TRUE(ReadImageSize(path, &w, &h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 100);
    SDL_Surface* s = IMG_Load(path.c_str());
    ASSERT_NE(s, nullptr);
    // The loader chooses the pixel format itself, so the surface is converted before pixels are
    // read as 0xAARRGGBB.
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    uint32_t p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(c->pixels) + 50 * c->pitch)[100 - 16];
    // Compared exactly: the sprite is drawn at its own size and PNG loses nothing. Column 84 of
    // row 50 lies in the red half.
    EXPECT_EQ(p, 0xffff0000u);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    // Saving does not create folders; it reports failure through the return value.
    EXPECT_FALSE(r->SaveScreenshot((dir.Path() / "no-such-dir" / "x.png").string()));
}

TEST(ImageHeader, ReadsSizeWithoutDecoding) {
    TestSupport::TempDir dir;
    auto png = WritePng(dir, "p", 37, 11, [](int, int) { return 0xff808080u; });
    int w = 0, h = 0;
    ASSERT_TRUE(ReadImageSize(png->file, &w, &h));
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 11);

    // The contents do not matter here, as just the size is read back. Width and height differ, so
    // swapping them would show.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 45, 23, 24, SDL_PIXELFORMAT_RGB24);
    std::string jpg = (dir.Path() / "j.jpg").string();
    ASSERT_EQ(IMG_SaveJPG(s, jpg.c_str(), 80), 0);
    SDL_FreeSurface(s);
    ASSERT_TRUE(ReadImageSize(jpg, &w, &h));
    EXPECT_EQ(w, 45);
    EXPECT_EQ(h, 23);

    // Marks both values so the last check can tell whether a failed read wrote to them.
    w = h = -1;
    dir.Write("junk.png", "\x89PNG not really");
    EXPECT_FALSE(ReadImageSize((dir.Path() / "junk.png").string(), &w, &h));
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // The ten bytes stop inside the first segment, before any size is stored.
    dir.Write("trunc.jpg", std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10));
    EXPECT_FALSE(ReadImageSize((dir.Path() / "trunc.jpg").string(), &w, &h));
    EXPECT_FALSE(ReadImageSize((dir.Path() / "missing.png").string(), &w, &h));
    EXPECT_EQ(w, -1);  // untouched on failure
}

}  // namespace

namespace {

// The window path with SDL's dummy video driver: same interface, and the
// screenshot is taken before the frame is presented.
TEST(WindowRender, DrawsAndShootsBeforePresent) {
    auto r = Renderer::CreateWindowed("test", 120, 80, false, true, false);
    ASSERT_TRUE(r) << Renderer::LastError();
    EXPECT_FALSE(r->IsHeadless());
    EXPECT_EQ(r->OutputSize(), (PixelSize{120, 80}));
    EXPECT_FALSE(r->PollResize());
    r->BeginFrame(Color{0, 0, 0, 1});
    r->FillRect({0, 0, 60, 80}, Color{0, 1, 0, 1});
    PixelBuffer buf;
    // Read before EndFrame, unlike in the headless tests, since the window's frame is handed over
    // for display there.
    ASSERT_TRUE(r->ReadPixels(&buf));
    ExpectRgb(At(buf, 30, 40), {0, 255, 0, 255});
    ExpectRgb(At(buf, 90, 40), {0, 0, 0, 255});
    TestSupport::TempDir dir;
    EXPECT_TRUE(r->SaveScreenshot((dir.Path() / "w.png").string()));
    r->EndFrame();
}

}  // namespace

// Draws two frames that differ by a moved square, so the renderer repaints part of the second,
// then compares it with the same frame on a fresh renderer. Turned or scaled pictures cut by the
// repainted area must give exactly the pixels they give when drawn in one go.
TEST_F(HeadlessRender, PartlyRedrawnFramesEqualFramesDrawnWhole) {
    auto disc = WritePng(dir, "disc80", 80, 80, [](int x, int y) {
        int dx = x - 40, dy = y - 40;
        return dx * dx + dy * dy < 38 * 38 ? 0xffff8000u | (uint32_t(x * 3) << 8) : 0x00000000u;
    });
    Sprite ball = WholeSprite(disc);
    Sprite wide = WholeSprite(halves);
    struct Case {
        const char* name;
        Vec2 at;
        // In degrees; 4221.73 is eleven full turns and 261.73 more.
        float rot;
        Vec2 size;
    };
    const std::vector<Case> cases = {
        {"turned, off the left edge", {-3, 40}, 4221.73f, {33.2f, 33.2f}},
        {"turned, inside", {60, 40}, 33, {33.2f, 33.2f}},
        {"scaled, off the left edge", {-3, 40}, 0, {47.5f, 31.3f}},
        {"scaled, inside", {60, 40}, 0, {47.5f, 31.3f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything but _moverX is the same in each call, so the square is the sole change
        // between two frames.
        auto frame = [&](Renderer& _r, float _moverX) {
            _r.BeginFrame(Color{0, 0, 0.5f, 1});
            _r.DrawSprite(wide, {100, 50}, {180, 90}, 0, Color{1, 1, 1, 0.7f});
            _r.DrawSprite(ball, c.at, c.size, c.rot, Color::White());
            _r.FillRect({_moverX, c.at.y - 3, 6, 6}, Color{0, 1, 0, 0.5f});
        };
        // A small square moves over the picture: the redraw cuts through it.
        frame(*r, std::max(0.0f, c.at.x));
        r->EndFrame();
        // The square is 6 wide and moves by 4, so its old and new places overlap and both have to
        // be repainted.
        frame(*r, std::max(0.0f, c.at.x) + 4);
        PixelBuffer kept = Frame();
        // Fewer pixels than the whole frame: without this the comparison could pass through a full
        // redraw and test nothing.
        EXPECT_LT(r->RedrawnPixels(), 200 * 100);
        auto fresh = Renderer::CreateHeadless(200, 100);
        // This renderer has no earlier frame to build on, so it draws everything. It gets the
        // second frame alone.
        frame(*fresh, std::max(0.0f, c.at.x) + 4);
        fresh->EndFrame();
        PixelBuffer scratch;
        ASSERT_TRUE(fresh->ReadPixels(&scratch));
        int differ = 0;
        // Counts differing pixels, so a failure says how many there are and does not print two
        // whole buffers.
        for (size_t i = 0; i < kept.pixels.size(); ++i) differ += kept.pixels[i] != scratch.pixels[i];
        EXPECT_EQ(differ, 0);
    }
}

// A label's rectangle is mostly clear around its text: when it changes
// colour only about its text is drawn again, and the frame equals one drawn
// whole, unscaled, scaled up and down, and from a cell of a larger picture.
TEST_F(HeadlessRender, APictureChangingColourRedrawsAboutItsVisiblePixelsOnly) {
    // 10x6 visible pixels in a clear 80x40 picture, soft at one edge.
    auto label = WritePng(dir, "label", 80, 40, [](int x, int y) {
        // The visible block covers x 30 to 39 and y 20 to 25. Clear pixels are white with alpha 0,
        // so their colour alone must not make them count as visible.
        if (x < 30 || x >= 40 || y < 20 || y >= 26) return 0x00ffffffu;
        return x == 30 ? 0x40ffffffu : 0xffffffffu;
    });
    Sprite cell = WholeSprite(label);
    cell.rect = {20, 10, 40, 20};  // the visible pixels lie in its lower right
    struct Case {
        const char* name;
        Sprite sprite;
        Vec2 size;
        // The visible block at the drawn size plus a few pixels around it: unscaled, 10 by 6 with
        // 3 on each side gives 16 * 12 = 192, against 80 * 40 = 3200 for the whole rectangle.
        long long most;  // pixels drawn again at most
    };
    const std::vector<Case> cases = {
        {"unscaled", WholeSprite(label), {80, 40}, 16 * 12},
        {"scaled up twice", WholeSprite(label), {160, 80}, 28 * 18},
        {"scaled down", WholeSprite(label), {60, 30}, 14 * 10},
        {"a cell of it", cell, {40, 20}, 16 * 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just the label's tint depends on the argument; the picture beneath stays the same from
        // frame to frame.
        auto frame = [&](Renderer& _r, float _green) {
            _r.BeginFrame(Color{0, 0, 0.5f, 1});
            _r.DrawSprite(WholeSprite(halves), {100, 50}, {180, 90}, 0, Color::White());
            _r.DrawSprite(c.sprite, {90, 50}, c.size, 0, Color{1, _green, 0.2f, 1});
        };
        // The first change keeps the pixels under it with room around; the
        // next ones draw from that copy.
        for (const float green : {0.1f, 0.3f, 0.6f}) {
            frame(*r, green);
            r->EndFrame();
        }
        frame(*r, 0.9f);
        PixelBuffer kept = Frame();
        // Proves that the change of colour was noticed; a count of zero would also meet the upper
        // limit.
        EXPECT_GT(r->RedrawnPixels(), 0);
        EXPECT_LE(r->RedrawnPixels(), c.most) << "about the visible pixels, not the picture's rectangle";
        auto fresh = Renderer::CreateHeadless(200, 100);
        frame(*fresh, 0.9f);
        fresh->EndFrame();
        PixelBuffer scratch;
        ASSERT_TRUE(fresh->ReadPixels(&scratch));
        int differ = 0;
        for (size_t i = 0; i < kept.pixels.size(); ++i) differ += kept.pixels[i] != scratch.pixels[i];
        EXPECT_EQ(differ, 0);
    }
}

TEST_F(HeadlessRender, OpaquePicturesCopyWhatBlendingWouldGive) {
    // The same colours saved without an alpha channel (drawn by copying) and
    // with one that is everywhere opaque (drawn by blending).
    auto paint = [](int x, int y) { return 0xff000000u | uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | 0x40u; };
    // The factors keep each channel within its byte: x * 4 reaches 236 and y * 8 reaches 232, so
    // neither spills into the next one.
    auto blended = WritePng(dir, "with_alpha", 60, 30, paint);
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 60, 30, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            // Three bytes for each pixel, stored red, green, blue, with rows stepped by the pitch
            // because they may be padded.
            auto* p = static_cast<uint8_t*>(rgb->pixels) + y * rgb->pitch + x * 3;
            const uint32_t c = paint(x, y);
            p[0] = uint8_t(c >> 16);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c);
        }
    // Copies the size and changes the file, so both drawings differ in nothing but the stored
    // format.
    auto copied = std::make_shared<Image>(*blended);
    copied->file = (dir.Path() / "no_alpha.png").string();
    ASSERT_EQ(IMG_SavePNG(rgb, copied->file.c_str()), 0);
    SDL_FreeSurface(rgb);
    // The first size draws pixel for pixel; the second scales and gives a picture whose edges fall
    // between pixels.
    for (const Vec2 size : {Vec2{60, 30}, Vec2{97.3f, 41.6f}}) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        std::vector<PixelBuffer> frames;
        for (const auto& img : {blended, copied}) {
            auto out = Renderer::CreateHeadless(200, 100);
            out->BeginFrame(Color{0.2f, 0.3f, 0.4f, 1});
            // Tints the upper half of the frame, so the picture lies over two backgrounds and any
            // of it showing through would differ from row to row.
            out->FillRect({0, 0, 200, 50}, Color{1, 0, 0, 0.5f});
            out->DrawSprite(WholeSprite(img), {80, 50}, size, 0, Color::White());
            out->EndFrame();
            frames.emplace_back();
            ASSERT_TRUE(out->ReadPixels(&frames.back()));
        }
        EXPECT_EQ(frames[0].pixels, frames[1].pixels);
    }
}

namespace {

// Draws the same frame whole on a fresh renderer.
PixelBuffer DrawnWhole(const std::function<void(Renderer&)>& _frame) {
    // A new renderer holds no earlier frame, so nothing can be reused. The size matches the
    // fixture's; pixel buffers are compared entry by entry.
    auto fresh = Renderer::CreateHeadless(200, 100);
    _frame(*fresh);
    fresh->EndFrame();
    PixelBuffer out;
    EXPECT_TRUE(fresh->ReadPixels(&out));
    return out;
}

}  // namespace

TEST_F(HeadlessRender, AUniformVeilDrawnLargeGivesThePixelsOfAScaledCopy) {
    // The same white square as a picture file (found uniform when loaded,
    // laid as tiles) and as generated pixels (scaled once to the drawn size).
    auto veil = WritePng(dir, "veil", 8, 8, [](int, int) { return 0xffffffffu; });
    PixelBuffer white;
    white.width = white.height = 8;
    white.pixels.assign(64, 0xffffffffu);
    const Color dim{0, 0, 0, 0.63f};
    auto frame = [&](Renderer& _r, bool _tiled) {
        _r.BeginFrame(Color{0.2f, 0.3f, 0.4f, 1});
        _r.DrawSprite(WholeSprite(halves), {100, 50}, {190, 95}, 0, Color::White());
        // The same area stated in two ways: the sprite by its centre, the texture by its corner.
        // 97.75 - 181.5 / 2 and 50.25 - 86.5 / 2 both give 7, and the uneven size leaves partly
        // covered edges.
        if (_tiled) _r.DrawSprite(WholeSprite(veil), {97.75f, 50.25f}, {181.5f, 86.5f}, 0, dim);
        else
            _r.DrawTexture(_r.CreateTexture(white), {7, 7, 181.5f, 86.5f}, dim);
    };
    const PixelBuffer tiled = DrawnWhole([&](Renderer& _r) { frame(_r, true); });
    const PixelBuffer scaled = DrawnWhole([&](Renderer& _r) { frame(_r, false); });
    EXPECT_EQ(tiled.pixels, scaled.pixels);
    // Two equal frames would also result if neither drew the veil, so one pixel is compared with
    // the scene without it.
    EXPECT_NE(At(tiled, 100, 50).r, At(DrawnWhole([&](Renderer& _r) {
                                           _r.BeginFrame(Color{0.2f, 0.3f, 0.4f, 1});
                                           _r.DrawSprite(WholeSprite(halves), {100, 50}, {190, 95}, 0, Color::White());
                                       }),
                                       100, 50)
                                        .r)
        << "the veil is drawn";
}

TEST_F(HeadlessRender, AnElementAnimatingUnderAVeilIsRedrawnFromTheKeptPixelsUnderIt) {
    auto veil = WritePng(dir, "veil", 8, 8, [](int, int) { return 0xffffffffu; });
    // A square fades in and out over a picture, under a veil and a label.
    auto frame = [&](Renderer& _r, int _step) {
        _r.BeginFrame(Color{0, 0, 0.5f, 1});
        _r.DrawSprite(WholeSprite(halves), {100, 50}, {180, 90}, 0, Color{1, 1, 1, 0.7f});
        _r.FillRect({60, 30, 30, 20}, Color{1, 1, 0, 0.5f});
        // The single part that depends on the step: its alpha climbs from 0.2 to 0.7 over six
        // steps, then falls back to 0.2.
        _r.FillRect({70, 36, 12, 9}, Color{0, 1, 0, 0.2f + 0.1f * float(_step % 6)});
        _r.DrawSprite(WholeSprite(veil), {100, 50}, {200, 100}, 0, Color{0, 0, 0, 0.6f});
        _r.FillRect({74, 40, 30, 4}, Color{1, 1, 1, 0.8f});
    };
    int fromKept = 0;
    for (int step = 0; step < 12; ++step) {
        SCOPED_TRACE(step);
        frame(*r, step);
        const PixelBuffer kept = Frame();
        // The first frame has nothing before it to reuse and is drawn whole. Later ones may touch
        // fewer than 2500 of 20000 pixels; the square itself has 108.
        if (step > 0) {
            EXPECT_LT(r->RedrawnPixels(), 200 * 100 / 8) << "only the square's area";
        }
        fromKept += r->UnderCopiesUsed();
        // Compared at each step, so an error that builds up from reused pixels shows at the step
        // where it begins.
        EXPECT_EQ(kept.pixels, DrawnWhole([&](Renderer& _r) { frame(_r, step); }).pixels);
    }
    // Steps 1 to 11 change the square. The first change has to make the copy, so nine uses leave
    // some slack.
    EXPECT_GE(fromKept, 9) << "after the first change the pixels under the square are copied back";
}

TEST(WindowRender, AUniformVeilGivesThePixelsOfAScaledCopyOnTheWindowSurface) {
    // The window surface has no alpha channel: the veil's table is made for it.
    TestSupport::TempDir dir;
    auto veil = WritePng(dir, "veil", 8, 8, [](int, int) { return 0xffffffffu; });
    auto picture = WritePng(dir, "ramp", 64, 32, [](int x, int y) {
        return 0xff000000u | uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | 0x30u;
    });
    PixelBuffer white;
    white.width = white.height = 8;
    white.pixels.assign(64, 0xffffffffu);
    std::vector<PixelBuffer> frames;
    for (bool tiled : {true, false}) {
        // A new window for each variant, so the second drawing cannot reuse anything from the
        // first.
        auto r = Renderer::CreateWindowed("test", 120, 80, false, false, false);
        ASSERT_TRUE(r) << Renderer::LastError();
        r->BeginFrame(Color{0.2f, 0.3f, 0.4f, 1});
        r->DrawSprite(WholeSprite(picture), {60, 40}, {110, 70}, 0, Color::White());
        // A tint that is not black, so the colour of the veil counts as well as how much it
        // darkens.
        const Color dim{0.1f, 0, 0.2f, 0.55f};
        // 60.25 - 100.5 / 2 and 40.25 - 60.5 / 2 both give 10, the corner used for the texture in
        // the other branch.
        if (tiled) r->DrawSprite(WholeSprite(veil), {60.25f, 40.25f}, {100.5f, 60.5f}, 0, dim);
        else
            r->DrawTexture(r->CreateTexture(white), {10, 10, 100.5f, 60.5f}, dim);
        frames.emplace_back();
        // Taken before EndFrame, while the frame is still there to be read.
        ASSERT_TRUE(r->ReadPixels(&frames.back()));
        r->EndFrame();
    }
    EXPECT_EQ(frames[0].pixels, frames[1].pixels);
}

namespace {

// The menu's case on the window surface: a ball fades in and bobs below the
// dimming veil, and a pop-up window lies over part of it. Every frame read
// from the window equals the same frame drawn whole, and the headless
// surface's, so what lies above an animating element is drawn again over it.
TEST(WindowRender, AnElementAnimatingUnderAVeilAndAWindowEqualsAWholeRedraw) {
    TestSupport::TempDir dir;
    auto veil = WritePng(dir, "veil", 8, 8, [](int, int) { return 0xffffffffu; });
    auto sky = WritePng(dir, "sky", 64, 32, [](int x, int y) {
        return 0xff000000u | uint32_t(x * 4) << 16 | uint32_t(y * 8) << 8 | 0x30u;
    });
    auto ball = WritePng(dir, "ball", 16, 16, [](int x, int y) {
        // A disc of about 7.5 pixels radius, itself slightly see-through, so what lies beneath
        // affects its colour even at full tint.
        const int dx = x - 8, dy = y - 8;
        return dx * dx + dy * dy < 56 ? 0xffe08020u : 0u;
    });
    auto panel = WritePng(dir, "panel", 8, 8, [](int, int) { return 0xfff8f0e0u; });
    auto frame = [&](Renderer& _r, int _step) {
        _r.BeginFrame(Color{0.2f, 0.3f, 0.4f, 1});
        _r.DrawSprite(WholeSprite(sky), {60, 40}, {120, 80}, 0, Color::White());
        // The ball moves down a pixel at a time for three steps, then jumps back up, so old and
        // new places overlap. Its alpha reaches 1 at step 7; from then on just the position
        // changes.
        const float bob = float(_step % 4);
        _r.DrawSprite(WholeSprite(ball), {64, 56 + bob}, {14, 14}, 0,
                      Color{1, 1, 1, std::min(1.0f, 0.3f + 0.1f * float(_step))});
        _r.DrawSprite(WholeSprite(veil), {60, 40}, {120, 80}, 0, Color{0, 0, 0, 160.0f / 255});
        // Covers x 15 to 65, while the ball reaches from 57 to 71. Part of the ball's area must
        // therefore show the panel again after each repaint.
        _r.DrawSprite(WholeSprite(panel), {40, 40}, {50, 44}, 0, Color::White());  // over the ball's left edge
        _r.FillRect({45, 30, 20, 6}, Color{0.3f, 0.4f, 0.8f, 1});
    };
    auto kept = Renderer::CreateWindowed("test", 120, 80, false, false, false);
    auto whole = Renderer::CreateWindowed("whole", 120, 80, false, false, false);
    auto headless = Renderer::CreateHeadless(120, 80);
    ASSERT_TRUE(kept && whole && headless) << Renderer::LastError();
    ASSERT_EQ(kept->DriverName(), "software") << "the window surface's own path";
    // The reference window repaints everything each frame, while the one under test may reuse what
    // it kept.
    whole->SetPartialRedraw(false);
    int fromKept = 0;
    for (int step = 0; step < 14; ++step) {
        SCOPED_TRACE(step);
        PixelBuffer a, b, c;
        frame(*kept, step);
        ASSERT_TRUE(kept->ReadPixels(&a));
        kept->EndFrame();
        if (step > 0) {
            // Under 2400 of 9600 pixels. The ball's box is 14 by 14, so even two places of it with
            // room around fit well below.
            EXPECT_LT(kept->RedrawnPixels(), 120 * 80 / 4) << "only the ball's area";
        }
        fromKept += kept->UnderCopiesUsed();
        frame(*whole, step);
        ASSERT_TRUE(whole->ReadPixels(&b));
        whole->EndFrame();
        frame(*headless, step);
        ASSERT_TRUE(headless->ReadPixels(&c));
        headless->EndFrame();
        EXPECT_EQ(a.pixels, b.pixels);
        for (auto& p : c.pixels) p |= 0xff000000u;  // the window surface has no alpha
        EXPECT_EQ(a.pixels, c.pixels);
    }
    // There are 13 changes after the first frame; eight copies leave room for the steps where a
    // new one has to be made.
    EXPECT_GE(fromKept, 8) << "the pixels under the ball are copied back";
}

}  // namespace
