/*
 * Turns one world into a single frame of draw calls on the renderer. Draw first collects sprites
 * and outermost canvases from the active nodes, sorts them, and only then draws, so the order on
 * screen comes from sorting and not from the tree. Canvas trees are walked depth first, which puts
 * children over their parents. World and canvas coordinates count y upwards and the output counts
 * it downwards, so positions are flipped against the output height on the way. Label caches
 * outlive the frame and age by the counter that Draw advances. Flushing and presenting are left to
 * the caller.
 */
#include "platform/RenderPass.h"

#include <algorithm>
#include <vector>

#include "platform/Camera.h"
#include "platform/Node.h"
#include "platform/Renderer.h"
#include "platform/SpriteRenderer.h"
#include "platform/TextCache.h"
#include "platform/TextRenderer.h"
#include "platform/Ui.h"
#include "platform/World.h"

namespace Engine {

// One label's kept rendering and the frame that last drew it; Draw compares lastUsed with the
// current frame to drop old entries.
struct RenderPass::CachedText {
    TextCache cache;
    long long lastUsed = 0;
};

RenderPass::RenderPass(Renderer& _renderer, const std::string& _fontPath)
    : renderer(_renderer), textRenderer(std::make_unique<TextRenderer>(_fontPath)) {}

// Defaulted here because the header only forward-declares TextRenderer and CachedText, and
// unique_ptr needs the complete types to delete them.
RenderPass::~RenderPass() = default;

namespace {

// Exactly one of sprite and canvas is set, and Draw tells the kinds apart by testing canvas. Both
// pointers are borrowed from the world for the length of one Draw.
struct WorldItem {
    int order;
    int sequence;
    SpriteRenderer* sprite;
    Canvas* canvas;
};

// A tagged node without a Camera falls through to the search of the whole world. The result may be
// null.
Camera* MainCameraOf(World& _w) {
    if (Node* n = _w.FindWithTag("MainCamera"))
        if (auto* c = n->GetComponent<Camera>()) return c;
    return _w.FindObjectOfType<Camera>();
}

// Relies on anchors being numbered row by row, three to a row: value 5 gives 5 % 3 = 2, the right
// column, and AlignV gives 5 / 3 = 1, the middle row.
TextAlignH AlignH(TextAnchor _a) {
    const int i = int(_a) % 3;
    return i == 0 ? TextAlignH::Left : i == 1 ? TextAlignH::Center : TextAlignH::Right;
}

TextAlignV AlignV(TextAnchor _a) {
    const int i = int(_a) / 3;
    return i == 0 ? TextAlignV::Top : i == 1 ? TextAlignV::Middle : TextAlignV::Bottom;
}

}  // namespace

void RenderPass::Draw(World& _world) {
    ++frame;
    const PixelSize out = renderer.OutputSize();
    _world.screenWidth = out.w;
    _world.screenHeight = out.h;
    Camera* cam = MainCameraOf(_world);
    // Without a camera the frame is cleared to black and sprites are skipped further down, but
    // canvases are still drawn.
    renderer.BeginFrame(cam ? cam->background : Color{0, 0, 0, 1});

    std::vector<WorldItem> items;
    std::vector<Canvas*> overlays;
    int seq = 0;
    _world.VisitActive([&](Node& n) {
        for (const auto& c : n.Components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c.get()); s && s->sprite) items.push_back({s->sortingOrder, seq++, s, nullptr});
            if (auto* cv = dynamic_cast<Canvas*>(c.get())) {
                // Nested canvases draw with their parent canvas.
                bool nested = false;
                // Looks at every ancestor, not just the direct parent. DrawCanvasTree reaches a
                // nested canvas from the outer one, so listing it here as well would draw it
                // twice.
                for (Node* p = n.Parent(); p; p = p->Parent())
                    if (p->GetComponent<Canvas>()) nested = true;
                if (nested) continue;
                if (cv->drawnWithCamera) items.push_back({cv->sortingOrder, seq++, nullptr, cv});
                else overlays.push_back(cv);
            }
        }
    });
    // Stable, so equal orders keep the visiting order: orders 0, 5, 0 draw as first, third,
    // second.
    std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
    std::stable_sort(overlays.begin(), overlays.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    const float screenH = float(out.h);
    // On a screen wider than the field, the field's sprites stay in its column.
    const bool banded = cam && cam->FieldPixels().w < float(out.w);
    // True while the field's clip is on the renderer's stack. The first sprite of a run pushes it
    // and a canvas pops it, so canvases may use the full width; each push needs its pop.
    bool clipped = false;
    for (const auto& it : items) {
        if (it.canvas) {
            if (clipped) renderer.PopClip();
            clipped = false;
            DrawCanvasTree(it.canvas->node(), it.canvas->ScaleFactor(out.w, out.h), screenH);
            continue;
        }
        if (!cam) continue;
        if (banded && !clipped) {
            renderer.PushClip(cam->FieldPixels());
            clipped = true;
        }
        SpriteRenderer& s = *it.sprite;
        Node& n = s.node();
        const Vec2 ws = s.WorldSize();
        const Vec2 sc = n.LossyScale();
        const float ppu = cam->PixelsPerUnit();
        const Vec2 p = cam->WorldToScreenPoint(n.Position().xy());
        // World units become pixels here: a width of 2 with node scale 1.5 at 100 pixels per unit
        // is 300 pixels. With an output 720 high, a point 200 above the bottom lands at y = 520.
        renderer.DrawSprite(*s.sprite, {p.x, screenH - p.y}, {ws.x * sc.x * ppu, ws.y * sc.y * ppu}, n.Rotation(), s.color,
                            s.flipX, s.flipY);
    }
    if (clipped) renderer.PopClip();
    for (Canvas* c : overlays) DrawCanvasTree(c->node(), c->ScaleFactor(out.w, out.h), screenH);

    // Pictures of a finished scene or topic go after ten seconds unused.
    if (frame % 600 == 0) renderer.ReleaseUnused(600);

    // Forget labels that have not been drawn for a while.
    for (auto it = texts.begin(); it != texts.end();) {
        // A label last drawn in frame 1000 goes in frame 1121. The key is only an address and is
        // not followed, and erase returns the next iterator, so the loop advances just when
        // nothing was erased.
        if (frame - it->second->lastUsed > 120) it = texts.erase(it);
        else ++it;
    }
}

// Draws a node's own components, then its children in index order, so later siblings cover earlier
// ones. An inactive node hides its whole subtree, while a disabled component hides only itself.
// _scale is output pixels per canvas unit and stays the same all the way down.
void RenderPass::DrawCanvasTree(Node& _node, float _scale, float _screenH) {
    if (!_node.activeInHierarchy()) return;
    for (const auto& c : _node.Components()) {
        if (!c->enabled()) continue;
        if (auto* img = dynamic_cast<UiImage*>(c.get())) {
            const UiFrame f = ComputeUiFrame(_node);
            if (img->color.a <= 0) continue;
            // Steps from the pivot to the middle of the rectangle: at width 200 a pivot of 0 gives
            // +100, 0.5 gives 0 and 1 gives -100.
            const Vec2 center = f.ToCanvas({f.size.x * (0.5f - f.pivot.x), f.size.y * (0.5f - f.pivot.y)});
            const Vec2 sizePx{f.size.x * f.scale.x * _scale, f.size.y * f.scale.y * _scale};
            const Vec2 centerPx{center.x * _scale, _screenH - center.y * _scale};
            if (img->sprite) {
                Vec2 drawn = sizePx;
                // Shrinks one side to fit: a 100 x 50 picture (aspect 2) in a 300 x 100 box has 3
                // > 2, so the width becomes 200; in a 100 x 100 box the height becomes 50.
                if (img->preserveAspect && img->sprite->rect.w > 0 && img->sprite->rect.h > 0) {
                    const float aspect = float(img->sprite->rect.w) / float(img->sprite->rect.h);
                    if (drawn.x / drawn.y > aspect) drawn.x = drawn.y * aspect;
                    else drawn.y = drawn.x / aspect;
                }
                // Draw about the rectangle's centre whatever the sprite's own pivot.
                Sprite centred = *img->sprite;
                // Changed on a local copy, since the component's sprite must keep its own pivot.
                centred.pivot = {0.5f, 0.5f};
                renderer.DrawSprite(centred, centerPx, drawn, _node.Rotation(), img->color);
            } else {
                renderer.FillRect({centerPx.x - sizePx.x / 2, centerPx.y - sizePx.y / 2, sizePx.x, sizePx.y}, img->color);
            }
        } else if (auto* t = dynamic_cast<Text*>(c.get())) {
            DrawText(*t, _node, _scale, _screenH);
        }
    }
    // A mask clips its children to its own rectangle (in output pixels, y down).
    const auto* mask = _node.GetComponent<RectMask>();
    const auto* maskRect = mask ? _node.GetComponent<RectTransform>() : nullptr;
    if (maskRect) {
        const RectF r = maskRect->CanvasRect();
        // The top edge is r.y + r.h before the flip: y 100, height 200 and scale 2 on a 720 high
        // output give a top of 120 and a height of 400. Pushed after the node's own components, so
        // those are not cut.
        renderer.PushClip({r.x * _scale, _screenH - (r.y + r.h) * _scale, r.w * _scale, r.h * _scale});
    }
    for (int i = 0; i < _node.ChildCount(); ++i) DrawCanvasTree(*_node.GetChild(i), _scale, _screenH);
    if (maskRect) renderer.PopClip();
}

// Returning early leaves lastUsed alone, so a label that stays empty, transparent or scaled to
// zero loses its cache entry in time.
void RenderPass::DrawText(Text& _text, Node& _node, float _scale, float _screenH) {
    if (_text.text.empty() || _text.color.a <= 0 || !textRenderer->Ok()) return;
    const UiFrame f = ComputeUiFrame(_node);
    if (f.scale.x == 0 || f.scale.y == 0) return;
    // Rasterise at the canvas scale with the resting box; scale animations are
    // applied when drawing so they do not re-render the label every frame.
    const Vec2 lo = f.ToCanvas({-f.size.x * f.pivot.x, f.size.y * (1 - f.pivot.y)});
    // The padding keeps the words off the edges of a panel drawn on the same rectangle.
    const Vec2 pad{_text.padding.x * _scale, _text.padding.y * _scale};
    // Padding comes off both sides: width 200 at scale 2 with padding 5 leaves 400 - 20 = 380
    // pixels.
    const RectF box{lo.x * _scale + pad.x, _screenH - lo.y * _scale + pad.y, f.size.x * _scale - 2 * pad.x,
                    f.size.y * _scale - 2 * pad.y};
    TextStyle style;
    style.fontSize = float(_text.fontSize);
    style.color = _text.color;
    style.alignH = AlignH(_text.alignment);
    style.alignV = AlignV(_text.alignment);
    style.bestFit = _text.bestFit;
    style.bestFitMinSize = float(_text.minSize);
    style.scale = _scale;
    // Outline wins when both effects are switched on. Sizes and distances stay in canvas units
    // here, with the canvas scale passed beside them in the style.
    if (_text.outline) {
        style.effect = TextEffect::Outline;
        style.effectColor = _text.outlineColor;
        style.effectDistance = {_text.outlineWidth, -_text.outlineWidth};
    } else if (_text.shadow) {
        style.effect = TextEffect::Shadow;
        style.effectColor = _text.shadowColor;
        style.effectDistance = _text.shadowOffset;
    }
    // The first draw of a label inserts a null pointer, which the next line fills.
    auto& entry = texts[&_text];
    if (!entry) entry = std::make_unique<CachedText>();
    entry->lastUsed = frame;
    entry->cache.Draw(renderer, *textRenderer, _text.text, style, box, f.scale);
}

}  // namespace Engine
