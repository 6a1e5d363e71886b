#pragma once
// The screen interface: canvases with a reference size that scales with the
// screen, rectangles anchored in their parent, images, texts and buttons.
// Everything under a canvas draws in hierarchy order.
#include <functional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Drawn.h"
#include "platform/Math.h"

namespace Engine {

class Canvas : public Component {
public:
    Drawn<Vec2, DrawReach::Subtree> referenceResolution{this, 1080.0f, 1920.0f};
    // 0 matches the width, 1 the height (log blend between, as usual for canvas scalers).
    Drawn<float, DrawReach::Subtree> matchWidthOrHeight{this, 1.0f};
    Drawn<int, DrawReach::All> sortingOrder{this, 0};
    // A canvas drawn with a camera goes behind the play field's sprites when its
    // sortingOrder is below theirs (the background); otherwise it overlays the screen.
    Drawn<bool, DrawReach::All> drawnWithCamera{this, false};

    float ScaleFactor(int _screenW, int _screenH) const;
    // Canvas size in canvas units.
    Vec2 Size(int _screenW, int _screenH) const;
};

// Placement inside the parent rectangle, in canvas units (y up). The node's
// localPosition adds to anchoredPosition and its localScale scales the
// rectangle and everything below it about the pivot.
class RectTransform : public Component {
public:
    Drawn<Vec2, DrawReach::Subtree> anchorMin{this, 0.5f, 0.5f};
    Drawn<Vec2, DrawReach::Subtree> anchorMax{this, 0.5f, 0.5f};
    Drawn<Vec2, DrawReach::Subtree> pivot{this, 0.5f, 0.5f};
    Drawn<Vec2, DrawReach::Subtree> anchoredPosition{this, 0.0f, 0.0f};
    Drawn<Vec2, DrawReach::Subtree> sizeDelta{this, 100.0f, 100.0f};

    // Unscaled width and height.
    Vec2 Size() const;
    // The rectangle as drawn, in canvas units (origin bottom-left), scales applied.
    RectF CanvasRect() const;
    Vec2 CanvasCenter() const;
    Canvas* OwnerCanvas() const;
};

// Where a node of the interface sits on its canvas: the pivot point, the
// accumulated scale and the unscaled size (0 for nodes without a rectangle).
struct UiFrame {
    Vec2 pivotPoint;
    Vec2 scale{1, 1};
    Vec2 size{0, 0};
    Vec2 pivot{0.5f, 0.5f};
    // Maps a point given relative to the pivot (unscaled units) to the canvas.
    Vec2 ToCanvas(Vec2 _local) const { return {pivotPoint.x + _local.x * scale.x, pivotPoint.y + _local.y * scale.y}; }
};
UiFrame ComputeUiFrame(const Node& _node);

class Graphic : public Component {
public:
    Drawn<Color> color{this, Color::White()};
    bool raycastTarget = true;
};

class UiImage : public Graphic {
public:
    Drawn<SpritePtr> sprite{this};
    Drawn<bool> preserveAspect{this, false};
    // 0..1 of the picture shown from the left (horizontal fill); 1 = whole.
    float fillAmount = 1.0f;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    Drawn<std::string> text{this};
    Drawn<int> fontSize{this, 40};
    Drawn<TextAnchor> alignment{this, TextAnchor::MiddleCenter};
    Drawn<bool> bestFit{this, false};
    Drawn<int> minSize{this, 10};
    Drawn<bool> shadow{this, false};
    Drawn<Color> shadowColor{this, Color{0, 0, 0, 0.5f}};
    Drawn<Vec2> shadowOffset{this, 3.0f, -3.0f};
    Drawn<bool> outline{this, false};
    Drawn<Color> outlineColor{this, Color{0, 0, 0, 1}};
    Drawn<float> outlineWidth{this, 1.0f};  // reference pixels
    // Canvas units kept free inside the rectangle, left and right (x) and top and bottom (y).
    Drawn<Vec2> padding{this, 0.0f, 0.0f};
    Text() { raycastTarget = false; }
};

// Children of a node with a mask are drawn and hit only inside its rectangle.
class RectMask : public Component {};

class Button : public Component {
public:
    bool interactable = true;
    // Click handlers run in the order added.
    std::vector<std::function<void()>> onClick;
    std::function<void()> onPointerDown;
    std::function<void()> onPointerUp;
    void AddListener(std::function<void()> _handler) { onClick.push_back(std::move(_handler)); }
    void RemoveAllListeners() { onClick.clear(); }
    void Click();
    bool pressed = false;
    int clickCount = 0;  // clicks in quick succession (for double taps)
};

}  // namespace Engine
