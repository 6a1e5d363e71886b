/*
 * Keeps one label's rendered text and renders again only when the renderer, text, box, raster
 * style or a colour the result does not match calls for it. Draw goes through Get, so both use the
 * same stored result.
 */
#include "platform/render/TextCache.h"

namespace Engine {

const RenderedText& TextCache::Get(Renderer& renderer, TextRenderer& text, const std::string& str,
                                   const TextStyle& style, Vec2 boxPx) {
    if (valid_ && renderer_ == renderer.Id() && text_ == str && box_ == boxPx && style_.SameRaster(style)) {
        if (result_.Matches(style.color)) return result_;
        uint64_t now = renderer.FrameIndex();
        // Colour changes at frames 100 and 130 are fewer than 60 apart, so animated_ turns on;
        // nothing resets it, not even Invalidate.
        if (colorChanged_ && now - lastColorChange_ < 60) animated_ = true;
        colorChanged_ = true;
        lastColorChange_ = now;
    }
    result_ = text.Render(renderer, str, style, boxPx, !animated_);
    text_ = str;
    style_ = style;
    box_ = boxPx;
    renderer_ = renderer.Id();
    valid_ = true;
    ++renders_;
    return result_;
}

void TextCache::Draw(Renderer& renderer, TextRenderer& text, const std::string& str, const TextStyle& style,
                     const RectF& boxPx, Vec2 drawScale) {
    Get(renderer, text, str, style, Vec2{boxPx.w, boxPx.h})
        .Draw(renderer, Vec2{boxPx.x, boxPx.y}, style.color, drawScale);
}

}  // namespace Engine
