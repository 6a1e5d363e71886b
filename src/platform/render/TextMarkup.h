#pragma once
// The label markup: <size=N>, <color=name|#RRGGBB|#RRGGBBAA>, <b>, <i>,
// nested. A tag that is not closed in order, or that we do not know, stays
// in the text as written, so a typo shows up on screen instead of eating text.
#include <string>
#include <vector>

#include "platform/Math.h"

namespace Engine {

struct TextRun {
    std::string text;  // UTF-8, may hold '\n'
    float size = 0;    // reference pixels
    Color color{1, 1, 1, 1};
    bool hasColor = false;  // false: the run takes the label's colour
    bool bold = false;
    bool italic = false;
};

class TextMarkup {
public:
    // Splits the text into runs of one size, colour and style. Adjacent runs
    // with the same attributes are merged; empty runs are dropped.
    static std::vector<TextRun> Parse(const std::string& text, float baseSize);

    // Named colours ("orange", "grey", ...) and #RGB, #RRGGBB, #RRGGBBAA.
    static bool ParseColor(const std::string& value, Color* out);

    // The text with every recognised tag removed (what the player reads).
    static std::string StripTags(const std::string& text);
};

}  // namespace Engine
