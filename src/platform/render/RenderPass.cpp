#include "platform/render/RenderPass.h"

#include <algorithm>
#include <vector>

#include "platform/Node.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Ui.h"

namespace Engine {

struct RenderPass::CachedText {
    TextCache cache;
    long long lastUsed = 0;
};

RenderPass::RenderPass(Renderer& _renderer, const std::string& _fontPath)
    : renderer(_renderer), textRenderer(std::make_unique<TextRenderer>(_fontPath)) {}

RenderPass::~RenderPass() = default;

namespace {

Camera* MainCameraOf(World& _w) {
    if (Node* n = _w.FindWithTag("MainCamera"))
        if (auto* c = n->GetComponent<Camera>()) return c;
    return _w.FindObjectOfType<Camera>();
}

TextAlignH AlignH(TextAnchor _a) {
    const int i = int(_a) % 3;
    return i == 0 ? TextAlignH::Left : i == 1 ? TextAlignH::Center : TextAlignH::Right;
}

TextAlignV AlignV(TextAnchor _a) {
    const int i = int(_a) / 3;
    return i == 0 ? TextAlignV::Top : i == 1 ? TextAlignV::Middle : TextAlignV::Bottom;
}

}  // namespace

void RenderPass::Rebuild(World& _world) {
    camera = MainCameraOf(_world);
    items.clear();
    overlays.clear();
    canvasEntries.clear();
    int seq = 0;
    _world.VisitActive([&](Node& n) {
        for (const auto& c : n.Components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) items.push_back({s->sortingOrder, seq++, s, nullptr});
            if (auto* cv = dynamic_cast<Canvas*>(c.get())) {
                // Nested canvases draw with their parent canvas.
                bool nested = false;
                for (Node* p = n.Parent(); p; p = p->Parent())
                    if (p->GetComponent<Canvas>()) nested = true;
                if (nested) continue;
                items.push_back({cv->sortingOrder, seq++, nullptr, cv});
                FlattenCanvas(n, canvasEntries[cv]);
            }
        }
    });
    builtAt = Node::TreeVersion();
}

void RenderPass::FlattenCanvas(Node& _node, std::vector<CanvasEntry>& _out) {
    if (!_node.activeInHierarchy()) return;
    for (const auto& c : _node.Components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<UiImage*>(c.get())) _out.push_back({CanvasEntry::Kind::Image, &_node, c.get()});
        else if (dynamic_cast<Text*>(c.get()))
            _out.push_back({CanvasEntry::Kind::Text, &_node, c.get()});
    }
    // A mask clips its children to its own rectangle.
    auto* maskRect = _node.GetComponent<RectMask>() ? _node.GetComponent<RectTransform>() : nullptr;
    if (maskRect) _out.push_back({CanvasEntry::Kind::PushMask, &_node, maskRect});
    for (int i = 0; i < _node.ChildCount(); ++i) FlattenCanvas(*_node.GetChild(i), _out);
    if (maskRect) _out.push_back({CanvasEntry::Kind::PopMask, &_node, nullptr});
}

void RenderPass::Draw(World& _world) {
    ++frame;
    const PixelSize out = renderer.OutputSize();
    _world.screenWidth = out.w;
    _world.screenHeight = out.h;
    if (builtAt != Node::TreeVersion()) Rebuild(_world);
    Camera* cam = camera;
    renderer.BeginFrame(cam ? cam->background : Color{0, 0, 0, 1});

    // The drawing order may change without the tree changing.
    std::vector<WorldItem> drawn;
    drawn.reserve(items.size());
    overlays.clear();
    for (const WorldItem& it : items) {
        if (it.sprite) {
            if (it.sprite->sprite) drawn.push_back({it.sprite->sortingOrder, it.sequence, it.sprite, nullptr});
        } else if (it.canvas->drawnWithCamera) {
            drawn.push_back({it.canvas->sortingOrder, it.sequence, nullptr, it.canvas});
        } else {
            overlays.push_back(it.canvas);
        }
    }
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    const float screenH = float(out.h);
    // On a screen wider than the field, the field's sprites stay in its column.
    const bool banded = cam && cam->FieldPixels().w < float(out.w);
    bool clipped = false;
    for (const auto& it : drawn) {
        if (it.canvas) {
            if (clipped) renderer.PopClip();
            clipped = false;
            DrawCanvas(*it.canvas, it.canvas->ScaleFactor(out.w, out.h), screenH);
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
        renderer.DrawSprite(*s.sprite, {p.x, screenH - p.y}, {ws.x * sc.x * ppu, ws.y * sc.y * ppu}, n.Rotation(),
                            s.color, s.flipX, s.flipY);
    }
    if (clipped) renderer.PopClip();
    for (Canvas* c : overlays) DrawCanvas(*c, c->ScaleFactor(out.w, out.h), screenH);

    // Pictures of a finished scene or topic go after ten seconds unused; those
    // of the scene before go as soon as the new one has drawn its first frames.
    if (_world.ActiveSceneIndex() != scene) {
        scene = _world.ActiveSceneIndex();
        releaseAt = frame + 2;
    }
    if (frame == releaseAt) renderer.ReleaseUnused(2);
    if (frame % 600 == 0) renderer.ReleaseUnused(600);

    // Forget labels that have not been drawn for a while.
    for (auto it = texts.begin(); it != texts.end();) {
        if (frame - it->second->lastUsed > 120) it = texts.erase(it);
        else
            ++it;
    }
}

void RenderPass::DrawCanvas(const Canvas& _canvas, float _scale, float _screenH) {
    auto found = canvasEntries.find(&_canvas);
    if (found == canvasEntries.end()) return;
    for (const CanvasEntry& e : found->second) {
        Node& node = *e.node;
        switch (e.kind) {
            case CanvasEntry::Kind::Image: {
                auto* img = static_cast<UiImage*>(e.component);
                const UiFrame f = ComputeUiFrame(node);
                if (img->color.a <= 0) break;
                const Vec2 center = f.ToCanvas({f.size.x * (0.5f - f.pivot.x), f.size.y * (0.5f - f.pivot.y)});
                const Vec2 sizePx{f.size.x * f.scale.x * _scale, f.size.y * f.scale.y * _scale};
                const Vec2 centerPx{center.x * _scale, _screenH - center.y * _scale};
                if (img->sprite) {
                    Vec2 size = sizePx;
                    if (img->preserveAspect && img->sprite->rect.w > 0 && img->sprite->rect.h > 0) {
                        const float aspect = float(img->sprite->rect.w) / float(img->sprite->rect.h);
                        if (size.x / size.y > aspect) size.x = size.y * aspect;
                        else
                            size.y = size.x / aspect;
                    }
                    // Draw about the rectangle's centre whatever the sprite's own pivot.
                    Sprite centred = *img->sprite;
                    centred.pivot = {0.5f, 0.5f};
                    renderer.DrawSprite(centred, centerPx, size, node.Rotation(), img->color);
                } else {
                    renderer.FillRect({centerPx.x - sizePx.x / 2, centerPx.y - sizePx.y / 2, sizePx.x, sizePx.y},
                                      img->color);
                }
                break;
            }
            case CanvasEntry::Kind::Text:
                DrawText(*static_cast<Text*>(e.component), node, _scale, _screenH);
                break;
            case CanvasEntry::Kind::PushMask: {
                // In output pixels, y down.
                const RectF r = static_cast<RectTransform*>(e.component)->CanvasRect();
                renderer.PushClip({r.x * _scale, _screenH - (r.y + r.h) * _scale, r.w * _scale, r.h * _scale});
                break;
            }
            case CanvasEntry::Kind::PopMask:
                renderer.PopClip();
                break;
        }
    }
}

void RenderPass::DrawText(Text& _text, Node& _node, float _scale, float _screenH) {
    if (_text.text.empty() || _text.color.a <= 0 || !textRenderer->Ok()) return;
    const UiFrame f = ComputeUiFrame(_node);
    if (f.scale.x == 0 || f.scale.y == 0) return;
    // Rasterise at the canvas scale with the resting box; scale animations are
    // applied when drawing so they do not re-render the label every frame.
    const Vec2 lo = f.ToCanvas({-f.size.x * f.pivot.x, f.size.y * (1 - f.pivot.y)});
    // The padding keeps the words off the edges of a panel drawn on the same rectangle.
    const Vec2 pad{_text.padding.x * _scale, _text.padding.y * _scale};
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
    if (_text.outline) {
        style.effect = TextEffect::Outline;
        style.effectColor = _text.outlineColor;
        style.effectDistance = {_text.outlineWidth, -_text.outlineWidth};
    } else if (_text.shadow) {
        style.effect = TextEffect::Shadow;
        style.effectColor = _text.shadowColor;
        style.effectDistance = _text.shadowOffset;
    }
    auto& entry = texts[&_text];
    if (!entry) entry = std::make_unique<CachedText>();
    entry->lastUsed = frame;
    entry->cache.Draw(renderer, *textRenderer, _text.text, style, box, f.scale);
}

}  // namespace Engine
