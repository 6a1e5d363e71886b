#pragma once
// Draws a world: the play field's sprites through the main camera, canvases
// drawn with the camera sorted among them, then the screen canvases on top.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Drawn.h"
#include "platform/Math.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Ui.h"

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
    // Pieces (a picture, a label, a sprite, a mask's edge) recorded again in
    // the last Draw: 0 on a still frame, everything after the tree changed.
    int RecordedPieces() const { return recordedPieces; }
    int PieceCount() const { return int(pieces.size()); }
    // The label's rasterised text is kept: it was drawn in the last
    // kForgetFrames frames.
    bool KeepsLabel(const Text& _text) const { return texts.count(&_text) != 0; }

private:
    // What the tree draws, in drawing order, found again only when the tree
    // changed (Node::TreeVersion) or a drawing order did. Each piece keeps
    // its commands in the renderer's kept list and is recorded again only
    // when a drawn field of its node, an ancestor or its component changed.
    struct Piece {
        enum class Kind : uint8_t { Sprite, Image, Text, PushMask, PopMask };
        Piece(Kind _kind, Node* _node, Component* _component, const Canvas* _canvas, int _mask = -1)
            : kind(_kind), node(_node), component(_component), canvas(_canvas), mask(_mask) {}
        Kind kind;
        Node* node;
        Component* component;  // the sprite, image or text; the mask's rectangle
        const Canvas* canvas;  // the canvas it is drawn on (null for sprites)
        int mask = -1;         // the piece of the innermost mask around it
        bool field = false;    // a sprite cut to the field's column
        bool dirty = true;
        size_t first = 0, count = 0;  // its commands in the kept list
        RectF clip;                   // PushMask: the cut inside it, output pixels
        // A picture's or label's rectangle on the canvas, kept until a
        // transform or rectangle on or above its node changes.
        bool framed = false;
        UiFrame frame;
    };
    void Rebuild(World& _world);
    void FlattenCanvas(Node& _node, const Canvas& _canvas, std::vector<int>& _masks);
    // Marks what a change of the node reaches; false when it moves everything.
    bool MarkChanged(const Node* _node, DrawReach _reach);
    void MarkPieces(const Node* _node, bool _subtree);
    void MarkDirty(size_t _piece);
    void RecordPiece(Piece& _piece, float _screenH);
    void DrawImage(Piece& _piece, float _scale, float _screenH);
    void DrawText(Piece& _piece, float _scale, float _screenH);
    const UiFrame& FrameOf(Piece& _piece);
    void SetDrawn(const Text& _text, bool _drawn);
    // The canvas's scale at the built size, worked out once a frame.
    float ScaleOf(const Canvas& _canvas);

    uint64_t builtAt = 0;
    PixelSize builtSize;
    Camera* camera = nullptr;
    bool banded = false;
    RectF fieldPixels;
    std::vector<const Node*> cameraChain;  // the camera's node and its ancestors
    std::vector<Piece> pieces;
    // The pieces of each node, as [first, first + count) of pieceOf.
    std::unordered_map<const Node*, std::pair<uint32_t, uint32_t>> nodePieces;
    std::vector<uint32_t> pieceOf;
    std::vector<uint32_t> dirty;    // pieces to record again this frame
    std::vector<uint32_t> waiting;  // pieces whose picture was still loading
    bool recordAll = true;
    uint64_t keptToken = 0;
    DrawChangeReader changes;
    int recordedPieces = 0;

    Renderer& renderer;
    std::unique_ptr<TextRenderer> textRenderer;
    struct CachedText;
    std::unordered_map<const Text*, std::unique_ptr<CachedText>> texts;
    // Labels not drawn for this many frames are forgotten; forgetAt is the
    // first frame one of them is due (-1: none).
    static constexpr long long kForgetFrames = 120;
    void ForgetAt(long long _lastUsed);
    long long forgetAt = -1;
    std::vector<std::pair<const Canvas*, float>> scales;  // this frame's
    long long frame = 0;
    int scene = -1;
    long long releaseAt = -1;
};

}  // namespace Engine
