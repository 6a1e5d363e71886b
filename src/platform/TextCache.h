#pragma once
// One label's rendered text: rasterised again only when the text, the
// raster-relevant style or the box changes. Colour and alpha are applied when
// drawing, so fades and colour cycles never re-render.
#include <string>

#include "platform/TextRenderer.h"

namespace Engine {

class TextCache {
public:
    const RenderedText& Get(Renderer& renderer, TextRenderer& text, const std::string& str, const TextStyle& style,
                            Vec2 boxPx);
    void Draw(Renderer& renderer, TextRenderer& text, const std::string& str, const TextStyle& style,
              const RectF& boxPx);
    void Invalidate() { valid_ = false; }
    int RenderCount() const { return renders_; }

private:
    bool valid_ = false;
    std::string text_;
    TextStyle style_;
    Vec2 box_;
    const void* renderer_ = nullptr;
    RenderedText result_;
    int renders_ = 0;
};

}  // namespace Engine
