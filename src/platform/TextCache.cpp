/*
 * Keeps the last rendered label and hands it out until its inputs differ; Draw goes through Get
 * and adds position and colour.
 */
#include "platform/TextCache.h"

namespace Engine {

const RenderedText& TextCache::Get(Renderer& renderer, TextRenderer& text, const std::string& str,
                                   const TextStyle& style, Vec2 boxPx) {
    if (valid_ && renderer_ == &renderer && text_ == str && box_ == boxPx && style_.SameRaster(style)) return result_;
    // Render runs before the key is stored, so if it throws, the old key still matches the old
    // picture.
    result_ = text.Render(renderer, str, style, boxPx);
    text_ = str;
    style_ = style;
    box_ = boxPx;
    renderer_ = &renderer;
    valid_ = true;
    ++renders_;
    return result_;
}

void TextCache::Draw(Renderer& renderer, TextRenderer& text, const std::string& str, const TextStyle& style,
                     const RectF& boxPx) {
    Get(renderer, text, str, style, Vec2{boxPx.w, boxPx.h}).Draw(renderer, Vec2{boxPx.x, boxPx.y}, style.color);
}

}  // namespace Engine
