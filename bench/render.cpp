// Headless frame cost at the HUD's reference size: about 60 sprites (boards,
// pictures, ball, hearts, buttons) and 10 labels, the menu and play screens'
// load. Also the cost of re-rendering labels and of the first draw of a
// large picture (decode plus downscale).
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextRenderer.h"

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// Draws through a headless renderer and times whole frames, single label renders and uncached
// picture draws. Scene owns the sprites, the label texts and one TextCache per label, and its Draw
// issues one complete frame from BeginFrame to EndFrame. The pictures are generated as PNG files
// in a temporary folder, before any timed loop begins, and the sprites refer to them by path. The
// frame benchmark draws a few frames untimed first, whereas the picture benchmark empties the
// renderer's cache in every iteration.
const char* kFont = "/usr/share/fonts/truetype/nanum/NanumSquareRoundB.ttf";

// Nothing removes this folder, so the pictures stay for later runs; creating it again when it
// exists does no harm.
fs::path BenchDir() {
    fs::path d = fs::temp_directory_path() / "ws-bench-render";
    fs::create_directories(d);
    return d;
}

// A 256x256 picture with a soft disc, like the word pictures.
std::shared_ptr<Image> MakePicture(int i, int size = 256) {
    auto img = std::make_shared<Image>();
    // Index and size are both in the name, and an existing file is taken as it is. After a change
    // to the pattern below, old files must be deleted or the name changed, or the former pictures
    // are still used.
    img->file = (BenchDir() / ("pic" + std::to_string(i) + "_" + std::to_string(size) + ".png")).string();
    img->width = img->height = size;
    if (!fs::exists(img->file)) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float dx = float(x - size / 2), dy = float(y - size / 2);
                // The disc's radius is size divided by the square root of 5, about 114 pixels for
                // a 256 picture, so it stays clear of the edges at 128.
                bool in = dx * dx + dy * dy < float(size * size) / 5;
                // Opaque inside the disc, with red set by the index and green and blue by the
                // position. Red wraps at 256: index 7 gives 280, which becomes 24.
                uint32_t c =
                    0xff000000u | uint32_t((i * 40) & 0xff) << 16 | uint32_t(x & 0xff) << 8 | uint32_t(y & 0xff);
                // The pitch is the length of a row in bytes and may exceed size * 4, so the row is
                // found on a byte pointer before the cast to pixels. Outside the disc the pixel is
                // 0, fully transparent.
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = in ? c : 0;
            }
        IMG_SavePNG(s, img->file.c_str());
        SDL_FreeSurface(s);
    }
    return img;
}

// Entry i of caches belongs to entry i of texts, so the two must keep the same length and order.
struct Scene {
    std::vector<Sprite> sprites;
    std::vector<std::string> texts;
    std::vector<TextCache> caches;
    Scene() {
        for (int i = 0; i < 60; ++i) {
            Sprite s;
            // Sixty sprites share twenty files: sprites 5, 25 and 45 each get an Image object of
            // their own naming the same picture.
            s.image = MakePicture(i % 20);
            s.rect = {0, 0, 256, 256};
            sprites.push_back(s);
        }
        texts = {"Animals\n<color=orange><size=45>Practice Mode</size></color>",
                 "The <color=yellow>apple</color> is red.",
                 "x 120",
                 "x 35",
                 "04:59:59",
                 "QUIZ TIME !\nWhat do you eat?",
                 "시간이 지나면\n다시 할 수 있어요.",
                 "Level 3 / 20",
                 "+100",
                 "안녕 Hello"};
        // Must come after texts is filled, since Draw indexes caches by label number.
        caches.resize(texts.size());
    }
    // stress: every fourth sprite turns, every fifth is half faded and every
    // label cycles its colour. Otherwise one turning ball, two fading sprites
    // and one cycling label (the level line), as in play.
    void Draw(Renderer& r, TextRenderer& t, int frame, bool stress) {
        r.BeginFrame(Color{0.6f, 0.8f, 1, 1});
        for (size_t i = 0; i < sprites.size(); ++i) {
            // Six columns and ten rows; the division of i is a whole-number one. Sprite 59 is in
            // column 5, row 9, at (990, 1680).
            float x = float(90 + (i % 6) * 180), y = float(150 + (i / 6) * 170);
            float size = 120 + float(i % 3) * 60;
            // A turning sprite moves on one degree per frame and starts over after 360.
            bool turns = stress ? i % 4 == 0 : i == 0;
            bool faded = stress ? i % 5 == 0 : (i == 1 || i == 2);
            r.DrawSprite(sprites[i], {x, y}, {size, size}, turns ? float(frame % 360) : 0,
                         Color{1, 1, 1, faded ? 0.5f : 1.0f});
        }
        TextStyle st;
        st.fontSize = 60;
        st.alignH = TextAlignH::Center;
        st.alignV = TextAlignV::Middle;
        for (size_t i = 0; i < texts.size(); ++i) {
            bool cycles = stress || i == 0;
            // Blue climbs in steps of 1/30 and drops back to 0 every 30 frames, so a cycling label
            // has a new colour each frame. The others pass the same text and style every time.
            st.color = cycles ? Color{0.75f, 0.35f, float(frame % 30) / 30.0f, 0.75f} : Color{0, 0, 0, 1};
            // Labels are 180 apart and 160 high, so they do not overlap; the tenth starts at 1720
            // and ends at 1880.
            caches[i].Draw(r, t, texts[i], st, {40, float(100 + i * 180), 1000, 160});
        }
        r.EndFrame();
    }
};

void BM_Frame_60Sprites10Texts(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    const bool stress = state.range(2) != 0;
    auto r = Renderer::CreateHeadless(w, h);
    TextRenderer t(kFont);
    Scene scene;
    // Runs on through the warm-up, so the first timed frame is number 5 and the colours and angles
    // continue without a jump.
    int frame = 0;
    for (int i = 0; i < 5; ++i) scene.Draw(*r, t, frame++, stress);  // loads and settles the caches
    for (auto _ : state) scene.Draw(*r, t, frame++, stress);
    state.counters["textureKiB"] = double(r->CachedTextureBytes()) / 1024.0;
}
BENCHMARK(BM_Frame_60Sprites10Texts)
    ->ArgNames({"w", "h", "stress"})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Args({540, 960, 0})
    ->Unit(benchmark::kMillisecond);

void BM_TextRender_LevelLine(benchmark::State& state) {
    auto r = Renderer::CreateHeadless(1080, 1920);
    TextRenderer t(kFont);
    TextStyle st;
    st.fontSize = 60;
    st.alignH = TextAlignH::Center;
    st.effect = TextEffect::Shadow;
    int n = 0;
    for (auto _ : state) {
        // The counter makes every string different, and calling the renderer directly leaves
        // TextCache out, so each iteration renders a new label.
        RenderedText rt =
            t.Render(*r, "Animals " + std::to_string(n++) + "\n<color=orange><size=45>Practice Mode</size></color>", st,
                     {1000, 200});
        benchmark::DoNotOptimize(rt.fixed);
    }
}
BENCHMARK(BM_TextRender_LevelLine)->Unit(benchmark::kMicrosecond);

void BM_FirstDraw_1024Picture_DrawnAt200(benchmark::State& state) {
    auto r = Renderer::CreateHeadless(1080, 1920);
    Sprite s;
    s.image = MakePicture(99, 1024);
    s.rect = {0, 0, 1024, 1024};
    for (auto _ : state) {
        // Without this only the first iteration would start from an empty texture cache. The PNG
        // itself was made before the loop and is not part of the time.
        r->ClearCache();
        r->BeginFrame(Color{0, 0, 0, 1});
        r->DrawSprite(s, {500, 500}, {200, 200}, 0, Color::White());
        r->EndFrame();
    }
    // Read after the loop, so it shows what a single draw leaves in the cache.
    state.counters["cachedKiB"] = double(r->CachedTextureBytes()) / 1024.0;
}
BENCHMARK(BM_FirstDraw_1024Picture_DrawnAt200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
