#pragma once
// Measures of word pictures as a child sees them on the white backboard.
//
// BoardContrast: the share of a picture's visible pixels that stand out from
// the board (WCAG contrast ratio of at least 1.25 against white). A white
// paint blob drawn as a thin outline scores about 0.14, a bare white tooth 0.08.
//
// LookAlike: how different two pictures of one topic look at a glance. Both
// are laid on the board, shrunk to 32 x 32 and softened (a 3 x 3 blur), as a
// picture looks on a far board; the distance is the mean CIELAB colour
// difference over the pixels either picture covers, taken with the second
// picture as drawn or mirrored (a shoe facing left is still a shoe), both as
// it is ("absolute") and relative to how far the two stand out from the board
// ("relative", so pale pictures are compared by their own contrast).
#include <vector>

#include "platform/render/ImagePixels.h"

namespace Tavrino {

constexpr float MIN_BOARD_CONTRAST = 0.2f;
constexpr float LOOKALIKE_ABSOLUTE = 10.0f;  // mean CIELAB difference
constexpr float LOOKALIKE_RELATIVE = 0.3f;   // of the pair's difference from the board

struct PictureLook {
    std::vector<float> lab;    // 32 x 32 x 3, blurred, on the board
    std::vector<float> cover;  // 32 x 32, blurred alpha
};

struct LookDistance {
    float absolute = 0;
    float relative = 0;
    bool Alike() const { return absolute < LOOKALIKE_ABSOLUTE || relative < LOOKALIKE_RELATIVE; }
};

float BoardContrast(const Engine::RgbaImage& _img);
PictureLook LookOf(const Engine::RgbaImage& _img);
LookDistance LookAlike(const PictureLook& _a, const PictureLook& _b);

}  // namespace Tavrino
