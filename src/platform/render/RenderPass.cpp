/*
 * Turns the node tree into a flat list of pieces in drawing order and keeps each piece's commands
 * as a range of the renderer's kept list. Draw calls Rebuild when the tree or the output size
 * changed; otherwise the logged changes mark single pieces dirty. RecordPiece then records either
 * every piece or only the dirty ones, and their ranges are moved to match. Pieces hold plain
 * pointers into the tree, so the check for a rebuild has to come before any of them is followed.
 */
#include "platform/render/RenderPass.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/Node.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextCache.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Ui.h"

namespace Engine {

// A label whose piece is not recorded again is not visited in that frame, so lastUsed falls behind
// while the label is still on screen. The drawn flag is what keeps such a label from being
// forgotten; lastUsed counts only once the flag is off.
struct RenderPass::CachedText {
    TextCache cache;
    long long lastUsed = 0;  // the last frame it was drawn
    bool drawn = false;      // its piece in the kept list draws it
};

RenderPass::RenderPass(Renderer& _renderer, const std::string& _fontPath)
    : renderer(_renderer), textRenderer(std::make_unique<TextRenderer>(_fontPath)) {}

// Defined here because the header only declares CachedText and TextRenderer, and unique_ptr needs
// the complete types to destroy them.
RenderPass::~RenderPass() = default;

namespace {

// A tagged node without a Camera falls through to the search of the whole world. The result can be
// null, and then sprites record nothing while canvases still draw.
Camera* MainCameraOf(World& _w) {
    if (Node* n = _w.FindWithTag("MainCamera"))
        if (auto* c = n->GetComponent<Camera>()) return c;
    return _w.FindObjectOfType<Camera>();
}

// The anchor is read as a 3 by 3 grid, row by row: value 5 gives 5 % 3 = 2, Right, and in AlignV 5
// / 3 = 1, Middle. Reordering TextAnchor would break both functions.
TextAlignH AlignH(TextAnchor _a) {
    const int i = int(_a) % 3;
    return i == 0 ? TextAlignH::Left : i == 1 ? TextAlignH::Center : TextAlignH::Right;
}

TextAlignV AlignV(TextAnchor _a) {
    const int i = int(_a) / 3;
    return i == 0 ? TextAlignV::Top : i == 1 ? TextAlignV::Middle : TextAlignV::Bottom;
}

// Stands for "listed, but no piece of its own". Without such entries an ancestor would be absent
// from nodePieces, and MarkPieces would stop there instead of going on to its children.
constexpr uint32_t kNoPiece = ~0u;

}  // namespace

// Finds the pieces again from nothing. The new pieces have no ranges in the kept list yet, which
// is why it ends by asking for everything to be recorded.
void RenderPass::Rebuild(World& _world) {
    camera = MainCameraOf(_world);
    const PixelSize out = renderer.OutputSize();
    // What draws, in tree order; then sorted into drawing order.
    struct WorldItem {
        // Exactly one of sprite and canvas is set; the loop over the sorted items tells them apart
        // by canvas.
        int order;
        SpriteRenderer* sprite;
        Canvas* canvas;
    };
    std::vector<WorldItem> drawn;
    std::vector<Canvas*> overlays;
    _world.VisitActive([&](Node& n) {
        for (const auto& c : n.Components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) drawn.push_back({s->sortingOrder, s, nullptr});
            if (auto* cv = dynamic_cast<Canvas*>(c.get())) {
                // Nested canvases draw with their parent canvas.
                bool nested = false;
                // FlattenCanvas walks down through nested canvases too, so listing one here as
                // well would draw its contents twice.
                for (Node* p = n.Parent(); p; p = p->Parent())
                    if (p->GetComponent<Canvas>()) nested = true;
                if (nested) continue;
                if (cv->drawnWithCamera) drawn.push_back({cv->sortingOrder, nullptr, cv});
                else
                    overlays.push_back(cv);
            }
        }
    });
    // Stable, so items of equal order keep their tree order.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const WorldItem& a, const WorldItem& b) { return a.order < b.order; });
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });

    // On a screen wider than the field, the field's sprites stay in its column.
    banded = camera && camera->FieldPixels().w < float(out.w);
    fieldPixels = camera ? camera->FieldPixels() : RectF{};
    pieces.clear();
    std::vector<int> masks;
    for (const WorldItem& it : drawn) {
        if (it.canvas) {
            FlattenCanvas(it.canvas->node(), *it.canvas, masks);
            continue;
        }
        Piece p{Piece::Kind::Sprite, &it.sprite->node(), it.sprite, nullptr};
        p.field = banded;
        pieces.push_back(p);
    }
    for (Canvas* c : overlays) FlattenCanvas(c->node(), *c, masks);

    // Which pieces each node's change reaches: its own, and through the
    // nodes under it those below. A sprite moves with every ancestor; a
    // canvas's pieces only with the nodes from the canvas down.
    std::vector<std::pair<const Node*, uint32_t>> owned;
    // For a sprite on C under B under A this adds C with the piece's index, then B and A with
    // kNoPiece. For a canvas piece the climb ends with the canvas's own node, and adds nothing if
    // the piece sits on that node.
    for (uint32_t i = 0; i < pieces.size(); ++i) {
        owned.emplace_back(pieces[i].node, i);
        if (pieces[i].kind == Piece::Kind::Sprite)
            for (const Node* a = pieces[i].node->Parent(); a; a = a->Parent()) owned.emplace_back(a, kNoPiece);
        else
            for (const Node* a = pieces[i].node; a != &pieces[i].canvas->node();) {
                a = a->Parent();
                if (!a) break;
                owned.emplace_back(a, kNoPiece);
            }
    }
    // Brings each node's entries together and, being stable, keeps its pieces in drawing order.
    // std::less gives a total order even for pointers to unrelated objects, which a bare < does
    // not promise.
    std::stable_sort(owned.begin(), owned.end(),
                     [](const auto& a, const auto& b) { return std::less<const Node*>()(a.first, b.first); });
    nodePieces.clear();
    pieceOf.clear();
    for (size_t i = 0; i < owned.size();) {
        const Node* n = owned[i].first;
        const auto from = uint32_t(pieceOf.size());
        // With 10 entries already in pieceOf, a node owning pieces 4 and 6 adds them at 10 and 11
        // and is stored as {10, 2}. A node with only kNoPiece entries gets a count of 0 but still
        // has its key.
        for (; i < owned.size() && owned[i].first == n; ++i)
            if (owned[i].second != kNoPiece) pieceOf.push_back(owned[i].second);
        nodePieces[n] = {from, uint32_t(pieceOf.size()) - from};
    }
    cameraChain.clear();
    if (camera)
        for (const Node* n = &camera->node(); n; n = n->Parent()) cameraChain.push_back(n);
    // Both lists hold indices into the old pieces, which mean nothing now.
    dirty.clear();
    waiting.clear();
    builtAt = Node::TreeVersion();
    builtSize = out;
    recordAll = true;
}

// Adds a node's own pieces before those of its children, so children draw over their parent. Every
// push on _masks is undone before returning, so the stack is empty again for the next canvas.
void RenderPass::FlattenCanvas(Node& _node, const Canvas& _canvas, std::vector<int>& _masks) {
    if (!_node.activeInHierarchy()) return;
    // Read before this node's own mask is pushed: the node's image and text are cut by the mask
    // around it, not by its own.
    const int mask = _masks.empty() ? -1 : _masks.back();
    for (const auto& c : _node.Components()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<UiImage*>(c.get())) pieces.push_back({Piece::Kind::Image, &_node, c.get(), &_canvas, mask});
        else if (dynamic_cast<Text*>(c.get()))
            pieces.push_back({Piece::Kind::Text, &_node, c.get(), &_canvas, mask});
    }
    // A mask clips its children to its own rectangle.
    auto* maskRect = _node.GetComponent<RectMask>() ? _node.GetComponent<RectTransform>() : nullptr;
    if (maskRect) {
        pieces.push_back({Piece::Kind::PushMask, &_node, maskRect, &_canvas, mask});
        // An index rather than a pointer, because pieces may move in memory as it grows.
        _masks.push_back(int(pieces.size()) - 1);
    }
    for (int i = 0; i < _node.ChildCount(); ++i) FlattenCanvas(*_node.GetChild(i), _canvas, _masks);
    if (maskRect) {
        _masks.pop_back();
        pieces.push_back({Piece::Kind::PopMask, &_node, nullptr, &_canvas, mask});
    }
}

// A false result makes Draw rebuild. That includes a move of the camera or of a node above it,
// since it shifts every sprite, not only those under the changed node.
bool RenderPass::MarkChanged(const Node* _node, DrawReach _reach) {
    if (_reach == DrawReach::All || !_node) return false;
    if (_reach == DrawReach::Subtree)
        for (const Node* n : cameraChain)
            if (n == _node) return false;
    MarkPieces(_node, _reach == DrawReach::Subtree);
    return true;
}

// Children are followed only for a Subtree change. A mask's new rectangle reaches the pieces it
// cuts this way, as they belong to nodes under it.
void RenderPass::MarkPieces(const Node* _node, bool _subtree) {
    // Only nodes of the tree as listed (alive while it stands) are followed:
    // one logged and gone since was never listed, or the tree changed.
    auto found = nodePieces.find(_node);
    if (found == nodePieces.end()) return;
    const auto [from, count] = found->second;
    for (uint32_t i = from; i < from + count; ++i) {
        MarkDirty(pieceOf[i]);
        // A transform or a rectangle moved: its rectangle on the canvas too.
        if (_subtree) pieces[pieceOf[i]].framed = false;
    }
    if (!_subtree) return;
    for (int i = 0; i < _node->ChildCount(); ++i) MarkPieces(_node->GetChild(i), true);
}

// The flag keeps a piece from entering the list twice when several changes reach it.
void RenderPass::MarkDirty(size_t _piece) {
    if (pieces[_piece].dirty) return;
    pieces[_piece].dirty = true;
    dirty.push_back(uint32_t(_piece));
}

void RenderPass::Draw(World& _world) {
    ++frame;
    scales.clear();
    const PixelSize out = renderer.OutputSize();
    _world.screenWidth = out.w;
    _world.screenHeight = out.h;
    bool rebuild = builtAt != Node::TreeVersion() || !(out == builtSize);
    // The rebuild covers whatever was logged, so the entries are dropped without following their
    // nodes.
    if (rebuild) changes.Skip();
    else
        changes.Take([&](const DrawChange& c) { rebuild = rebuild || !MarkChanged(c.node, c.reach); });
    if (rebuild) Rebuild(_world);
    Camera* cam = camera;
    // False means the kept list is not the one this pass last recorded into, as on first use or
    // after a frame begun from scratch. The stored ranges then point at nothing known.
    if (!renderer.BeginKeptFrame(cam ? cam->background.get() : Color{0, 0, 0, 1}, keptToken)) recordAll = true;
    // Pieces whose picture was still loading are tried again each frame. This comes after Rebuild,
    // which empties the list, and before recording, which fills it anew.
    for (uint32_t p : waiting) MarkDirty(p);
    waiting.clear();

    const float screenH = float(out.h);
    recordedPieces = 0;
    if (recordAll) {
        recordAll = false;
        // DrawText sets the flag again for the labels that still draw; the others, including those
        // whose piece is gone, start to age.
        for (auto& [text, cached] : texts) SetDrawn(*text, false);
        renderer.BeginReplace(0, size_t(renderer.DrawCount()));
        for (Piece& p : pieces) p.framed = false;
        for (Piece& p : pieces) {
            // The replacement starts at 0, so the number recorded so far is also the position in
            // the kept list. Pieces recording 1, 0 and 2 commands get first = 0, 1, 1.
            p.first = renderer.ReplaceRecorded();
            const uint64_t generation = renderer.PictureGeneration();
            RecordPiece(p, screenH);
            // A picture loaded again at a larger size: the pieces recorded
            // before it hold the old size until the next frame.
            if (renderer.PictureGeneration() != generation) recordAll = true;
            p.count = renderer.ReplaceRecorded() - p.first;
            p.dirty = false;
        }
        renderer.EndReplace();
        recordedPieces = int(pieces.size());
        dirty.clear();
    } else if (!dirty.empty()) {
        // Ascending order matters twice: a mask works out its clip before the pieces inside it
        // read it, and a change in length has moved the later ranges before they are used.
        std::sort(dirty.begin(), dirty.end());
        for (size_t k = 0; k < dirty.size(); ++k) {
            const uint32_t i = dirty[k];
            Piece& p = pieces[i];
            p.dirty = false;
            // The label may draw nothing this time, for instance when its text became empty;
            // DrawText turns the flag on again if it does draw.
            if (p.kind == Piece::Kind::Text) SetDrawn(*static_cast<Text*>(p.component), false);
            const uint64_t generation = renderer.PictureGeneration();
            renderer.BeginReplace(p.first, p.count);
            RecordPiece(p, screenH);
            const size_t n = renderer.EndReplace();
            ++recordedPieces;
            if (n != p.count) {
                // If a piece at 10 goes from 2 commands to 5, the one that began at 12 now begins
                // at 12 + 5 - 2 = 15.
                for (size_t j = i + 1; j < pieces.size(); ++j) pieces[j].first = pieces[j].first + n - p.count;
                p.count = n;
            }
            if (renderer.PictureGeneration() != generation) {
                // As above; the pieces after it take the new size now.
                recordAll = true;
                // Keeps the entries already handled and lists every later piece once, still in
                // ascending order. The loop reads dirty.size() anew each time, so it goes on
                // through them.
                dirty.resize(k + 1);
                for (uint32_t j = i + 1; j < pieces.size(); ++j) {
                    pieces[j].dirty = true;
                    dirty.push_back(j);
                }
            }
        }
        dirty.clear();
    }
    renderer.SetClip(std::nullopt);

    // Pictures of a finished scene or topic go after ten seconds unused; those
    // of the scene before go as soon as the new one has drawn its first frames.
    if (_world.ActiveSceneIndex() != scene) {
        scene = _world.ActiveSceneIndex();
        releaseAt = frame + 2;
    }
    if (frame == releaseAt) renderer.ReleaseUnused(2);
    if (frame % 600 == 0) renderer.ReleaseUnused(600);

    // Forget labels that have not been drawn for a while (looked at in the
    // frame the first of them is due).
    if (forgetAt >= 0 && frame >= forgetAt) {
        // Cleared first, so that the calls below leave the earliest due frame among the labels
        // that stay. Drawn labels set no date; SetDrawn does that when they stop.
        forgetAt = -1;
        for (auto it = texts.begin(); it != texts.end();) {
            if (!it->second->drawn && frame - it->second->lastUsed > kForgetFrames) {
                it = texts.erase(it);
                continue;
            }
            if (!it->second->drawn) ForgetAt(it->second->lastUsed);
            ++it;
        }
    }
}

// Matches the strict comparison in Draw: a label last used in frame 50 is due in frame 171, where
// 171 - 50 = 121 first exceeds 120.
void RenderPass::ForgetAt(long long _lastUsed) {
    const long long due = _lastUsed + kForgetFrames + 1;
    if (forgetAt < 0 || due < forgetAt) forgetAt = due;
}

// Only the change from drawn to not drawn moves lastUsed to the frame before, so repeated calls do
// not keep an unused label alive.
void RenderPass::SetDrawn(const Text& _text, bool _drawn) {
    auto found = texts.find(&_text);
    if (found == texts.end()) return;
    CachedText& c = *found->second;
    if (c.drawn && !_drawn) c.lastUsed = frame - 1;  // drawn up to the last frame
    if (_drawn) c.lastUsed = frame;
    c.drawn = _drawn;
    if (!_drawn) ForgetAt(c.lastUsed);
}

// Draw empties the list at the start of each frame and rebuilds on a new output size, so builtSize
// is the current size here.
float RenderPass::ScaleOf(const Canvas& _canvas) {
    for (const auto& [canvas, scale] : scales)
        if (canvas == &_canvas) return scale;
    const float scale = _canvas.ScaleFactor(builtSize.w, builtSize.h);
    scales.emplace_back(&_canvas, scale);
    return scale;
}

// Must run between BeginReplace and EndReplace, and _piece must be an element of pieces, because
// its index is taken from its address. A piece that draws nothing is valid and simply ends with a
// count of 0.
void RenderPass::RecordPiece(Piece& _piece, float _screenH) {
    const uint64_t waited = renderer.PicturesWaited();
    if (_piece.kind == Piece::Kind::Sprite)
        renderer.SetClip(_piece.field ? std::optional<RectF>(fieldPixels) : std::nullopt);
    else
        renderer.SetClip(_piece.mask >= 0 ? std::optional<RectF>(pieces[size_t(_piece.mask)].clip) : std::nullopt);
    const float scale = _piece.canvas ? ScaleOf(*_piece.canvas) : 1.0f;
    switch (_piece.kind) {
        case Piece::Kind::Sprite: {
            auto& s = *static_cast<SpriteRenderer*>(_piece.component);
            if (!camera || !s.sprite) break;
            Node& n = s.node();
            const Vec2 ws = s.WorldSize();
            const Vec2 sc = n.LossyScale();
            const float ppu = camera->PixelsPerUnit();
            const Vec2 p = camera->WorldToScreenPoint(n.Position().xy());
            // The camera's point has y up, the renderer's y down: on a screen 1080 high, 200
            // becomes 880.
            renderer.DrawSprite(*s.sprite, {p.x, _screenH - p.y}, {ws.x * sc.x * ppu, ws.y * sc.y * ppu}, n.Rotation(),
                                s.color, s.flipX, s.flipY);
            break;
        }
        case Piece::Kind::Image:
            DrawImage(_piece, scale, _screenH);
            break;
        case Piece::Kind::Text:
            DrawText(_piece, scale, _screenH);
            break;
        case Piece::Kind::PushMask: {
            // In output pixels, y down, within the mask around it.
            const RectF r = static_cast<RectTransform*>(_piece.component)->CanvasRect();
            // The top edge comes from y + h because the canvas has y up. With a screen height of
            // 1000, scale 2, y 100 and h 50, the clip starts at 1000 - 300 = 700 and is 100 high.
            RectF c{r.x * scale, _screenH - (r.y + r.h) * scale, r.w * scale, r.h * scale};
            if (_piece.mask >= 0) {
                const RectF& o = pieces[size_t(_piece.mask)].clip;
                const float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
                const float x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
                // Masks that do not meet give an empty clip, not a negative size: an outer one
                // over 0 to 100 and an inner one from 120 to 150 give x1 - x0 = -20, held at 0.
                c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            _piece.clip = c;
            break;
        }
        // Nothing to restore: each piece sets its own clip from its mask index.
        case Piece::Kind::PopMask:
            break;
    }
    // The count rose while this piece was recorded, so one of its pictures is not there yet.
    if (renderer.PicturesWaited() != waited) waiting.push_back(uint32_t(&_piece - pieces.data()));
}

// A change that moves nothing, marked without its subtree, records the piece again with the frame
// it already has.
const UiFrame& RenderPass::FrameOf(Piece& _piece) {
    if (!_piece.framed) {
        _piece.frame = ComputeUiFrame(*_piece.node);
        _piece.framed = true;
    }
    return _piece.frame;
}

void RenderPass::DrawImage(Piece& _piece, float _scale, float _screenH) {
    auto* img = static_cast<UiImage*>(_piece.component);
    Node& node = *_piece.node;
    const UiFrame& f = FrameOf(_piece);
    if (img->color->a <= 0) return;
    // The offset from pivot to centre: a 100 by 40 rectangle with pivot (0, 0.5) gives (50, 0).
    const Vec2 center = f.ToCanvas({f.size.x * (0.5f - f.pivot.x), f.size.y * (0.5f - f.pivot.y)});
    const Vec2 sizePx{f.size.x * f.scale.x * _scale, f.size.y * f.scale.y * _scale};
    const Vec2 centerPx{center.x * _scale, _screenH - center.y * _scale};
    if (img->sprite) {
        Vec2 size = sizePx;
        if (img->preserveAspect && img->sprite->rect.w > 0 && img->sprite->rect.h > 0) {
            const float aspect = float(img->sprite->rect.w) / float(img->sprite->rect.h);
            // Shrinks the side that is too long. A 200 by 100 sprite has aspect 2: a 300 by 100
            // box becomes 200 by 100, and a 100 by 100 box becomes 100 by 50.
            if (size.x / size.y > aspect) size.x = size.y * aspect;
            else
                size.y = size.x / aspect;
        }
        // Draw about the rectangle's centre whatever the sprite's own pivot.
        const Sprite& sprite = *img->sprite;
        if (sprite.pivot.x == 0.5f && sprite.pivot.y == 0.5f) {
            renderer.DrawSprite(sprite, centerPx, size, node.Rotation(), img->color);
        } else {
            // A copy, since the sprite itself may be used elsewhere with its own pivot.
            Sprite centred = sprite;
            centred.pivot = {0.5f, 0.5f};
            renderer.DrawSprite(centred, centerPx, size, node.Rotation(), img->color);
        }
    } else {
        renderer.FillRect({centerPx.x - sizePx.x / 2, centerPx.y - sizePx.y / 2, sizePx.x, sizePx.y}, img->color);
    }
}

void RenderPass::DrawText(Piece& _piece, float _scale, float _screenH) {
    Text& label = *static_cast<Text*>(_piece.component);
    // Leaving before the cache is touched keeps the label marked as not drawn, so its kept text
    // ages and is forgotten.
    if (label.text->empty() || label.color->a <= 0 || !textRenderer->Ok()) return;
    const UiFrame& f = FrameOf(_piece);
    if (f.scale.x == 0 || f.scale.y == 0) return;
    // Rasterise at the canvas scale with the resting box; scale animations are
    // applied when drawing so they do not re-render the label every frame.
    const Vec2 lo = f.ToCanvas({-f.size.x * f.pivot.x, f.size.y * (1 - f.pivot.y)});
    // The padding keeps the words off the edges of a panel drawn on the same rectangle.
    const Vec2 pad{label.padding->x * _scale, label.padding->y * _scale};
    // lo is the top left corner in canvas units. The padding comes off both sides: width 200 at
    // scale 2 with padding 10 leaves 400 - 40 = 360 pixels.
    const RectF box{lo.x * _scale + pad.x, _screenH - lo.y * _scale + pad.y, f.size.x * _scale - 2 * pad.x,
                    f.size.y * _scale - 2 * pad.y};
    TextStyle style;
    style.fontSize = float(label.fontSize);
    style.color = label.color;
    style.alignH = AlignH(label.alignment);
    style.alignV = AlignV(label.alignment);
    style.bestFit = label.bestFit;
    style.bestFitMinSize = float(label.minSize);
    style.scale = _scale;
    // An outline wins when a label has both; the style carries a single effect.
    if (label.outline) {
        style.effect = TextEffect::Outline;
        style.effectColor = label.outlineColor;
        style.effectDistance = {label.outlineWidth, -label.outlineWidth};
    } else if (label.shadow) {
        style.effect = TextEffect::Shadow;
        style.effectColor = label.shadowColor;
        style.effectDistance = label.shadowOffset;
    }
    // Looked up by the label's address, so the same cache serves it each time it is recorded,
    // until Draw forgets it.
    auto& entry = texts[&label];
    if (!entry) entry = std::make_unique<CachedText>();
    entry->lastUsed = frame;
    entry->drawn = true;
    entry->cache.Draw(renderer, *textRenderer, label.text, style, box, f.scale);
}

}  // namespace Engine
