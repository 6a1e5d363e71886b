#pragma once
// Taps an element of the screen interface the way a finger would: down on
// the middle of its rectangle, one frame, up, one frame. What answers is
// whatever the event system finds on top there.
namespace Engine {
class Node;
}

namespace TestSupport {

class HeadlessGame;

// False when the node has no rectangle on a canvas.
bool TapUi(HeadlessGame& _game, const Engine::Node& _node);

}  // namespace TestSupport
