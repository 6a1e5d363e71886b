#pragma once
// Draws a world: the play field's sprites through the main camera, canvases
// drawn with the camera sorted among them, then the screen canvases on top.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class World;
class Renderer;
class TextRenderer;
class TextCache;
class Camera;
class Node;
class Text;
class Canvas;
class SpriteRenderer;
class Component;
class RectTransform;

class RenderPass {
public:
    RenderPass(Renderer& _renderer, const std::string& _fontPath);
    ~RenderPass();
    void Draw(World& _world);
    TextRenderer& text() { return *textRenderer; }

private:
    // What the tree draws, in order, found again only when the tree changed
    // (Node::TreeVersion): a still tree is not searched every frame.
    struct WorldItem {
        int order;
        int sequence;
        SpriteRenderer* sprite;
        Canvas* canvas;
    };
    struct CanvasEntry {
        enum class Kind : uint8_t { Image, Text, PushMask, PopMask } kind;
        Node* node;
        Component* component;  // the image or text; the mask's rectangle
    };
    void Rebuild(World& _world);
    void FlattenCanvas(Node& _node, std::vector<CanvasEntry>& _out);
    void DrawCanvas(const Canvas& _canvas, float _scale, float _screenH);
    void DrawText(Text& _text, Node& _node, float _scale, float _screenH);

    uint64_t builtAt = 0;
    Camera* camera = nullptr;
    std::vector<WorldItem> items;
    std::vector<Canvas*> overlays;
    std::unordered_map<const Canvas*, std::vector<CanvasEntry>> canvasEntries;

    Renderer& renderer;
    std::unique_ptr<TextRenderer> textRenderer;
    struct CachedText;
    std::unordered_map<const Text*, std::unique_ptr<CachedText>> texts;
    long long frame = 0;
    int scene = -1;
    long long releaseAt = -1;
};

}  // namespace Engine
