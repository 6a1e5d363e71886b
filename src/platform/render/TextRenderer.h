#pragma once
// Text labels: the game's markup laid out in runs of different sizes and
// colours with one TrueType font (Hangul and Latin), wrapped, aligned in a
// box and rasterised at the real output size so it stays crisp.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextMarkup.h"
#include "platform/render/Texture.h"

namespace Engine {

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };
enum class TextEffect { None, Shadow, Outline };

struct TextStyle {
    float fontSize = 40;      // reference pixels (canvas units)
    Color color{1, 1, 1, 1};  // applied when drawing, not baked in
    TextAlignH alignH = TextAlignH::Left;
    TextAlignV alignV = TextAlignV::Top;
    bool wrap = true;           // wrap at the box width
    bool truncate = false;      // drop lines that fall below the box
    bool bestFit = false;       // shrink the sizes until the text fits
    float bestFitMinSize = 10;  // reference pixels
    float lineSpacing = 1.0f;
    bool richText = true;  // false: tags are plain text
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};  // reference pixels, y up (right and down)
    float scale = 1;             // output pixels per reference pixel

    // Everything that changes the raster (colour and alpha do not).
    bool SameRaster(const TextStyle& o) const;
};

struct TextLine {
    std::string text;                             // the characters on the line, tags removed
    float x = 0, top = 0, width = 0, height = 0;  // output pixels, box space
};

struct TextLayout {
    std::vector<TextLine> lines;
    float width = 0, height = 0;  // of the text block, output pixels
    float fontScale = 1;          // below 1 when best fit shrank the text
};

// A label's pixels. Baked: one texture with the label colour in it, the
// cheapest to draw (software rendering pays a lot for colour modulation).
// Not baked: two layers so colour changes (colour cycles) cost no re-render:
// `tinted` holds runs without a colour tag, drawn in white and tinted with
// the label colour; `fixed` holds effects and tagged runs and takes only the
// label's alpha. Alpha is applied when drawing in both cases.
struct RenderedText {
    TexturePtr fixed;
    TexturePtr tinted;
    RectF rect;  // where the layers go, relative to the box's top-left
    int lineCount = 0;
    float fontScale = 1;
    bool baked = false;
    Color bakedColor;                      // alpha unused
    bool Matches(Color labelColor) const;  // drawing in this colour is exact
    // drawScale stretches the result about the box's top-left, for scale
    // animations: rasterise at the resting size, draw scaled.
    void Draw(Renderer& renderer, Vec2 boxTopLeftPx, Color labelColor, Vec2 drawScale = {1, 1}) const;
};

class TextRenderer {
public:
    explicit TextRenderer(const std::string& fontPath);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool Ok() const { return fontSize_ > 0; }
    const std::string& Error() const { return error_; }

    // Lays the text out in a box of boxPx output pixels.
    TextLayout Layout(const std::string& text, const TextStyle& style, Vec2 boxPx);
    // Rasterises into memory (no renderer needed). With bake, untagged runs
    // take bake's colour and everything lands in `fixed`.
    bool Raster(const std::string& text, const TextStyle& style, Vec2 boxPx, PixelBuffer* fixed, PixelBuffer* tinted,
                RectF* rect, TextLayout* layout = nullptr, const Color* bake = nullptr);
    RenderedText Render(Renderer& renderer, const std::string& text, const TextStyle& style, Vec2 boxPx,
                        bool bakeColor = true);

    size_t OpenFontCount() const { return fonts_.size(); }

private:
    struct Laid;
    void* Font(int px, bool bold, bool italic);  // TTF_Font*
    bool LayoutRuns(const std::string& text, const TextStyle& style, Vec2 boxPx, float fit, Laid* out);
    bool LayoutFitted(const std::string& text, const TextStyle& style, Vec2 boxPx, Laid* out);

    // The font file's bytes, mapped read-only where the system can (the
    // pages stay the file's, not the game's own memory), else read in.
    std::shared_ptr<const unsigned char> fontBytes_;
    size_t fontSize_ = 0;
    std::map<int, void*> fonts_;  // key: pixel size * 4 + style bits
    std::string error_;
};

}  // namespace Engine
