#pragma once
// The screen interface: canvases with a reference size that scales with the
// screen, rectangles anchored in their parent, images, texts and buttons.
// Everything under a canvas draws in hierarchy order.
#include <functional>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};
    // 0 matches the width, 1 the height (log blend between, as usual for canvas scalers).
    float matchWidthOrHeight = 1.0f;
    int sortingOrder = 0;
    // A canvas drawn with a camera goes behind the play field's sprites when its
    // sortingOrder is below theirs (the background); otherwise it overlays the screen.
    bool drawnWithCamera = false;

    float ScaleFactor(int _screenW, int _screenH) const;
    // Canvas size in canvas units.
    Vec2 Size(int _screenW, int _screenH) const;
};

// Placement inside the parent rectangle, in canvas units (y up). The node's
// localPosition adds to anchoredPosition and its localScale scales the
// rectangle and everything below it about the pivot.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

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
    Color color = Color::White();
    bool raycastTarget = true;
};

class UiImage : public Graphic {
public:
    SpritePtr sprite;
    bool preserveAspect = false;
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
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bestFit = false;
    int minSize = 10;
    bool shadow = false;
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{3, -3};
    bool outline = false;
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 1;  // reference pixels
    // Canvas units kept free inside the rectangle, left and right (x) and top and bottom (y).
    Vec2 padding{0, 0};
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
