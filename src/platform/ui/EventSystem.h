#pragma once
// Pointer events for the screen interface: a touch that begins on a button
// presses it, and ends it with a click when it is lifted over the same button.
// The topmost raycast target under the pointer takes the touch, so a panel
// in front blocks the buttons behind it.
#include <vector>

#include "platform/Math.h"

namespace Engine {

class World;
class Node;
class Button;

class EventSystem {
public:
    // Called by the world once per frame, after the input is read.
    void Process(World& _world);

    // The topmost raycast target at a screen point (pixels, origin bottom-left), or null.
    Node* Raycast(World& _world, Vec2 _screen) const;
    bool IsPointerOverUi(World& _world, Vec2 _screen) const { return Raycast(_world, _screen) != nullptr; }
    // Fingers that began on the interface this frame or earlier and are still down.
    bool FingerOnUi(int _fingerId) const;

    static constexpr double kMultiClickSeconds = 0.3;

private:
    struct Press {
        int finger;
        Button* button;
        bool onUi;
    };
    std::vector<Press> presses;
    Button* lastClicked = nullptr;
    double lastClickTime = -1;
};

// The button on the node or its nearest ancestor.
Button* ButtonOf(Node* _node);

}  // namespace Engine
