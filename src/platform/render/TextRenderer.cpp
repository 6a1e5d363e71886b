/*
 * Turns marked-up text into pixels: runs are measured with SDL_ttf, broken into lines, placed in a
 * box and composited into memory buffers, which Render then uploads as textures. Layout and Raster
 * share LayoutFitted, which calls LayoutRuns again for the sizes it tries, so measured and drawn
 * text agree. The result travels in a Laid, whose font handles are borrowed from the fonts_ cache.
 * LayoutFitted may empty that cache when it starts, so a Laid must not be kept across calls. The
 * font bytes must outlive every open font, because SDL_ttf reads them on demand.
 */
#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Engine {
namespace {

TTF_Font* F(void* p) { return static_cast<TTF_Font*>(p); }

// Checked once at the start of a layout, so the cache can grow past this during one call: a
// best-fit search may open a font for each size it tries.
constexpr size_t kMaxOpenFonts = 32;
// Textures larger than this fail on many GPUs; text past it is not drawn.
constexpr int kMaxRasterSide = 4096;

enum class ClusterKind { Char, Space, Newline };

// One UTF-8 character and the index of its run. Keeping the run per character lets a word span
// several runs: "ab<b>cd</b>" wraps as one word drawn in two pieces.
struct Cluster {
    int run;
    std::string s;
    ClusterKind kind;
};

// Judges the length by the lead byte alone; continuation bytes are not checked. A Hangul syllable
// starting with 0xED gives 0xED >> 4 == 0xe, so 3 bytes.
size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    return 1;  // stray byte: keep it on its own
}

std::vector<Cluster> Clusters(const std::vector<TextRun>& runs) {
    std::vector<Cluster> out;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        for (size_t i = 0; i < t.size();) {
            // A sequence cut short at the end of a run is clamped to the bytes left, so substr and
            // i stay inside the string.
            size_t n = std::min(Utf8Length(static_cast<unsigned char>(t[i])), t.size() - i);
            std::string s = t.substr(i, n);
            i += n;
            // Dropping '\r' makes "\r\n" count as one line break.
            if (s == "\r") continue;
            ClusterKind k = s == "\n"                 ? ClusterKind::Newline
                            : (s == " " || s == "\t") ? ClusterKind::Space
                                                      : ClusterKind::Char;
            if (k == ClusterKind::Space) s = " ";
            out.push_back({static_cast<int>(r), std::move(s), k});
        }
    }
    return out;
}

// Straight-alpha "over" of a coverage mask (alpha of a white glyph surface)
// in colour c onto dst at (x, y).
void Composite(PixelBuffer& dst, SDL_Surface* mask, int x, int y, Color c) {
    if (c.a <= 0) return;
    // Colours go to 0..255, while ca also takes in the mask's division by 255: a mask byte of 255
    // with c.a = 0.5 gives a = 0.5.
    const float cr = Clamp01(c.r) * 255.0f, cg = Clamp01(c.g) * 255.0f, cb = Clamp01(c.b) * 255.0f;
    const float ca = Clamp01(c.a) / 255.0f;
    for (int sy = 0; sy < mask->h; ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= dst.height) continue;
        // The mask must be ARGB8888. Its pitch is in bytes, so the row is found on a byte pointer
        // before the cast to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(mask->pixels) + sy * mask->pitch);
        uint32_t* out = dst.pixels.data() + static_cast<size_t>(dy) * static_cast<size_t>(dst.width);
        for (int sx = 0; sx < mask->w; ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= dst.width) continue;
            float a = static_cast<float>(row[sx] >> 24) * ca;
            // Besides saving work, this keeps oa above zero for the division in ch.
            if (a <= 0) continue;
            uint32_t d = out[dx];
            float da = static_cast<float>(d >> 24) / 255.0f;
            // Dividing by the resulting alpha keeps the colour undiluted: on an empty pixel da =
            // 0, so oa = a and each channel comes out as src * a / a = src.
            float oa = a + da * (1 - a);
            float keep = da * (1 - a);
            auto ch = [&](float src, int shift) {
                float dc = static_cast<float>((d >> shift) & 0xff);
                return static_cast<uint32_t>(std::lround((src * a + dc * keep) / oa));
            };
            out[dx] = (static_cast<uint32_t>(std::lround(oa * 255.0f)) << 24) | (ch(cr, 16) << 16) | (ch(cg, 8) << 8) |
                      ch(cb, 0);
        }
    }
}

}  // namespace

// The working result of a layout. fonts runs parallel to runs, and Seg::run indexes both. Seg::x
// counts from the start of its line; Line::x and Line::top are in box space once LayoutFitted has
// aligned them.
struct TextRenderer::Laid {
    struct Seg {
        int run = 0;
        std::string text;
        float x = 0, w = 0;
    };
    struct Line {
        std::vector<Seg> segs;
        std::string plain;
        // ascent and skip are the largest among the fonts on the line; measured stays false until
        // a font has contributed to them.
        float x = 0, top = 0, width = 0, ascent = 0, skip = 0, height = 0;
        bool measured = false;
    };
    std::vector<TextRun> runs;
    std::vector<void*> fonts;  // per run
    std::vector<Line> lines;
    float width = 0, height = 0, fit = 1;
};

// The effect's colour and distance count only while an effect is on, so changing them on a plain
// label keeps the raster valid. For a baked result the label colour has to be checked separately,
// with RenderedText::Matches.
bool TextStyle::SameRaster(const TextStyle& o) const {
    return fontSize == o.fontSize && alignH == o.alignH && alignV == o.alignV && wrap == o.wrap &&
           truncate == o.truncate && bestFit == o.bestFit && bestFitMinSize == o.bestFitMinSize &&
           lineSpacing == o.lineSpacing && richText == o.richText && effect == o.effect &&
           (effect == TextEffect::None || (effectColor == o.effectColor && effectDistance == o.effectDistance)) &&
           scale == o.scale;
}

namespace {

// The whole file, mapped read-only (desktop) or read into memory (a page,
// whose files live in memory anyway). Null when it cannot be opened.
std::shared_ptr<const unsigned char> ReadFont(const std::string& _path, size_t* _size) {
    *_size = 0;
#ifndef __EMSCRIPTEN__
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 30)) {
        const size_t size = static_cast<size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            ::close(fd);
            *_size = size;
            // The mapping stays valid after the descriptor is closed. The deleter captures the
            // size because munmap needs the length as well as the address.
            return {static_cast<const unsigned char*>(map),
                    [size](const unsigned char* p) { ::munmap(const_cast<unsigned char*>(p), size); }};
        }
    }
    ::close(fd);
#endif
    // Also reached on desktop when the file could not be mapped. Opening at the end makes tellg
    // return the file size.
    std::ifstream in(_path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamoff size = in.tellg();
    in.seekg(0);
    auto bytes = std::make_shared<std::vector<unsigned char>>(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), size)) bytes->clear();
    *_size = bytes->size();
    // The returned pointer shares ownership with the vector, so the bytes live as long as any copy
    // of the pointer.
    return {bytes, bytes->data()};
}

}  // namespace

// Every failure leaves fontSize_ at 0, which makes Ok() false and Font() return null; error_ holds
// the reason.
TextRenderer::TextRenderer(const std::string& fontPath) {
    if (TTF_Init() != 0) {
        error_ = TTF_GetError();
        return;
    }
    fontBytes_ = ReadFont(fontPath, &fontSize_);
    if (!fontBytes_) {
        error_ = "cannot open font " + fontPath;
        return;
    }
    if (fontSize_ == 0) {
        error_ = "empty font " + fontPath;
        return;
    }
    // Opening one size proves the bytes are a usable font. The 16-pixel font stays in the cache.
    if (!Font(16, false, false)) {
        error_ = "not a font: " + fontPath + " (" + TTF_GetError() + ")";
        fontBytes_.reset();
        fontSize_ = 0;
    }
}

// Fonts are closed before TTF_Quit, and fontBytes_ is released only after this body has run, so no
// open font loses its data.
TextRenderer::~TextRenderer() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(F(f));
    fonts_.clear();
    TTF_Quit();
}

// Returns a cached font or opens one; the cache keeps ownership. The two low bits of the key hold
// the style, so 40 pixels bold italic is 40 * 4 + 1 + 2 = 163. Sizes are clamped first, so a size
// that rounds to 0 still gives a 1-pixel font.
void* TextRenderer::Font(int px, bool bold, bool italic) {
    if (fontSize_ == 0) return nullptr;
    px = std::clamp(px, 1, 512);
    int key = px * 4 + (bold ? 1 : 0) + (italic ? 2 : 0);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    // SDL does not copy this memory. The 1 passed to TTF_OpenFontRW hands the stream to SDL_ttf,
    // which closes it with the font.
    SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.get(), static_cast<int>(fontSize_));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) return nullptr;
    TTF_SetFontStyle(f, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    fonts_[key] = f;
    return f;
}

// Breaks the text into lines at one size factor, without aligning them. False means a font could
// not be opened; empty text succeeds with no lines.
bool TextRenderer::LayoutRuns(const std::string& text, const TextStyle& style, Vec2 boxPx, float fit, Laid* L) {
    *L = Laid{};
    L->fit = fit;
    if (style.richText) {
        L->runs = TextMarkup::Parse(text, style.fontSize);
    } else if (!text.empty()) {
        TextRun r;
        r.text = text;
        r.size = style.fontSize;
        L->runs.push_back(r);
    }
    if (L->runs.empty()) return true;
    for (const TextRun& r : L->runs) {
        // fit multiplies every run alike, so mixed sizes keep their proportions: size 40 at scale
        // 1.5 and fit 0.8 opens a 48-pixel font.
        int px = static_cast<int>(std::lround(r.size * style.scale * fit));
        void* f = Font(px, r.bold, r.italic);
        if (!f) return false;
        L->fonts.push_back(f);
    }
    auto measure = [&](int run, const std::string& s) {
        int w = 0, h = 0;
        TTF_SizeUTF8(F(L->fonts[static_cast<size_t>(run)]), s.c_str(), &w, &h);
        return static_cast<float>(w);
    };
    auto touch = [&](Laid::Line& l, int run) {
        TTF_Font* f = F(L->fonts[static_cast<size_t>(run)]);
        l.ascent = std::max(l.ascent, static_cast<float>(TTF_FontAscent(f)));
        l.skip = std::max(l.skip, static_cast<float>(TTF_FontLineSkip(f)));
        l.measured = true;
    };
    // Text of the same run joins the last segment, which is measured again as a whole. Adding up
    // single widths could miss kerning and differ from Raster, which draws the segment in one
    // piece.
    auto append = [&](Laid::Line& l, int run, const std::string& s) {
        if (!l.segs.empty() && l.segs.back().run == run) {
            l.segs.back().text += s;
        } else {
            Laid::Seg seg;
            seg.run = run;
            seg.text = s;
            seg.x = l.width;
            l.segs.push_back(seg);
        }
        Laid::Seg& seg = l.segs.back();
        seg.w = measure(run, seg.text);
        l.width = seg.x + seg.w;
        l.plain += s;
        touch(l, run);
    };
    const float maxW = boxPx.x;
    const bool wrap = style.wrap && maxW > 0;
    std::vector<Cluster> cl = Clusters(L->runs);
    L->lines.emplace_back();
    // The pointers refer into cl, which must not change while they are held. Spaces are placed
    // only once a word follows on the same line, so trailing ones add no width and those at a wrap
    // vanish, while leading ones after a newline stay.
    std::vector<const Cluster*> spaces;  // waiting for the next word
    for (size_t i = 0; i < cl.size();) {
        if (cl[i].kind == ClusterKind::Newline) {
            // An empty line still gets the height of the run its newline belongs to.
            touch(L->lines.back(), cl[i].run);
            L->lines.emplace_back();
            spaces.clear();
            ++i;
            continue;
        }
        if (cl[i].kind == ClusterKind::Space) {
            spaces.push_back(&cl[i]);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < cl.size() && cl[end].kind == ClusterKind::Char) ++end;
        // Width of the word as drawn: one piece per run.
        float wordW = 0;
        for (size_t k = i; k < end;) {
            std::string piece;
            int run = cl[k].run;
            while (k < end && cl[k].run == run) piece += cl[k++].s;
            wordW += measure(run, piece);
        }
        float spaceW = 0;
        for (const Cluster* s : spaces) spaceW += measure(s->run, s->s);
        // With 60 used, a space of 10 and a word of 35, a box of 100 overflows (105) and the word
        // starts a new line. A line without segments is never left behind, so a long first word
        // does not cause a blank line.
        if (wrap && !L->lines.back().segs.empty() && L->lines.back().width + spaceW + wordW > maxW + 0.01f) {
            L->lines.emplace_back();
        } else {
            for (const Cluster* s : spaces) append(L->lines.back(), s->run, s->s);
        }
        spaces.clear();
        if (wrap && L->lines.back().width + wordW > maxW + 0.01f) {
            // Too long for a line of its own: break between characters
            // (Hangul syllables, letters), keeping at least one per line.
            for (size_t k = i; k < end; ++k) {
                Laid::Line& l = L->lines.back();
                float w = l.width;
                if (!l.segs.empty() && l.segs.back().run == cl[k].run)
                    w = l.segs.back().x + measure(cl[k].run, l.segs.back().text + cl[k].s);
                else
                    w += measure(cl[k].run, cl[k].s);
                // Adding a line can move the others in memory, so l must not be used past this
                // point; the append fetches the last line again.
                if (!l.segs.empty() && w > maxW + 0.01f) L->lines.emplace_back();
                append(L->lines.back(), cl[k].run, cl[k].s);
            }
        } else {
            for (size_t k = i; k < end; ++k) append(L->lines.back(), cl[k].run, cl[k].s);
        }
        i = end;
    }
    // Lines with nothing measured (a trailing '\n') take the last run's font.
    int lastRun = static_cast<int>(L->runs.size()) - 1;
    float top = 0;
    for (auto& l : L->lines) {
        if (!l.measured) touch(l, lastRun);
        l.height = l.skip * style.lineSpacing;
        l.top = top;
        top += l.height;
        L->width = std::max(L->width, l.width);
    }
    L->height = top;
    return true;
}

bool TextRenderer::LayoutFitted(const std::string& text, const TextStyle& style, Vec2 boxPx, Laid* L) {
    // This must happen before any layout: a Laid filled earlier in the call would be left with
    // closed fonts.
    if (fonts_.size() > kMaxOpenFonts) {
        for (auto& [key, f] : fonts_) TTF_CloseFont(F(f));
        fonts_.clear();
    }
    // Wrapped text is judged by height alone, since its lines were already broken to the width.
    auto fits = [&](const Laid& l) { return l.height <= boxPx.y + 0.5f && (style.wrap || l.width <= boxPx.x + 0.5f); };
    if (!LayoutRuns(text, style, boxPx, 1, L)) return false;
    float basePx = style.fontSize * style.scale;
    if (style.bestFit && !fits(*L) && basePx > 1) {
        // Binary search over whole pixel sizes of the base font. With base 40 and minimum 10 it
        // covers 10 to 39, as 40 has just failed, and tries 24 first. best starts at the minimum,
        // which is therefore used even when nothing fits.
        int lo = std::max(1, static_cast<int>(std::lround(style.bestFitMinSize * style.scale)));
        int hi = static_cast<int>(std::floor(basePx)) - 1;
        int best = lo;
        while (lo <= hi) {  // largest size that fits
            int mid = (lo + hi) / 2;
            Laid trial;
            if (!LayoutRuns(text, style, boxPx, static_cast<float>(mid) / basePx, &trial)) return false;
            if (fits(trial)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // The last trial need not be the best one, so the winner is laid out again. The cap at 1
        // stops a minimum above the base size from enlarging the text.
        if (!LayoutRuns(text, style, boxPx, std::min(1.0f, static_cast<float>(best) / basePx), L)) return false;
    }
    if (style.truncate && boxPx.y > 0) {
        while (!L->lines.empty() && L->lines.back().top + L->lines.back().height > boxPx.y + 0.5f) L->lines.pop_back();
        // The block is measured again so that alignment uses only the lines that remain, which may
        // be none.
        L->height = L->lines.empty() ? 0 : L->lines.back().top + L->lines.back().height;
        L->width = 0;
        for (auto& l : L->lines) L->width = std::max(L->width, l.width);
    }
    // Place the block in the box.
    float y0 = 0;
    // A block taller than the box gets a negative offset: 140 in a box of 100 starts at -20 and
    // sticks out equally at both ends.
    if (style.alignV == TextAlignV::Middle) y0 = (boxPx.y - L->height) * 0.5f;
    else if (style.alignV == TextAlignV::Bottom)
        y0 = boxPx.y - L->height;
    for (auto& l : L->lines) {
        if (style.alignH == TextAlignH::Center) l.x = (boxPx.x - l.width) * 0.5f;
        else if (style.alignH == TextAlignH::Right)
            l.x = boxPx.x - l.width;
        l.x = std::round(l.x);
        l.top = std::round(l.top + y0);
    }
    return true;
}

TextLayout TextRenderer::Layout(const std::string& text, const TextStyle& style, Vec2 boxPx) {
    TextLayout out;
    Laid L;
    if (!LayoutFitted(text, style, boxPx, &L)) return out;
    for (const auto& l : L.lines) out.lines.push_back({l.plain, l.x, l.top, l.width, l.height});
    out.width = L.width;
    out.height = L.height;
    out.fontScale = L.fit;
    return out;
}

// Returns false only when the layout fails. Text with nothing to draw returns true with empty
// buffers, and layout is still filled in.
bool TextRenderer::Raster(const std::string& text, const TextStyle& style, Vec2 boxPx, PixelBuffer* fixed,
                          PixelBuffer* tinted, RectF* rect, TextLayout* layout, const Color* bake) {
    *fixed = PixelBuffer{};
    *tinted = PixelBuffer{};
    *rect = RectF{};
    Laid L;
    if (!LayoutFitted(text, style, boxPx, &L)) return false;
    if (layout) {
        *layout = TextLayout{};
        for (const auto& l : L.lines) layout->lines.push_back({l.plain, l.x, l.top, l.width, l.height});
        layout->width = L.width;
        layout->height = L.height;
        layout->fontScale = L.fit;
    }
    // Runs after layout has been filled, so the reported lines can outnumber the drawn ones.
    while (L.lines.size() > 1 && L.lines.back().top + L.lines.back().height - L.lines.front().top > kMaxRasterSide)
        L.lines.pop_back();
    bool anyInk = false;
    for (const auto& l : L.lines) anyInk = anyInk || !l.segs.empty();
    if (!anyInk) return true;

    // Effect offsets in output pixels, y down.
    std::vector<std::pair<int, int>> offsets;
    // effectDistance has y up and the buffer y down, hence the sign: (1, -1) at scale 2 and fit 1
    // becomes (2, 2), right and down.
    float ex = style.effectDistance.x * style.scale * L.fit, ey = -style.effectDistance.y * style.scale * L.fit;
    if (style.effect == TextEffect::Shadow) {
        offsets.push_back({static_cast<int>(std::lround(ex)), static_cast<int>(std::lround(ey))});
    } else if (style.effect == TextEffect::Outline) {
        // An outline is eight copies around the glyph at one distance, the larger of the two axes
        // and at least 1 pixel, so it survives small scales.
        int d = std::max(1, static_cast<int>(std::lround(std::max(std::fabs(ex), std::fabs(ey)))));
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox)
                if (ox || oy) offsets.push_back({ox * d, oy * d});
    }
    int pad = 1;
    // The margin must cover the farthest effect copy, or it would be cut off at the buffer's edge.
    for (auto [ox, oy] : offsets) pad = std::max({pad, std::abs(ox) + 1, std::abs(oy) + 1});

    float minX = 1e9f, maxX = -1e9f;
    for (const auto& l : L.lines) {
        minX = std::min(minX, l.x);
        maxX = std::max(maxX, l.x + l.width);
    }
    float top = L.lines.front().top, bottom = L.lines.back().top + L.lines.back().height;
    // The buffer's top-left in box space, which may be negative. With minX = 10 and pad = 3 the
    // origin is 7, so a segment at 10 lands in column 3; rect carries the origin back to Draw.
    int originX = static_cast<int>(std::floor(minX)) - pad, originY = static_cast<int>(std::floor(top)) - pad;
    int W = static_cast<int>(std::ceil(maxX)) + pad - originX, H = static_cast<int>(std::ceil(bottom)) + pad - originY;
    // Italic glyphs lean past their advance: a little room on the right.
    W += static_cast<int>(std::ceil(style.fontSize * style.scale * 0.25f));
    W = std::min(W, kMaxRasterSide);
    H = std::min(H, kMaxRasterSide);
    for (PixelBuffer* b : {fixed, tinted}) {
        b->width = W;
        b->height = H;
        b->pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
    }
    struct Glyphs {
        SDL_Surface* s;
        int x, y;
        const TextRun* run;
    };
    std::vector<Glyphs> glyphs;
    for (const auto& l : L.lines) {
        for (const auto& seg : l.segs) {
            if (seg.text.find_first_not_of(' ') == std::string::npos) continue;
            TTF_Font* f = F(L.fonts[static_cast<size_t>(seg.run)]);
            // Rendered in white because only the alpha is used; one mask then serves both the
            // effect copies and the glyph in whatever colour.
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, seg.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!s) continue;
            if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(s);
                if (!c) continue;
                s = c;
            }
            int gx = static_cast<int>(std::lround(l.x + seg.x)) - originX;
            // Puts all runs on a common baseline: with a line ascent of 40, a font whose ascent is
            // 25 starts 15 pixels lower.
            int gy = static_cast<int>(std::lround(l.top + l.ascent - static_cast<float>(TTF_FontAscent(f)))) - originY;
            glyphs.push_back({s, gx, gy, &L.runs[static_cast<size_t>(seg.run)]});
        }
    }
    bool fixedUsed = false, tintedUsed = false;
    // Effects for all segments come before any glyph, so one segment's shadow cannot cover its
    // neighbour's letters. The surfaces are freed in the second pass, after their last use.
    for (const auto& g : glyphs)
        for (auto [ox, oy] : offsets) {
            Color ec = style.effectColor;
            if (g.run->hasColor) ec.a *= g.run->color.a;
            Composite(*fixed, g.s, g.x + ox, g.y + oy, ec);
            fixedUsed = true;
        }
    for (const auto& g : glyphs) {
        if (g.run->hasColor) {
            Composite(*fixed, g.s, g.x, g.y, g.run->color);
            fixedUsed = true;
        } else if (bake) {
            // Alpha is baked as 1 because Draw applies the label's alpha; baking it too would
            // count it twice.
            Composite(*fixed, g.s, g.x, g.y, Color{bake->r, bake->g, bake->b, 1});
            fixedUsed = true;
        } else {
            Composite(*tinted, g.s, g.x, g.y, Color{1, 1, 1, 1});
            tintedUsed = true;
        }
        SDL_FreeSurface(g.s);
    }
    // An unused layer goes back to zero width, which tells Render to create no texture for it.
    if (!fixedUsed) *fixed = PixelBuffer{};
    if (!tintedUsed) *tinted = PixelBuffer{};
    *rect =
        RectF{static_cast<float>(originX), static_cast<float>(originY), static_cast<float>(W), static_cast<float>(H)};
    return true;
}

RenderedText TextRenderer::Render(Renderer& renderer, const std::string& text, const TextStyle& style, Vec2 boxPx,
                                  bool bakeColor) {
    RenderedText out;
    PixelBuffer fixed, tinted;
    TextLayout layout;
    out.baked = bakeColor;
    out.bakedColor = Color{style.color.r, style.color.g, style.color.b, 1};
    if (!Raster(text, style, boxPx, &fixed, &tinted, &out.rect, &layout, bakeColor ? &out.bakedColor : nullptr))
        return out;
    out.lineCount = static_cast<int>(layout.lines.size());
    out.fontScale = layout.fontScale;
    if (fixed.width > 0) out.fixed = renderer.CreateTexture(fixed);
    if (tinted.width > 0) out.tinted = renderer.CreateTexture(tinted);
    return out;
}

// Unbaked results suit any colour, since Draw tints them. Baked ones need exactly equal red, green
// and blue; alpha is ignored because it is applied when drawing.
bool RenderedText::Matches(Color c) const {
    return !baked || (c.r == bakedColor.r && c.g == bakedColor.g && c.b == bakedColor.b);
}

void RenderedText::Draw(Renderer& renderer, Vec2 boxTopLeftPx, Color labelColor, Vec2 drawScale) const {
    if (labelColor.a <= 0 || drawScale.x <= 0 || drawScale.y <= 0) return;
    // The offset is scaled along with the size, which keeps the box's corner fixed: a box at 100
    // with rect.x = 10 and drawScale 2 draws at 120.
    RectF dst{boxTopLeftPx.x + rect.x * drawScale.x, boxTopLeftPx.y + rect.y * drawScale.y, rect.w * drawScale.x,
              rect.h * drawScale.y};
    if (drawScale == Vec2{1, 1}) {  // whole pixels keep the glyphs sharp
        dst.x = std::round(dst.x);
        dst.y = std::round(dst.y);
    }
    // fixed goes first because it holds the effects, which must lie beneath the untagged glyphs in
    // tinted.
    if (fixed) renderer.DrawTexture(fixed, dst, Color{1, 1, 1, labelColor.a});
    if (tinted) renderer.DrawTexture(tinted, dst, labelColor);
}

}  // namespace Engine
