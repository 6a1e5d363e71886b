/*
 * Works out where interface nodes lie in canvas units, and runs button handlers. ComputeUiFrame
 * climbs to the nearest canvas, whose frame is the screen, then places each node from its parent's
 * frame on the way back; a RectTransform's size, rectangle and centre come from it. Nothing is
 * cached, so each query walks the ancestors again.
 */
#include "platform/ui/Ui.h"

#include <cmath>

#include <algorithm>
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/render/SpriteRenderer.h"

namespace Engine {

Vec2 SpriteRenderer::WorldSize() const {
    // One positive side is enough for the set size to win as a whole.
    if (size->x > 0 || size->y > 0) return size;
    if (!sprite) return {0, 0};
    return {sprite->rect.w / sprite->pixelsPerUnit, sprite->rect.h / sprite->pixelsPerUnit};
}

// Blends the two ratios as logarithms so that double and half cancel out: ratios 2 and 0.5 at
// match 0.5 give 1 and -1, mean 0, scale 1.
float Canvas::ScaleFactor(int _screenW, int _screenH) const {
    const float lw = std::log2(float(_screenW) / referenceResolution->x);
    const float lh = std::log2(float(_screenH) / referenceResolution->y);
    return std::pow(2.0f, Lerp(lw, lh, matchWidthOrHeight));
}

Vec2 Canvas::Size(int _screenW, int _screenH) const {
    const float s = ScaleFactor(_screenW, _screenH);
    return {float(_screenW) / s, float(_screenH) / s};
}

Canvas* RectTransform::OwnerCanvas() const {
    for (Node* n = gameObject(); n; n = n->Parent())
        if (auto* c = n->GetComponent<Canvas>()) return c;
    return nullptr;
}

UiFrame ComputeUiFrame(const Node& _node) {
    UiFrame f;
    if (auto* canvas = _node.GetComponent<Canvas>()) {
        // The canvas fills the screen.
        const auto* w = World::CurrentOrNull();
        f.size = canvas->Size(w ? w->screenWidth : 1080, w ? w->screenHeight : 1920);
        f.pivotPoint = {f.size.x * 0.5f, f.size.y * 0.5f};
        return f;
    }
    UiFrame parent;
    if (const Node* p = _node.Parent()) parent = ComputeUiFrame(*p);
    // The parent's rectangle relative to its pivot, unscaled.
    const Vec2 pMin{-parent.size.x * parent.pivot.x, -parent.size.y * parent.pivot.y};
    Vec2 local = _node.localPosition->xy();
    if (auto* rt = _node.GetComponent<RectTransform>()) {
        const Vec2 aMin{pMin.x + parent.size.x * rt->anchorMin->x, pMin.y + parent.size.y * rt->anchorMin->y};
        const Vec2 aMax{pMin.x + parent.size.x * rt->anchorMax->x, pMin.y + parent.size.y * rt->anchorMax->y};
        // Anchors at 0 and 1 in a parent 1000 wide with sizeDelta -40 give 960; with equal anchors
        // the size is sizeDelta alone.
        f.size = {aMax.x - aMin.x + rt->sizeDelta->x, aMax.y - aMin.y + rt->sizeDelta->y};
        f.pivot = rt->pivot;
        // The local position adds to the anchored place, which is how ScrollRect shifts its
        // content.
        local = local + Vec2{aMin.x + (aMax.x - aMin.x) * rt->pivot->x, aMin.y + (aMax.y - aMin.y) * rt->pivot->y} +
                rt->anchoredPosition;
    }
    f.pivotPoint = parent.ToCanvas(local);
    f.scale = {parent.scale.x * _node.localScale->x, parent.scale.y * _node.localScale->y};
    return f;
}

Vec2 RectTransform::Size() const { return ComputeUiFrame(node()).size; }

RectF RectTransform::CanvasRect() const {
    const UiFrame f = ComputeUiFrame(node());
    const Vec2 lo = f.ToCanvas({-f.size.x * f.pivot.x, -f.size.y * f.pivot.y});
    const Vec2 hi = f.ToCanvas({f.size.x * (1 - f.pivot.x), f.size.y * (1 - f.pivot.y)});
    // A negative scale swaps the corners; min and abs keep the width and height from going
    // negative.
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

Vec2 RectTransform::CanvasCenter() const {
    const RectF r = CanvasRect();
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

// Does not ask whether the button is interactable; EventSystem::Process checks that first.
void Button::Click() {
    // Copy: a handler may replace the handlers.
    auto handlers = onClick;
    for (auto& h : handlers)
        if (h) h();
}

}  // namespace Engine
