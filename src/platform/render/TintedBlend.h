#pragma once
// A tinted or faded picture blended over the software renderer's pixels,
// byte for byte as SDL 2's own blitter for 32-bit pictures with a colour or
// alpha modulation does it (each channel scaled by the tint and divided by
// 255, the colour by the alpha, then laid over what is there), but skipping
// the pixels the tint leaves wholly transparent: they change nothing, and
// in a line of text or a soft glow they are most of the rectangle.
#include <array>
#include <cstdint>

namespace Engine {

// Source: ARGB8888, straight alpha. Target: ARGB8888 when `targetAlpha`,
// else XRGB8888 (a window's surface), whose top byte is written 0.
// Pitches are in pixels. rgba: the tint and alpha modulation.
void BlendTinted(const uint32_t* _src, int _srcPitch, uint32_t* _dst, int _dstPitch, int _w, int _h,
                 const std::array<uint8_t, 4>& _rgba, bool _targetAlpha);

// One colour blended over a rectangle (a dimming veil): each byte becomes
// the byte of `_add` plus `_keep` / 255 of itself, rounded down; with no
// `_targetAlpha` the top byte becomes 0.
void BlendFlat(uint32_t* _dst, int _dstPitch, int _w, int _h, uint32_t _add, uint32_t _keep, bool _targetAlpha);
// The bytes BlendFlat gives for one byte under it, channel by channel
// (blue, green, red, top), to compare with what another blend gives.
std::array<uint8_t, 4> FlatBytes(uint8_t _under, uint32_t _add, uint32_t _keep, bool _targetAlpha);

// An untinted picture with its own alpha laid over the pixels as SDL 2's
// blitter does on x86 (its MMX path: a shift by 8, not a division by 255);
// both formats as BlendTinted, whose top byte comes out as that blitter's.
// Elsewhere SDL blends these its own way: the renderer leaves them to it.
#if defined(__x86_64__)
constexpr bool kStraightBlendIsSdls = true;
#else
constexpr bool kStraightBlendIsSdls = false;
#endif
void BlendStraight(const uint32_t* _src, int _srcPitch, uint32_t* _dst, int _dstPitch, int _w, int _h);

// Eight pixels at a time where the processor can (AVX2; the default), else
// four. Both give the same bytes; tests check each. Returns whether the
// wide kernels are used now.
bool UseWideBlends(bool _on);

}  // namespace Engine
