#include "platform/ui/Input.h"

#include <algorithm>

namespace Engine {

void Input::PointerDown(int _finger, Vec2 _screen) { queue.push_back({_finger, _screen, 0}); }
void Input::PointerMove(int _finger, Vec2 _screen) { queue.push_back({_finger, _screen, 1}); }
void Input::PointerUp(int _finger, Vec2 _screen) { queue.push_back({_finger, _screen, 2}); }

void Input::BeginFrame() {
    // Touches that ended last frame are gone; the rest are stationary until moved.
    touches.erase(
        std::remove_if(touches.begin(), touches.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches.end());
    for (auto& t : touches) t.phase = TouchPhase::Stationary;

    // One phase change per finger per frame, as a touch screen reports them: a
    // later event waits for the next frame, so a tap (down and up between two
    // frames) is seen as Began, then Ended, and a press is seen where the finger
    // went down even when it moved on before the frame (a quick flick).
    std::vector<Raw> later;
    std::vector<int> changed;
    for (const Raw& r : queue) {
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == r.finger; });
        if (std::find(changed.begin(), changed.end(), r.finger) != changed.end()) {
            // A second move in the same frame only moves the finger further.
            const bool deferred =
                std::any_of(later.begin(), later.end(), [&](const Raw& l) { return l.finger == r.finger; });
            if (r.kind == 1 && !deferred && it != touches.end() && it->phase == TouchPhase::Moved) it->position = r.pos;
            else
                later.push_back(r);
            continue;
        }
        if (r.kind == 0) {
            if (it != touches.end()) continue;
            touches.push_back({r.finger, r.pos, TouchPhase::Began});
        } else if (it == touches.end()) {
            continue;
        } else if (r.kind == 1) {
            it->position = r.pos;
            it->phase = TouchPhase::Moved;
        } else {
            it->position = r.pos;
            it->phase = TouchPhase::Ended;
        }
        changed.push_back(r.finger);
    }
    queue = std::move(later);
    backDown = backQueued;
    backQueued = false;
}

}  // namespace Engine
