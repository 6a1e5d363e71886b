// The software renderer's own blend of tinted and faded pictures must give
// the very bytes SDL's blitter gives, over every alpha and many colours, into
// a picture with alpha and into a window's surface without.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <random>
#include <vector>

#include "platform/render/TintedBlend.h"

namespace {

using Engine::BlendTinted;
using Rgba = std::array<uint8_t, 4>;

// Runs the body with the four-pixel kernels, and again with the eight-pixel
// ones where this processor has them; the default comes back after.
struct KernelWidths {
    ~KernelWidths() { Engine::UseWideBlends(true); }
    template <typename F>
    void ForEach(F _body) {
        for (const bool wide : {false, true}) {
            if (Engine::UseWideBlends(wide) != wide) continue;
            SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
            _body();
        }
    }
};

// Pixels where our blend and SDL's differ, the first three of them reported.
int Differing(const std::vector<uint32_t>& _ours, const SDL_Surface* _theirs, const std::vector<uint32_t>& _src,
              const std::vector<uint32_t>& _under) {
    const auto* theirs = static_cast<const uint32_t*>(_theirs->pixels);
    int differ = 0;
    for (size_t i = 0; i < _ours.size(); ++i)
        if (_ours[i] != theirs[i] && differ++ < 3)
            ADD_FAILURE() << "pixel " << i << ": " << std::hex << _ours[i] << " against " << theirs[i] << " (source "
                          << _src[i] << " over " << _under[i] << ")";
    return differ;
}

TEST(TintedBlend, GivesTheBytesOfSdlsBlitter) {
    KernelWidths().ForEach([] {
        constexpr int w = 256, h = 64;
        std::mt19937 rng(7);
        std::vector<uint32_t> src(w * h), under(w * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Every alpha in each row, with random colours; the first rows also
                // with extremes; a few wholly clear rows, as around a line of text.
                const uint32_t a = y >= 4 && y < 8 ? 0 : uint32_t(x);
                const uint32_t rgb = y == 0 ? 0xffffffu : y == 1 ? 0u : rng() & 0xffffffu;
                src[size_t(y * w + x)] = a << 24 | rgb;
                under[size_t(y * w + x)] = y == 2 ? 0xff000000u : y == 3 ? 0x00ffffffu : rng();
            }
        const std::vector<Rgba> tints = {{255, 255, 255, 151}, {190, 255, 184, 255}, {0, 0, 0, 160},
                                         {255, 255, 255, 1},   {37, 200, 90, 13},    {255, 128, 0, 254}};
        for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
            for (const Rgba& t : tints) {
                SCOPED_TRACE(testing::Message() << SDL_GetPixelFormatName(format) << " tint " << int(t[0]) << ","
                                                << int(t[1]) << "," << int(t[2]) << "," << int(t[3]));
                SDL_Surface* s =
                    SDL_CreateRGBSurfaceWithFormatFrom(src.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
                SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
                ASSERT_TRUE(s && d);
                std::copy(under.begin(), under.end(), static_cast<uint32_t*>(d->pixels));
                std::vector<uint32_t> ours(under);
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceColorMod(s, t[0], t[1], t[2]);
                SDL_SetSurfaceAlphaMod(s, t[3]);
                ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
                // Whole rows, and an odd width from an odd column (what a cut leaves).
                const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
                BlendTinted(src.data(), w, ours.data(), w, w, h / 2, t, alpha);
                BlendTinted(src.data() + (h / 2) * w, w, ours.data() + (h / 2) * w, w, 3, h / 2, t, alpha);
                BlendTinted(src.data() + (h / 2) * w + 3, w, ours.data() + (h / 2) * w + 3, w, w - 3, h / 2, t, alpha);
                EXPECT_EQ(Differing(ours, d, src, under), 0);
                SDL_FreeSurface(s);
                SDL_FreeSurface(d);
            }
        }
    });
}

// A veil over a rectangle: each width's kernels give the bytes of one pixel
// at a time (FlatBytes, which the renderer checks against SDL's blitter).
TEST(TintedBlend, AFlatVeilGivesTheBytesOfOnePixelAtATime) {
    std::mt19937 rng(11);
    std::vector<uint32_t> under(64 * 5);
    for (auto& p : under) p = rng();
    const std::vector<std::pair<uint32_t, uint32_t>> veils = {{0x00000000u, 95}, {0xa0101010u, 95}, {0x40ffffffu, 0}};
    KernelWidths().ForEach([&] {
        for (const auto& [add, keep] : veils)
            for (const bool alpha : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << std::hex << add << " keep " << std::dec << keep << " alpha " << alpha);
                std::vector<uint32_t> ours(under);
                // Rows of 64 and an odd 13 from an odd column.
                Engine::BlendFlat(ours.data(), 64, 64, 3, add, keep, alpha);
                Engine::BlendFlat(ours.data() + 3 * 64 + 5, 64, 13, 2, add, keep, alpha);
                for (int i = 0; i < 64 * 5; ++i) {
                    const int x = i % 64, y = i / 64;
                    const bool veiled = y < 3 || (x >= 5 && x < 18);
                    uint32_t want = under[size_t(i)];
                    if (veiled) {
                        want = 0;
                        for (int b = 0; b < 4; ++b)
                            want |= uint32_t(Engine::FlatBytes(uint8_t(under[size_t(i)] >> (8 * b)), add, keep,
                                                               alpha)[size_t(b)])
                                    << (8 * b);
                    }
                    ASSERT_EQ(ours[size_t(i)], want) << "pixel " << x << "," << y;
                }
            }
    });
}

}  // namespace

namespace {

// An untinted picture over a window's surface and a picture with alpha: the
// bytes of SDL's own blend, clear and opaque pixels included.
TEST(TintedBlend, AnUntintedPictureGivesTheBytesOfSdlsBlitter) {
    if (!Engine::kStraightBlendIsSdls) GTEST_SKIP() << "SDL blends untinted pictures itself on this processor";
    constexpr int w = 256, h = 16;
    std::mt19937 rng(5);
    std::vector<uint32_t> src(w * h), under(w * h);
    for (int i = 0; i < w * h; ++i) {
        // Every alpha along a row; whole clear and whole opaque rows too.
        const int x = i % w, y = i / w;
        const uint32_t a = y == 3 ? 0 : y == 4 ? 255 : uint32_t(x);
        src[size_t(i)] = a << 24 | (rng() & 0xffffffu);
        under[size_t(i)] = rng();
    }
    KernelWidths().ForEach([&] {
        for (const Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
            SCOPED_TRACE(SDL_GetPixelFormatName(format));
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(src.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
            ASSERT_TRUE(s && d);
            std::copy(under.begin(), under.end(), static_cast<uint32_t*>(d->pixels));
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
            ASSERT_EQ(SDL_BlitSurface(s, nullptr, d, nullptr), 0);
            std::vector<uint32_t> ours(under);
            // Whole rows, then an odd width from an odd column.
            Engine::BlendStraight(src.data(), w, ours.data(), w, w, h / 2);
            Engine::BlendStraight(src.data() + (h / 2) * w, w, ours.data() + (h / 2) * w, w, 5, h / 2);
            Engine::BlendStraight(src.data() + (h / 2) * w + 5, w, ours.data() + (h / 2) * w + 5, w, w - 5, h / 2);
            EXPECT_EQ(Differing(ours, d, src, under), 0);
            SDL_FreeSurface(s);
            SDL_FreeSurface(d);
        }
    });
}

}  // namespace
