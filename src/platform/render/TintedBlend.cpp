#include "platform/render/TintedBlend.h"

namespace Engine {
namespace {

template <bool TargetAlpha>
void Blend(const uint32_t* _src, int _srcPitch, uint32_t* _dst, int _dstPitch, int _w, int _h,
           const std::array<uint8_t, 4>& _rgba) {
    const uint32_t mr = _rgba[0], mg = _rgba[1], mb = _rgba[2], ma = _rgba[3];
    for (int y = 0; y < _h; ++y) {
        const uint32_t* s = _src + static_cast<long>(y) * _srcPitch;
        uint32_t* d = _dst + static_cast<long>(y) * _dstPitch;
        for (int x = 0; x < _w; ++x) {
            const uint32_t sp = s[x];
            const uint32_t a = (sp >> 24) * ma / 255;
            if (a == 0) {
                // Adds nothing; a surface without alpha gets its top byte cleared, as SDL does.
                if (!TargetAlpha) d[x] &= 0xffffffu;
                continue;
            }
            uint32_t r = ((sp >> 16) & 0xff) * mr / 255;
            uint32_t g = ((sp >> 8) & 0xff) * mg / 255;
            uint32_t b = (sp & 0xff) * mb / 255;
            if (a < 255) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            const uint32_t dp = d[x], keep = 255 - a;
            r += keep * ((dp >> 16) & 0xff) / 255;
            g += keep * ((dp >> 8) & 0xff) / 255;
            b += keep * (dp & 0xff) / 255;
            const uint32_t top = TargetAlpha ? a + keep * (dp >> 24) / 255 : 0;
            d[x] = top << 24 | r << 16 | g << 8 | b;
        }
    }
}

}  // namespace

void BlendTinted(const uint32_t* _src, int _srcPitch, uint32_t* _dst, int _dstPitch, int _w, int _h,
                 const std::array<uint8_t, 4>& _rgba, bool _targetAlpha) {
    if (_targetAlpha) Blend<true>(_src, _srcPitch, _dst, _dstPitch, _w, _h, _rgba);
    else
        Blend<false>(_src, _srcPitch, _dst, _dstPitch, _w, _h, _rgba);
}

}  // namespace Engine
