#pragma once
// A vertical scroll view of the screen interface: a finger that goes down on
// the view and drags moves its content up and down within the content's
// overflow. The view's first child is the viewport (masked), whose first
// child is the content, taller than the viewport when there is more to see.
//
// Layout component: { "type": "ScrollRect" }
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {

class Node;

class ScrollRect : public Component {
public:
    // Canvas units a finger must travel before the touch counts as a drag, not a tap.
    float dragThreshold = 24.0f;

    Node* Viewport() const;
    Node* Content() const;
    // How far the content reaches below the viewport (0 when it fits).
    float Overflow() const;
    // 1 shows the top of the content, 0 its bottom.
    void SetNormalizedPosition(float _value);
    float NormalizedPosition() const;
    // The last touch on the view moved far enough to be a drag; buttons in the
    // content ignore the click that ends it.
    bool Dragged() const { return dragged; }

    void Update() override;

private:
    void MoveTo(float _offset);
    bool dragging = false;
    bool dragged = false;
    int finger = -1;
    float startY = 0;
    float startOffset = 0;
};

void RegisterScrollRect();

}  // namespace Engine
