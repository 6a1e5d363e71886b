/*
 * Scrolls a view by changing the y of its content's local position, from 0 at the top to the
 * overflow at the bottom. Update follows one finger at a time, taken only if the raycast lands
 * inside this view, and moves the content once the finger has passed the threshold. The moves go
 * through MoveTo, which clamps them.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/Layout.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"

namespace Engine {
namespace {

// A node counts as within itself; null, from a raycast that hit nothing, is within nothing.
bool Within(const Node* _n, const Node* _ancestor) {
    for (; _n; _n = _n->Parent())
        if (_n == _ancestor) return true;
    return false;
}

}  // namespace

Node* ScrollRect::Viewport() const { return node().GetChild(0); }
Node* ScrollRect::Content() const { return Viewport() ? Viewport()->GetChild(0) : nullptr; }

float ScrollRect::Overflow() const {
    Node* v = Viewport();
    Node* c = Content();
    if (!v || !c) return 0;
    const auto* vr = v->GetComponent<RectTransform>();
    const auto* cr = c->GetComponent<RectTransform>();
    if (!vr || !cr) return 0;
    return std::max(0.0f, cr->Size().y - vr->Size().y);
}

void ScrollRect::MoveTo(float _offset) {
    if (Node* c = Content()) c->localPosition.Change([&](auto& v_) { v_.y = std::clamp(_offset, 0.0f, Overflow()); });
}

// With an overflow of 500, a value of 0.25 gives offset 375.
void ScrollRect::SetNormalizedPosition(float _value) { MoveTo((1 - std::clamp(_value, 0.0f, 1.0f)) * Overflow()); }

float ScrollRect::NormalizedPosition() const {
    const float o = Overflow();
    const Node* c = Content();
    // Content that fits reads as 1, which also avoids dividing by zero.
    return o <= 0 || !c ? 1.0f : 1 - c->localPosition->y / o;
}

void ScrollRect::Update() {
    World& world = World::Current();
    const Input& in = world.input();
    Node* c = Content();
    auto* vr = Viewport() ? Viewport()->GetComponent<RectTransform>() : nullptr;
    if (!c || !vr) return;
    const Canvas* canvas = vr->OwnerCanvas();
    const float scale = canvas ? canvas->ScaleFactor(world.screenWidth, world.screenHeight) : 1.0f;
    if (scale <= 0) return;
    for (const Touch& t : in.Touches()) {
        const Vec2 p{t.position.x / scale, t.position.y / scale};
        if (!dragging && t.phase == TouchPhase::Began) {
            // Only a touch that lands on this view, not on a window in front of it.
            if (!vr->CanvasRect().Contains(p) || !Within(world.events().Raycast(world, t.position), &node())) continue;
            dragging = true;
            // Cleared when the next touch begins, not at release, so that a click handler can
            // still ask Dragged about the touch that just ended.
            dragged = false;
            finger = t.fingerId;
            startY = p.y;
            startOffset = c->localPosition->y;
        } else if (dragging && t.fingerId == finger) {
            // Measured from where the finger went down: at threshold 24, a move of 20 does nothing
            // and one of 30 shifts the content by the full 30. Once dragged, it keeps following
            // even back inside the threshold.
            const float moved = p.y - startY;
            if (std::abs(moved) >= dragThreshold) dragged = true;
            if (dragged) MoveTo(startOffset + moved);
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) dragging = false;
        }
    }
    // Ends a drag whose last touch event this view did not see; otherwise no new touch could start
    // one.
    if (dragging && in.touchCount() == 0) dragging = false;
}

void RegisterScrollRect() {
    LayoutLoader::Register("RectMask", [](Node& n, const nlohmann::json&, LayoutLoader&) -> Component* {
        return n.AddComponent<RectMask>();
    });
    LayoutLoader::Register("ScrollRect", [](Node& n, const nlohmann::json& j, LayoutLoader&) -> Component* {
        auto* s = n.AddComponent<ScrollRect>();
        s->dragThreshold = j.value("dragThreshold", s->dragThreshold);
        return s;
    });
}

}  // namespace Engine
