/*
 * Scores pictures by their colour on a white background. BoardContrast works on the pixels
 * directly, while a comparison takes two steps: LookOf reduces a picture to a small grid of
 * blurred Lab colour and cover, and LookAlike compares two such grids without going back to the
 * pixels. Both routes blend through OnBoard first, which reads four bytes per pixel with alpha
 * last and not yet multiplied into the colour.
 */
#include "core/PictureCheck.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Tavrino {

namespace {

// Side of the grid. LookOf, Blur and LookAlike all index by it, so the sizes of lab and cover must
// follow it.
constexpr int N = 32;

// Undoes the sRGB curve, because the luminance and XYZ weights used below hold for linear light
// only.
float Linear(float _c) { return _c <= 0.04045f ? _c / 12.92f : std::pow((_c + 0.055f) / 1.055f, 2.4f); }

// Colour of a pixel laid on the white board, 0..1 per channel.
std::array<float, 3> OnBoard(const uint8_t* _p) {
    const float a = float(_p[3]) / 255.0f;
    return {(float(_p[0]) * a + 255.0f * (1 - a)) / 255.0f, (float(_p[1]) * a + 255.0f * (1 - a)) / 255.0f,
            (float(_p[2]) * a + 255.0f * (1 - a)) / 255.0f};
}

std::array<float, 3> Lab(const std::array<float, 3>& _rgb) {
    const float r = Linear(_rgb[0]), g = Linear(_rgb[1]), b = Linear(_rgb[2]);
    // Dividing by the D65 white point makes white come out as about (100, 0, 0), the value
    // LookAlike measures against. Y needs no divisor, as it is already 1 for white.
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116.0f; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// 3 x 3 mean with the edge pixels repeated.
std::vector<float> Blur(const std::vector<float>& _v, int _ch) {
    // A separate buffer, so that neighbours are read before blurring.
    std::vector<float> out(_v.size());
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x)
            for (int c = 0; c < _ch; ++c) {
                float s = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // In a corner the corner cell itself is counted four times, so the divisor
                        // stays 9 everywhere.
                        const int yy = std::clamp(y + dy, 0, N - 1), xx = std::clamp(x + dx, 0, N - 1);
                        s += _v[size_t((yy * N + xx) * _ch + c)];
                    }
                out[size_t((y * N + x) * _ch + c)] = s / 9.0f;
            }
    return out;
}

// Straight-line distance between two Lab colours.
float Diff(const float* _a, const float* _b) {
    return std::sqrt((_a[0] - _b[0]) * (_a[0] - _b[0]) + (_a[1] - _b[1]) * (_a[1] - _b[1]) +
                     (_a[2] - _b[2]) * (_a[2] - _b[2]));
}

}  // namespace

float BoardContrast(const Engine::RgbaImage& _img) {
    size_t seen = 0, stands = 0;
    for (size_t i = 0; i + 3 < _img.rgba.size(); i += 4) {
        // Pixels less than about half opaque count neither as seen nor as standing out.
        if (_img.rgba[i + 3] < 128) continue;
        ++seen;
        const auto c = OnBoard(&_img.rgba[i]);
        const float lum = 0.2126f * Linear(c[0]) + 0.7152f * Linear(c[1]) + 0.0722f * Linear(c[2]);
        // White has luminance 1, hence 1.05 on top. A ratio of 1.25 means a luminance of at most
        // 0.79.
        if (1.05f / (lum + 0.05f) >= 1.25f) ++stands;
    }
    // A picture with no visible pixel scores 0 instead of dividing by zero.
    return seen ? float(stands) / float(seen) : 0.0f;
}

PictureLook LookOf(const Engine::RgbaImage& _img) {
    // Box-average the picture, laid on the board, into 32 x 32 cells.
    std::vector<float> rgb(N * N * 3, 0.0f), alpha(N * N, 0.0f), count(N * N, 0.0f);
    for (int y = 0; y < _img.height; ++y)
        for (int x = 0; x < _img.width; ++x) {
            const uint8_t* p = &_img.rgba[size_t((y * _img.width + x) * 4)];
            // In a picture 100 wide, x = 99 gives 99 * 32 / 100 = 31, the last cell.
            const int cx = std::min(N - 1, x * N / std::max(1, _img.width));
            const int cy = std::min(N - 1, y * N / std::max(1, _img.height));
            const size_t k = size_t(cy * N + cx);
            const auto c = OnBoard(p);
            for (int ch = 0; ch < 3; ++ch) rgb[k * 3 + size_t(ch)] += c[size_t(ch)];
            alpha[k] += float(p[3]) / 255.0f;
            count[k] += 1;
        }
    PictureLook look;
    look.lab.resize(N * N * 3);
    look.cover.resize(N * N);
    for (size_t k = 0; k < size_t(N * N); ++k) {
        const float n = std::max(1.0f, count[k]);
        const auto lab = Lab({rgb[k * 3] / n, rgb[k * 3 + 1] / n, rgb[k * 3 + 2] / n});
        for (int ch = 0; ch < 3; ++ch) look.lab[k * 3 + size_t(ch)] = lab[size_t(ch)];
        look.cover[k] = alpha[k] / n;
    }
    look.lab = Blur(look.lab, 3);
    look.cover = Blur(look.cover, 1);
    return look;
}

LookDistance LookAlike(const PictureLook& _a, const PictureLook& _b) {
    const float white[3] = {100.0f, 0.0f, 0.0f};
    // If neither picture covers a cell enough, these huge values are returned and the pair does
    // not count as alike.
    LookDistance best{1e9f, 1e9f};
    for (bool mirror : {false, true}) {
        double diff = 0, inkA = 0, inkB = 0;
        int n = 0;
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) {
                // Only the second picture is flipped: column 0 of the first meets column 31 of the
                // second.
                const size_t ka = size_t(y * N + x), kb = size_t(y * N + (mirror ? N - 1 - x : x));
                if (std::max(_a.cover[ka], _b.cover[kb]) <= 0.25f) continue;
                diff += Diff(&_a.lab[ka * 3], &_b.lab[kb * 3]);
                inkA += Diff(&_a.lab[ka * 3], white);
                inkB += Diff(&_b.lab[kb * 3], white);
                ++n;
            }
        if (!n) continue;
        const float absolute = float(diff / n);
        // With a summed diff of 200 and inks of 1000 and 800 this is 0.2. The floor avoids a zero
        // divisor when both are white.
        const float relative = float(diff / std::max(1e-6, std::max(inkA, inkB)));
        // The two minima are kept apart, so one may come from the mirrored pass and the other from
        // the plain one.
        if (absolute < best.absolute) best.absolute = absolute;
        if (relative < best.relative) best.relative = relative;
    }
    return best;
}

}  // namespace Tavrino
