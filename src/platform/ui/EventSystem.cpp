/*
 * Turns each frame's touches into button presses and clicks by hit-testing the interface. A
 * beginning touch is raycast through the canvases from front to back, and the nearest button at or
 * above the hit node is stored as that finger's press. The press list lasts across frames, so the
 * lift finds the button the finger went down on, and it clicks only if it raycasts to that button
 * again.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/Input.h"
#include "platform/ui/Ui.h"

namespace Engine {
namespace {

// Walks a canvas subtree front to back (reverse drawing order).
Node* HitInTree(Node& _node, Vec2 _canvasPoint) {
    if (!_node.activeInHierarchy()) return nullptr;
    // A mask cuts off its whole subtree: children that stick out of it cannot be hit there.
    if (_node.GetComponent<RectMask>())
        if (auto* rt = _node.GetComponent<RectTransform>(); rt && !rt->CanvasRect().Contains(_canvasPoint))
            return nullptr;
    for (int i = _node.ChildCount() - 1; i >= 0; --i)
        if (Node* hit = HitInTree(*_node.GetChild(i), _canvasPoint)) return hit;
    for (const auto& c : _node.Components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->raycastTarget || !g->enabled()) continue;
        auto* rt = _node.GetComponent<RectTransform>();
        if (rt && rt->CanvasRect().Contains(_canvasPoint)) return &_node;
    }
    return nullptr;
}

}  // namespace

Button* ButtonOf(Node* _node) {
    for (Node* n = _node; n; n = n->Parent()) {
        if (auto* b = n->GetComponent<Button>()) return b;
        // The canvas node itself is still searched, but nothing above it.
        if (n->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

Node* EventSystem::Raycast(World& _world, Vec2 _screen) const {
    std::vector<Canvas*> canvases;
    _world.VisitActive([&](Node& n) {
        if (auto* c = n.GetComponent<Canvas>(); c && c->enabled()) {
            // A nested canvas is left out because the walk from its outermost canvas reaches it.
            for (Node* p = n.Parent(); p; p = p->Parent())
                if (p->GetComponent<Canvas>()) return;
            canvases.push_back(c);
        }
    });
    // Front-most canvas first: screen overlays above camera canvases, then by order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->drawnWithCamera != b->drawnWithCamera) return !a->drawnWithCamera;
        return a->sortingOrder > b->sortingOrder;
    });
    for (Canvas* c : canvases) {
        // Rectangles are in canvas units: at scale 0.5, pixel (540, 960) is canvas point (1080,
        // 1920).
        const float s = c->ScaleFactor(_world.screenWidth, _world.screenHeight);
        if (s <= 0) continue;
        if (Node* hit = HitInTree(c->node(), {_screen.x / s, _screen.y / s})) return hit;
    }
    return nullptr;
}

bool EventSystem::FingerOnUi(int _fingerId) const {
    for (const auto& p : presses)
        if (p.finger == _fingerId) return p.onUi;
    return false;
}

void EventSystem::Process(World& _world) {
    const Input& in = _world.input();
    for (const Touch& t : in.Touches()) {
        if (t.phase == TouchPhase::Began) {
            Node* hit = Raycast(_world, t.position);
            Button* b = ButtonOf(hit);
            if (b && (!b->interactable || !b->isActiveAndEnabled())) b = nullptr;
            // Stored even without a usable button, so that FingerOnUi is true for a finger on a
            // plain panel or a disabled button.
            presses.push_back({t.fingerId, b, hit != nullptr});
            if (b) {
                b->pressed = true;
                if (b->onPointerDown) b->onPointerDown();
            }
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            auto it =
                std::find_if(presses.begin(), presses.end(), [&](const Press& p) { return p.finger == t.fingerId; });
            if (it == presses.end()) continue;
            Button* b = it->button;
            // Erased before the handlers run: inside them FingerOnUi is already false for this
            // finger.
            presses.erase(it);
            if (!b) continue;
            b->pressed = false;
            if (b->onPointerUp) b->onPointerUp();
            if (t.phase == TouchPhase::Canceled || !b->interactable || !b->isActiveAndEnabled()) continue;
            if (ButtonOf(Raycast(_world, t.position)) != b) continue;
            const double now = Time::unscaledTime;
            // Each gap is measured from the previous click, not the first: clicks at 10.0, 10.2
            // and 10.45 s count 1, 2, 3. The count is set before Click so that handlers can read
            // it.
            b->clickCount = (lastClicked == b && now - lastClickTime <= kMultiClickSeconds) ? b->clickCount + 1 : 1;
            lastClicked = b;
            lastClickTime = now;
            b->Click();
        }
    }
}

}  // namespace Engine
