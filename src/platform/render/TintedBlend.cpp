/*
 * Blends rows of 32-bit pixels over others in three ways: a tinted picture, one flat colour, and
 * an untinted picture with its own alpha. Each way has a one-pixel formula that sets the bytes,
 * and kernels that do the same sums on four or eight pixels in 16-bit lanes. A row runs the
 * eight-pixel kernel first if g_wide allows it; that kernel returns where it stopped, and the row
 * function goes on from there by fours and then singly. A change to a formula therefore has to be
 * made in its one-pixel, SSE2 and AVX2 forms alike.
 */
#include "platform/render/TintedBlend.h"

#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tied to GCC and Clang because the target attribute and the processor check used below are their
// extensions.
#define WIDE_BLENDS 1
#include <immintrin.h>
#endif

namespace Engine {
namespace {

// x / 255 rounded down, exact for every x up to 255 * 255.
constexpr uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

// One pixel. A pixel the tint leaves wholly transparent comes out as it was
// (0 added, 255/255 of it kept), without a case of its own.
template <bool TargetAlpha>
inline uint32_t BlendPixel(uint32_t sp, uint32_t dp, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
    // The tint's alpha scales the pixel's own: 128 under a tint alpha of 128 gives 16384 / 255 =
    // 64, so 191 of what is there is kept.
    const uint32_t a = Div255((sp >> 24) * ma), keep = 255 - a;
    // Each of the three divisions rounds down by itself; folding them together would change the
    // bytes. With a = 64, a red of 200 untinted over 100 gives 12800 / 255 = 50 plus 19100 / 255 =
    // 74, so 124.
    const uint32_t r = Div255(Div255(((sp >> 16) & 0xff) * mr) * a) + Div255(keep * ((dp >> 16) & 0xff));
    const uint32_t g = Div255(Div255(((sp >> 8) & 0xff) * mg) * a) + Div255(keep * ((dp >> 8) & 0xff));
    const uint32_t b = Div255(Div255((sp & 0xff) * mb) * a) + Div255(keep * (dp & 0xff));
    // An opaque target stays opaque: with a = 64 the sum is 64 + 191 = 255.
    const uint32_t top = TargetAlpha ? a + Div255(keep * (dp >> 24)) : 0;
    // No channel can spill into the next: the first part is at most a and the second at most 255 -
    // a.
    return top << 24 | r << 16 | g << 8 | b;
}

#if defined(__SSE2__)
// x / 255 in each 16-bit lane, exact up to 255 * 255.
inline __m128i Div255(__m128i x) {
    // The largest sum, 65025 + 1 + 254 = 65280, still fits an unsigned 16-bit lane. The shifts
    // have to be the logical ones, since such values have the sign bit set.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels in 16-bit lanes (b, g, r, a, b, g, r, a), the same sums as BlendPixel.
template <bool TargetAlpha>
inline __m128i BlendTwo(__m128i s, __m128i d, __m128i mod) {
    // After this the alpha lane holds the tinted alpha, which the shuffles below spread; taking
    // the alpha before this step would ignore the tint's own.
    s = Div255(_mm_mullo_epi16(s, mod));
    // Each pixel's alpha in all four of its lanes.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    // Colour times alpha; the alpha lane times 255/255 stays the alpha.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
    s = Div255(_mm_mullo_epi16(s, by));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // Both parts are rounded down before they are added, as in BlendPixel, and so add up to 255 at
    // most.
    __m128i out = _mm_add_epi16(s, Div255(_mm_mullo_epi16(keep, d)));
    if (!TargetAlpha) out = _mm_andnot_si128(alphaLanes, out);
    return out;
}
#endif

// An untinted picture as SDL 2's blitter lays it over 32-bit pixels: a clear
// pixel leaves what is there, an opaque one replaces it whole, and between
// them each byte is (s * a >> 8) + (d * (255 - a) >> 8), the top byte with
// 255 for a.
inline uint32_t StraightPixel(uint32_t sp, uint32_t dp) {
    const uint32_t a = sp >> 24;
    // The formula below would not leave the target alone at zero alpha: 200 * 255 >> 8 is 199.
    if (a == 0) return dp;
    // Likewise a full alpha would lose one: 255 * 255 >> 8 is 254.
    if (a == 255) return sp;
    uint32_t out = 0;
    for (int b = 0; b < 4; ++b) {
        const uint32_t s = (sp >> (8 * b)) & 0xff, d = (dp >> (8 * b)) & 0xff;
        // With a = 128, a colour of 200 over 100 gives 100 + 49 = 149. The top byte over an opaque
        // target gives 127 + 126 = 253, so it does not stay at 255.
        out |= (((s * (b == 3 ? 255 : a)) >> 8) + ((d * (255 - a)) >> 8)) << (8 * b);
    }
    return out;
}

#if defined(__SSE2__)
// Only the in-between sum of StraightPixel, for two pixels. The clear and opaque cases are not
// told apart here, so the caller has to put those pixels right afterwards.
inline __m128i StraightTwo(__m128i s, __m128i d) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i by = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, _mm_set1_epi16(255)));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, by), 8), _mm_srli_epi16(_mm_mullo_epi16(d, keep), 8));
}
#endif

#if defined(WIDE_BLENDS)
// The same sums eight pixels at a time where the processor has AVX2; the
// lanes hold the same numbers as the four-pixel kernels', so the bytes agree.
#define WIDE __attribute__((target("avx2")))

// Like all functions marked WIDE, this is built with AVX2 instructions whatever the build's own
// flags, so it may run only once CanGoWide has said yes.
WIDE inline __m256i Div255(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_set1_epi16(1)), _mm256_srli_epi16(x, 8)), 8);
}

// The top 16 bits of each 64-bit group, which is where a widened pixel has its alpha.
WIDE inline __m256i AlphaLanes() { return _mm256_set1_epi64x(int64_t(0xffff000000000000ull)); }

// Four pixels here despite the name: two in each 128-bit half, since the shuffles work on the
// halves separately.
template <bool TargetAlpha>
WIDE inline __m256i BlendTwo(__m256i s, __m256i d, __m256i mod) {
    s = Div255(_mm256_mullo_epi16(s, mod));
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    const __m256i by =
        _mm256_or_si256(_mm256_andnot_si256(AlphaLanes(), a), _mm256_and_si256(AlphaLanes(), _mm256_set1_epi16(255)));
    s = Div255(_mm256_mullo_epi16(s, by));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    __m256i out = _mm256_add_epi16(s, Div255(_mm256_mullo_epi16(keep, d)));
    if (!TargetAlpha) out = _mm256_andnot_si256(AlphaLanes(), out);
    return out;
}

// Blends whole groups of eight from the start of the row; returns where it stopped.
template <bool TargetAlpha>
WIDE int BlendRowWide(const uint32_t* s, uint32_t* d, int w, const std::array<uint8_t, 4>& rgba) {
    const __m256i zero = _mm256_setzero_si256();
    // Lanes run blue, green, red, alpha from the low end, while rgba starts with red; hence red at
    // bit 32 and blue at bit 0.
    const __m256i mod = _mm256_set1_epi64x(
        int64_t(uint64_t(rgba[3]) << 48 | uint64_t(rgba[0]) << 32 | uint64_t(rgba[1]) << 16 | uint64_t(rgba[2])));
    int x = 0;
    // For a row of 21 this does pixels 0 to 15 and returns 16; BlendRow then takes 16 to 19 in one
    // group of four, where SSE2 is built in, and 20 alone.
    for (; x + 8 <= w; x += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        // All 32 mask bits are set only if all eight source alphas are zero; one visible pixel
        // sends the whole group through the sums.
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_srli_epi32(sp, 24), zero)) == -1) {
            // The colours stay, but the top byte still has to become 0, as BlendPixel would write
            // it.
            if (!TargetAlpha) {
                const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                                    _mm256_and_si256(dp, _mm256_set1_epi32(0xffffff)));
            }
            continue;
        }
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        // Within each half: pixels 0-1 and 2-3 widened, then packed back in order.
        const __m256i lo = BlendTwo<TargetAlpha>(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero), mod);
        const __m256i hi = BlendTwo<TargetAlpha>(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero), mod);
        // Unpacking and packing both stay within the 128-bit halves, so pixels 0, 1, 4, 5 in lo
        // and 2, 3, 6, 7 in hi come back in their first order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

// FlatPixel's sum on groups of eight; returns the first pixel not done, for FlatRow to go on from.
template <bool TargetAlpha>
WIDE int FlatRowWide(uint32_t* d, int w, uint32_t add32, uint32_t keep32) {
    const __m256i zero = _mm256_setzero_si256();
    // The colour is the same for all pixels, so one widened copy serves both lo and hi.
    const __m256i add = _mm256_unpacklo_epi8(_mm256_set1_epi32(int(add32)), zero);
    const __m256i keep = _mm256_set1_epi16(short(keep32));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        __m256i lo = _mm256_add_epi16(add, Div255(_mm256_mullo_epi16(keep, _mm256_unpacklo_epi8(dp, zero))));
        __m256i hi = _mm256_add_epi16(add, Div255(_mm256_mullo_epi16(keep, _mm256_unpackhi_epi8(dp, zero))));
        // The colour's own top byte was added as well, so the alpha lanes are cleared after the
        // sum, not before.
        if (!TargetAlpha) {
            lo = _mm256_andnot_si256(AlphaLanes(), lo);
            hi = _mm256_andnot_si256(AlphaLanes(), hi);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

WIDE inline __m256i StraightTwo(__m256i s, __m256i d) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xff), 0xff);
    const __m256i by =
        _mm256_or_si256(_mm256_andnot_si256(AlphaLanes(), a), _mm256_and_si256(AlphaLanes(), _mm256_set1_epi16(255)));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, by), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d, keep), 8));
}

// Works out the in-between sum for all eight pixels and then picks the right result for each, so a
// group of mixed alphas needs no branches.
WIDE int StraightRowWide(const uint32_t* s, uint32_t* d, int w) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i sp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
        const __m256i a = _mm256_srli_epi32(sp, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero);
        // Nothing is written, so the target's top bytes stay too, unlike in BlendRowWide for a
        // target without alpha.
        if (_mm256_movemask_epi8(clear) == -1) continue;
        const __m256i opaque = _mm256_cmpeq_epi32(a, full);
        const __m256i dp = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        const __m256i lo = StraightTwo(_mm256_unpacklo_epi8(sp, zero), _mm256_unpacklo_epi8(dp, zero));
        const __m256i hi = StraightTwo(_mm256_unpackhi_epi8(sp, zero), _mm256_unpackhi_epi8(dp, zero));
        const __m256i mixed = _mm256_packus_epi16(lo, hi);
        // The masks cover whole pixels and never overlap: clear ones keep the target, opaque ones
        // take the source, the rest take the sum. Without this, both would come out a shade
        // darker, as StraightPixel's early returns show.
        const __m256i out = _mm256_or_si256(_mm256_or_si256(_mm256_and_si256(clear, dp), _mm256_and_si256(opaque, sp)),
                                            _mm256_andnot_si256(_mm256_or_si256(clear, opaque), mixed));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), out);
    }
    return x;
}

#undef WIDE
#else
template <bool TargetAlpha>
int BlendRowWide(const uint32_t*, uint32_t*, int, const std::array<uint8_t, 4>&) {
    return 0;
}
template <bool TargetAlpha>
int FlatRowWide(uint32_t*, int, uint32_t, uint32_t) {
    return 0;
}
int StraightRowWide(const uint32_t*, uint32_t*, int) { return 0; }
#endif

// Asks the processor at run time, as a build for plain x86-64 may run with or without AVX2.
bool CanGoWide() {
#if defined(WIDE_BLENDS)
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Set once: whether the eight-pixel kernels run (tests turn them off to check the others).
std::atomic<int> g_wide{-1};

// A value of -1 means not asked yet. Relaxed order is enough because the flag guards no other
// data, and threads that find -1 together work out the same answer.
bool WideBlends() {
    int w = g_wide.load(std::memory_order_relaxed);
    if (w < 0) g_wide.store(w = CanGoWide() ? 1 : 0, std::memory_order_relaxed);
    return w == 1;
}

// One pixel under a veil: each byte the veil's plus keep / 255 of itself.
template <bool TargetAlpha>
inline uint32_t FlatPixel(uint32_t p, uint32_t add32, uint32_t keep32) {
    // Each byte of add32 plus keep32 has to stay within 255, or the sum would run into the next
    // byte. For half-dark black, add32 0x80000000 and keep32 127, a byte of 200 becomes 25400 /
    // 255 = 99.
    uint32_t out = 0;
    // Stopping at three bytes leaves the top one 0 for a target without alpha.
    for (int b = 0; b < (TargetAlpha ? 4 : 3); ++b)
        out |= (((add32 >> (8 * b)) & 0xff) + Div255(keep32 * ((p >> (8 * b)) & 0xff))) << (8 * b);
    return out;
}

// Four pixels at a time from `x` to the end of the row (then one at a time).
template <bool TargetAlpha>
void BlendRow(const uint32_t* s, uint32_t* d, int x, int w, const std::array<uint8_t, 4>& rgba) {
    const uint32_t mr = rgba[0], mg = rgba[1], mb = rgba[2], ma = rgba[3];
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Arguments go from the highest lane to the lowest, so blue ends up lowest, beside the blue of
    // the unpacked pixels.
    const __m128i mod =
        _mm_set_epi16(short(ma), short(mr), short(mg), short(mb), short(ma), short(mr), short(mg), short(mb));
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        // Four wholly clear pixels change nothing (the usual case in text).
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(sp, 24), zero)) == 0xffff) {
            // Skipping the sums must not skip the zero top byte that the other pixels of the row
            // get.
            if (!TargetAlpha) {
                const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_and_si128(dp, _mm_set1_epi32(0xffffff)));
            }
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = BlendTwo<TargetAlpha>(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mod);
        const __m128i hi = BlendTwo<TargetAlpha>(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mod);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
#endif
    // Does the last pixels, at most three after the SSE2 loop, or all from `x` on without SSE2.
    for (; x < w; ++x) d[x] = BlendPixel<TargetAlpha>(s[x], d[x], mr, mg, mb, ma);
}

// Goes on from `x`, where the wide kernel stopped, and gives each pixel what FlatPixel gives.
template <bool TargetAlpha>
void FlatRow(uint32_t* d, int x, int w, uint32_t add32, uint32_t keep32) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i add = _mm_unpacklo_epi8(_mm_set1_epi32(int(add32)), zero);
    // One factor for all lanes, alpha included; the top byte is kept in the same share as the
    // colours.
    const __m128i keep = _mm_set1_epi16(short(keep32));
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    for (; x + 4 <= w; x += 4) {
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        __m128i lo = _mm_add_epi16(add, Div255(_mm_mullo_epi16(keep, _mm_unpacklo_epi8(dp, zero))));
        __m128i hi = _mm_add_epi16(add, Div255(_mm_mullo_epi16(keep, _mm_unpackhi_epi8(dp, zero))));
        if (!TargetAlpha) {
            lo = _mm_andnot_si128(alphaLanes, lo);
            hi = _mm_andnot_si128(alphaLanes, hi);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < w; ++x) d[x] = FlatPixel<TargetAlpha>(d[x], add32, keep32);
}

// Starts at `x`, which is 0 if no wide kernel ran. Pixels before it are already blended and must
// not be touched again: a second pass would lay the picture over itself.
void StraightRow(const uint32_t* s, uint32_t* d, int x, int w) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    for (; x + 4 <= w; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i a = _mm_srli_epi32(sp, 24);
        const __m128i clear = _mm_cmpeq_epi32(a, zero);
        if (_mm_movemask_epi8(clear) == 0xffff) continue;
        const __m128i opaque = _mm_cmpeq_epi32(a, full);
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = StraightTwo(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero));
        const __m128i hi = StraightTwo(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero));
        const __m128i mixed = _mm_packus_epi16(lo, hi);
        // Chooses by pixel as StraightRowWide does, putting back what the shift by 8 gets wrong
        // for clear and opaque pixels.
        const __m128i out = _mm_or_si128(_mm_or_si128(_mm_and_si128(clear, dp), _mm_and_si128(opaque, sp)),
                                         _mm_andnot_si128(_mm_or_si128(clear, opaque), mixed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
#endif
    for (; x < w; ++x) d[x] = StraightPixel(s[x], d[x]);
}

template <bool TargetAlpha>
void Blend(const uint32_t* _src, int _srcPitch, uint32_t* _dst, int _dstPitch, int _w, int _h,
           const std::array<uint8_t, 4>& _rgba) {
    // Read once, so all rows of one call use the same kernels even if UseWideBlends is called
    // meanwhile.
    const bool wide = WideBlends();
    for (int y = 0; y < _h; ++y) {
        // Pitches count pixels, not bytes, so plain pointer steps are right; y is widened first so
        // that the product is worked out as a long.
        const uint32_t* s = _src + static_cast<long>(y) * _srcPitch;
        uint32_t* d = _dst + static_cast<long>(y) * _dstPitch;
        // The wide kernel runs while the arguments are being worked out, and its return value is
        // where BlendRow starts.
        BlendRow<TargetAlpha>(s, d, wide ? BlendRowWide<TargetAlpha>(s, d, _w, _rgba) : 0, _w, _rgba);
    }
}

// Blends in place, row by row; pixels between _w and the pitch are left alone.
template <bool TargetAlpha>
void Flat(uint32_t* _dst, int _dstPitch, int _w, int _h, uint32_t _add, uint32_t _keep) {
    const bool wide = WideBlends();
    for (int y = 0; y < _h; ++y) {
        uint32_t* d = _dst + static_cast<long>(y) * _dstPitch;
        FlatRow<TargetAlpha>(d, wide ? FlatRowWide<TargetAlpha>(d, _w, _add, _keep) : 0, _w, _add, _keep);
    }
}

}  // namespace

// Replaces whatever WideBlends had settled on. Asking for the wide kernels where the processor
// lacks them stores 0 and returns false.
bool UseWideBlends(bool on) {
    const bool wide = on && CanGoWide();
    g_wide.store(wide ? 1 : 0, std::memory_order_relaxed);
    return wide;
}

// The flag becomes a template argument here, once a call, so the pixel loops carry no test for it.
void BlendFlat(uint32_t* _dst, int _dstPitch, int _w, int _h, uint32_t _add, uint32_t _keep, bool _targetAlpha) {
    if (_targetAlpha) Flat<true>(_dst, _dstPitch, _w, _h, _add, _keep);
    else
        Flat<false>(_dst, _dstPitch, _w, _h, _add, _keep);
}

std::array<uint8_t, 4> FlatBytes(uint8_t _under, uint32_t _add, uint32_t _keep, bool _targetAlpha) {
    // Worked out one pixel at a time: what the kernels are checked against.
    const uint32_t under = uint32_t(_under) * 0x01010101u;
    // `under` has the same byte in all four places, 0x40 giving 0x40404040, so one pixel shows the
    // result for every channel.
    const uint32_t p = _targetAlpha ? FlatPixel<true>(under, _add, _keep) : FlatPixel<false>(under, _add, _keep);
    return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
}

void BlendTinted(const uint32_t* _src, int _srcPitch, uint32_t* _dst, int _dstPitch, int _w, int _h,
                 const std::array<uint8_t, 4>& _rgba, bool _targetAlpha) {
    if (_targetAlpha) Blend<true>(_src, _srcPitch, _dst, _dstPitch, _w, _h, _rgba);
    else
        Blend<false>(_src, _srcPitch, _dst, _dstPitch, _w, _h, _rgba);
}

// Takes no flag for the target's format: the top byte is blended like the others whether or not it
// means alpha.
void BlendStraight(const uint32_t* _src, int _srcPitch, uint32_t* _dst, int _dstPitch, int _w, int _h) {
    const bool wide = WideBlends();
    for (int y = 0; y < _h; ++y) {
        const uint32_t* s = _src + static_cast<long>(y) * _srcPitch;
        uint32_t* d = _dst + static_cast<long>(y) * _dstPitch;
        StraightRow(s, d, wide ? StraightRowWide(s, d, _w) : 0, _w);
    }
}

}  // namespace Engine
