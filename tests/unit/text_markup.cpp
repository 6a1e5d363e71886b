// Label markup: what the player reads and in which size and colour.
#include <gtest/gtest.h>

#include "platform/render/TextMarkup.h"

using Engine::Color;
using Engine::TextMarkup;
using Engine::TextRun;

namespace {

// One expected run of a Case row. The color is compared only when hasColor is true, so rows with
// false carry kAny as filler, and a label's own colour never comes into the comparison.
struct RunExpect {
    std::string text;
    float size;
    bool hasColor;
    Color color;
};

struct Case {
    const char* name;
    std::string input;
    std::vector<RunExpect> runs;
};

constexpr Color kOrange{1.0f, 165 / 255.0f, 0.0f, 1.0f};
constexpr Color kAny{1, 1, 1, 1};

// The tolerance is below one step of an 8-bit channel (1/255 is about 0.0039), so float rounding
// passes but a channel that is off by one step fails.
void ExpectColor(const Color& a, const Color& b) {
    EXPECT_NEAR(a.r, b.r, 1e-3);
    EXPECT_NEAR(a.g, b.g, 1e-3);
    EXPECT_NEAR(a.b, b.b, 1e-3);
    EXPECT_NEAR(a.a, b.a, 1e-3);
}

TEST(TextMarkup, ParsesTable) {
    // The 40 in these rows is the base size handed to Parse below; a size tag replaces it only
    // between its own pair. Neighbouring text of equal style must come back as one run: once the
    // empty pair in "a<color=red></color>b" is dropped, "ab" is one run, not two.
    const std::vector<Case> cases = {
        {"plain", "Hello", {{"Hello", 40, false, kAny}}},
        {"size", "a<size=45>b</size>c", {{"a", 40, false, kAny}, {"b", 45, false, kAny}, {"c", 40, false, kAny}}},
        {"level line",
         "Animals\n<color=orange><size=45>Practice Mode</size></color>",
         {{"Animals\n", 40, false, kAny}, {"Practice Mode", 45, true, kOrange}}},
        {"nested inner wins",
         "<color=red>r<color=#00FF00>g</color>r</color>",
         {{"r", 40, true, {1, 0, 0, 1}}, {"g", 40, true, {0, 1, 0, 1}}, {"r", 40, true, {1, 0, 0, 1}}}},
        {"hex with alpha", "<color=#FF000080>x</color>", {{"x", 40, true, {1, 0, 0, 128 / 255.0f}}}},
        {"quoted value", "<color=\"blue\">x</color>", {{"x", 40, true, {0, 0, 1, 1}}}},
        {"unknown tag stays", "<foo>x</foo>", {{"<foo>x</foo>", 40, false, kAny}}},
        {"unclosed open stays", "<size=45>x", {{"<size=45>x", 40, false, kAny}}},
        {"stray close stays", "x</color>", {{"x</color>", 40, false, kAny}}},
        // Only the pair that nests properly takes effect.
        {"crossed tags",
         "<size=45><color=red>x</size></color>",
         {{"<size=45>", 40, false, kAny}, {"x</size>", 40, true, {1, 0, 0, 1}}}},
        {"bad colour name stays", "<color=chartreusey>x</color>", {{"<color=chartreusey>x</color>", 40, false, kAny}}},
        {"bad size stays", "<size=abc>x</size>", {{"<size=abc>x</size>", 40, false, kAny}}},
        {"lone angle brackets", "3 < 4 > 2 <", {{"3 < 4 > 2 <", 40, false, kAny}}},
        {"empty pair vanishes", "a<color=red></color>b", {{"ab", 40, false, kAny}}},
        {"share cool-down once joined",
         "over time.<size=45>\n-Time remaining-\n<color=blue>04:59:59</color></size>",
         {{"over time.", 40, false, kAny},
          {"\n-Time remaining-\n", 45, false, kAny},
          {"04:59:59", 45, true, {0, 0, 1, 1}}}},
        {"hangul",
         "<color=yellow>사과</color>는 빨개요",
         {{"사과", 40, true, {1, 1, 0, 1}}, {"는 빨개요", 40, false, kAny}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TextRun> runs = TextMarkup::Parse(c.input, 40);
        // This has to be fatal: the loop below runs over the parsed runs but also indexes the
        // expected ones, so a surplus run would read past the end of c.runs.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            // Exact comparison is fine for these floats, since 40 and 45 have exact
            // representations.
            EXPECT_EQ(runs[i].size, c.runs[i].size);
            EXPECT_EQ(runs[i].hasColor, c.runs[i].hasColor);
            if (c.runs[i].hasColor) ExpectColor(runs[i].color, c.runs[i].color);
        }
    }
}

TEST(TextMarkup, ColourValues) {
    struct C {
        const char* v;
        bool ok;
        Color c;
    };
    // Names match in any case, as "YELLOW" shows. In the three-digit form each digit stands for a
    // doubled one, so f becomes ff and gives 1. With eight digits the last pair is alpha, here
    // 0x78 / 255. Five digits or a letter beyond F are refused.
    const C cases[] = {
        {"grey", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"gray", true, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"YELLOW", true, {1, 1, 0, 1}},
        {"#fff", true, {1, 1, 1, 1}},
        {"#123456", true, {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}},
        {"#12345678", true, {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f}},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.v);
        // Starts outside the 0 to 1 range, so a call that returns true without writing the colour
        // fails the check below. After a refusal the content of out is not looked at.
        Color out{9, 9, 9, 9};
        EXPECT_EQ(TextMarkup::ParseColor(c.v, &out), c.ok);
        if (c.ok) ExpectColor(out, c.c);
    }
}

TEST(TextMarkup, StripTagsKeepsUnknownOnes) {
    EXPECT_EQ(TextMarkup::StripTags("QUIZ TIME !\n<size=45><color=orange>cat</color></size> <x>"),
              "QUIZ TIME !\ncat <x>");
}

}  // namespace
