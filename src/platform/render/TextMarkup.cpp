/*
 * Turns text with size, color, b and i tags into runs that each carry one style. Tokenize first
 * cuts the text into plain pieces and tags and marks the tags that pair up; Parse then walks the
 * tokens with a stack of styles. A tag that is malformed or has no partner stays in the output as
 * written. StripTags goes through Parse too, so both agree on what counts as a tag.
 */
#include "platform/render/TextMarkup.h"
#include "platform/Strings.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace Engine {
namespace {

enum class TagKind { Size, Color, Bold, Italic };

struct Token {
    std::string raw;  // the text as written
    bool isTag = false;
    bool closing = false;
    TagKind kind = TagKind::Size;
    float size = 0;
    Color color;
    // Set by Tokenize on both tags of a pair; Parse prints the raw text of a tag without it.
    bool matched = false;
};

std::string Unquote(std::string v) {
    // The length check keeps a lone quote character from counting as both the opening and the
    // closing one.
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
        return v.substr(1, v.size() - 2);
    return v;
}

bool ParseSize(const std::string& v, float* out) {
    if (v.empty()) return false;
    char* end = nullptr;
    float f = std::strtof(v.c_str(), &end);
    // The number must fill the whole value, so "12px" fails. Writing !(f > 0) instead of f <= 0
    // also turns away NaN, and the upper limit turns away infinity.
    if (end != v.c_str() + v.size() || !(f > 0) || f > 1000) return false;
    *out = f;
    return true;
}

// Reads "<...>" starting at s[i] == '<'. Returns the token when it is a tag we
// know with a valid value; nothing otherwise (then '<' is plain text).
std::optional<Token> ReadTag(const std::string& s, size_t i, size_t* endOut) {
    size_t close = s.find('>', i + 1);
    if (close == std::string::npos) return std::nullopt;
    std::string body = s.substr(i + 1, close - i - 1);
    // A second '<' before the '>' means this one is plain text. In "a < b <b>x</b>" the first '<'
    // is refused here, and the scan then reaches the real <b> by itself.
    if (body.empty() || body.find('<') != std::string::npos) return std::nullopt;
    Token t;
    t.raw = s.substr(i, close - i + 1);
    t.isTag = true;
    if (body[0] == '/') {
        t.closing = true;
        std::string name = Lower(body.substr(1));
        if (name == "size") t.kind = TagKind::Size;
        else if (name == "color")
            t.kind = TagKind::Color;
        else if (name == "b")
            t.kind = TagKind::Bold;
        else if (name == "i")
            t.kind = TagKind::Italic;
        else
            return std::nullopt;
    } else {
        // Without '=' the name is the whole body and the value is empty, which size and color
        // refuse; b and i in turn refuse any '='.
        size_t eq = body.find('=');
        std::string name = Lower(body.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : Unquote(body.substr(eq + 1));
        if (name == "size") {
            t.kind = TagKind::Size;
            if (!ParseSize(value, &t.size)) return std::nullopt;
        } else if (name == "color") {
            t.kind = TagKind::Color;
            if (!TextMarkup::ParseColor(value, &t.color)) return std::nullopt;
        } else if (name == "b" && eq == std::string::npos) {
            t.kind = TagKind::Bold;
        } else if (name == "i" && eq == std::string::npos) {
            t.kind = TagKind::Italic;
        } else {
            return std::nullopt;
        }
    }
    *endOut = close + 1;
    return t;
}

Token TextToken(const std::string& text) {
    Token t;
    t.raw = text;
    return t;
}

std::vector<Token> Tokenize(const std::string& s) {
    std::vector<Token> out;
    std::string text;
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t end = 0;
            if (auto tag = ReadTag(s, i, &end)) {
                if (!text.empty()) {
                    out.push_back(TextToken(text));
                    text.clear();
                }
                out.push_back(*tag);
                i = end;
                continue;
            }
        }
        // A '<' that starts no tag joins the text, and the scan moves on by just that character,
        // so a tag right behind it is still found.
        text += s[i++];
    }
    if (!text.empty()) out.push_back(TextToken(text));
    // Pair tags strictly in order; whatever does not pair is shown as text.
    std::vector<size_t> open;
    // A closing tag pairs only with the innermost tag still open. In "<b><i>x</b>" the open <i>
    // stands in the way of </b>, so nothing pairs and the whole string is shown as written.
    for (size_t k = 0; k < out.size(); ++k) {
        if (!out[k].isTag) continue;
        if (!out[k].closing) {
            open.push_back(k);
        } else if (!open.empty() && out[open.back()].kind == out[k].kind) {
            out[open.back()].matched = true;
            out[k].matched = true;
            open.pop_back();
        }
    }
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leaves the text out of the comparison, as it decides whether new text can join the previous run.
bool SameStyle(const TextRun& a, const TextRun& b) {
    return a.size == b.size && a.color == b.color && a.hasColor == b.hasColor && a.bold == b.bold &&
           a.italic == b.italic;
}

}  // namespace

// Takes #rgb, #rgba, #rrggbb, #rrggbbaa or a listed name, in any letter case. Without an alpha
// part the colour is opaque, and on failure *out is left untouched.
bool TextMarkup::ParseColor(const std::string& valueIn, Color* out) {
    std::string v = Lower(valueIn);
    if (!v.empty() && v[0] == '#') {
        std::string h = v.substr(1);
        // Must come before the digits are combined: Hex gives -1 for a bad character, which byte
        // and nib would work into the sum.
        for (char c : h)
            if (Hex(c) < 0) return false;
        auto byte = [&](size_t at) { return static_cast<float>(Hex(h[at]) * 16 + Hex(h[at + 1])) / 255.0f; };
        // Times 17 repeats the digit, so 8 becomes 136, the same as 88 in the long form, and f
        // reaches the full 255.
        auto nib = [&](size_t at) { return static_cast<float>(Hex(h[at]) * 17) / 255.0f; };
        if (h.size() == 6 || h.size() == 8) {
            *out = {byte(0), byte(2), byte(4), h.size() == 8 ? byte(6) : 1.0f};
            return true;
        }
        if (h.size() == 3 || h.size() == 4) {
            *out = {nib(0), nib(1), nib(2), h.size() == 4 ? nib(3) : 1.0f};
            return true;
        }
        return false;
    }
    struct Named {
        const char* name;
        unsigned rgb;
    };
    static const Named kNames[] = {
        {"black", 0x000000},     {"white", 0xffffff},    {"red", 0xff0000},     {"green", 0x008000},
        {"lime", 0x00ff00},      {"blue", 0x0000ff},     {"yellow", 0xffff00},  {"orange", 0xffa500},
        {"purple", 0x800080},    {"brown", 0xa52a2a},    {"grey", 0x808080},    {"gray", 0x808080},
        {"cyan", 0x00ffff},      {"aqua", 0x00ffff},     {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff},
        {"lightblue", 0xadd8e6}, {"darkblue", 0x0000a0}, {"navy", 0x000080},    {"maroon", 0x800000},
        {"olive", 0x808000},     {"silver", 0xc0c0c0},   {"teal", 0x008080},    {"pink", 0xffc0cb},
    };
    for (const auto& n : kNames) {
        if (v == n.name) {
            *out = {static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f, static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
                    static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
            return true;
        }
    }
    return false;
}

std::vector<TextRun> TextMarkup::Parse(const std::string& text, float baseSize) {
    std::vector<Token> tokens = Tokenize(text);
    std::vector<TextRun> runs;
    std::vector<TextRun> stack;  // the style in force, one entry per open tag
    TextRun base;
    base.size = baseSize;
    stack.push_back(base);
    auto append = [&](const std::string& s) {
        if (s.empty()) return;
        const TextRun& style = stack.back();
        // Text in an unchanged style extends the last run, so "a<b></b>c" gives the single run
        // "ac".
        if (!runs.empty() && SameStyle(runs.back(), style)) {
            runs.back().text += s;
            return;
        }
        TextRun r = style;
        r.text = s;
        runs.push_back(std::move(r));
    };
    for (const Token& t : tokens) {
        if (!t.isTag || !t.matched) {
            append(t.raw);
            continue;
        }
        if (t.closing) {
            // A matched closing tag comes after its own opening tag, which pushed an entry, so the
            // base style at the bottom is never popped.
            stack.pop_back();
            continue;
        }
        // Starts from the enclosing style and changes one property, so a size inside <b> stays
        // bold. The size replaces the outer one and is not relative to it.
        TextRun next = stack.back();
        next.text.clear();
        switch (t.kind) {
            case TagKind::Size:
                next.size = t.size;
                break;
            case TagKind::Color:
                next.color = t.color;
                next.hasColor = true;
                break;
            case TagKind::Bold:
                next.bold = true;
                break;
            case TagKind::Italic:
                next.italic = true;
                break;
        }
        stack.push_back(std::move(next));
    }
    return runs;
}

std::string TextMarkup::StripTags(const std::string& text) {
    std::string out;
    // The base size of 1 is arbitrary: it affects only the styles, which are dropped here.
    for (const TextRun& r : Parse(text, 1)) out += r.text;
    return out;
}

}  // namespace Engine
