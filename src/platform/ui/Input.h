#pragma once
// Touch input in screen pixels (origin bottom-left, y up) and the back key.
// On desktop the left mouse button acts as one finger; tests inject touches.
#include <vector>

#include "platform/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    int touchCount() const { return int(touches.size()); }
    const Touch& GetTouch(int _index) const { return touches[size_t(_index)]; }
    const std::vector<Touch>& Touches() const { return touches; }
    // True in the frame the device back key (Escape on desktop) went down.
    bool BackKeyDown() const { return backDown; }

    // Raw events, fed by the host between frames.
    void PointerDown(int _finger, Vec2 _screen);
    void PointerMove(int _finger, Vec2 _screen);
    void PointerUp(int _finger, Vec2 _screen);
    void PressBack() { backQueued = true; }

    // Turns the raw events of the last frame into this frame's touches.
    void BeginFrame();

private:
    struct Raw {
        int finger;
        Vec2 pos;
        int kind;  // 0 down, 1 move, 2 up
    };
    std::vector<Raw> queue;
    std::vector<Touch> touches;
    bool backQueued = false;
    bool backDown = false;
};

}  // namespace Engine
