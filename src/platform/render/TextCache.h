#pragma once
// One label's rendered text: rasterised again only when the text, the
// raster-relevant style or the box changes. Alpha is applied when drawing.
// The colour is baked in (cheapest to draw) until it changes twice within a
// second; from then on the label is drawn tinted and colour cycles never
// re-render.
#include <cstdint>
#include <string>

#include "platform/render/TextRenderer.h"

namespace Engine {

class TextCache {
public:
    const RenderedText& Get(Renderer& renderer, TextRenderer& text, const std::string& str, const TextStyle& style,
                            Vec2 boxPx);
    // boxPx: where the box's top-left lands and its resting size. Scale
    // animations pass drawScale instead of a changing box, so they do not
    // re-render every frame.
    void Draw(Renderer& renderer, TextRenderer& text, const std::string& str, const TextStyle& style,
              const RectF& boxPx, Vec2 drawScale = {1, 1});
    void Invalidate() { valid_ = false; }
    int RenderCount() const { return renders_; }
    bool Animated() const { return animated_; }

private:
    bool valid_ = false;
    std::string text_;
    TextStyle style_;
    Vec2 box_;
    uint64_t renderer_ = 0;  // Renderer::Id of the result
    RenderedText result_;
    int renders_ = 0;
    bool animated_ = false;
    bool colorChanged_ = false;
    uint64_t lastColorChange_ = 0;
};

}  // namespace Engine
