#pragma once
// The dotted guide a child sees while dragging the ball: a few soft dots from
// the ball along the flick's direction, gone on release.
#include "platform/Math.h"

namespace Engine {
class Node;
}

namespace Tavrino {

class AimGuide {
public:
    // Puts the dots along _dir (unit, world axes) from the ball's centre;
    // creates them from their template the first time.
    void Show(Engine::Vec2 _ball, Engine::Vec2 _dir);
    void Hide();
    bool Shown() const;

private:
    Engine::Node* dots = nullptr;
};

}  // namespace Tavrino
