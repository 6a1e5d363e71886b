#pragma once
// Draws a world: the play field's sprites through the main camera, canvases
// drawn with the camera sorted among them, then the screen canvases on top.
#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {

class World;
class Renderer;
class TextRenderer;
class TextCache;
class Camera;
class Node;
class Text;

class RenderPass {
public:
    RenderPass(Renderer& _renderer, const std::string& _fontPath);
    ~RenderPass();
    void Draw(World& _world);
    TextRenderer& text() { return *textRenderer; }

private:
    void DrawCanvasTree(Node& _node, float _scale, float _screenH);
    void DrawText(Text& _text, Node& _node, float _scale, float _screenH);

    Renderer& renderer;
    std::unique_ptr<TextRenderer> textRenderer;
    struct CachedText;
    std::unordered_map<const Text*, std::unique_ptr<CachedText>> texts;
    long long frame = 0;
};

}  // namespace Engine
