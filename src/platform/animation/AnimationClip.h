#pragma once
// A small keyframed clip: tracks of moves, scales, turns, fades, colours,
// show/hide and sprite frame swaps on the animated node or a child path,
// plus named events. Numbers interpolate linearly; the active flag and
// sprites step.
//
//   { "length": 1.0, "loop": false,
//     "tracks": [ { "property": "alpha", "keys": [[0, 1], [0.5, 0]] },
//                 { "path": "Icon", "property": "scale", "keys": [[0, 1], [0.2, 1.4, 1.4], [0.4, 1]] },
//                 { "property": "sprite", "sheet": "Image/Ball/Ball0", "frames": ["Ball_0_0_0", "Ball_0_0_1"], "fps":
//                 10 } ],
//     "events": [ { "time": 0.5, "function": "OnHalf" } ] }
//
// Short form for a single frame-swap clip on the animated node:
//   { "frames": ["Ball_3_0_0", "Ball_3_0_1"], "fps": 10, "loop": true }
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Assets.h"
#include "platform/Layout.h"

namespace Engine {

class Node;
class Component;
class Resources;
class SpriteRenderer;
class UiImage;
class AnimationClip;

// An animation file or description that cannot be used; names the file.
class AnimationError : public LayoutError {
public:
    using LayoutError::LayoutError;
};

enum class ClipProperty { Position, Scale, Rotation, Alpha, Color, Active, Sprite };

struct ClipKey {
    float time = 0;
    float v[4] = {0, 0, 0, 0};
};

struct SpriteKey {
    float time = 0;
    SpritePtr sprite;
};

struct ClipTrack {
    std::string path;  // "" = the animated node itself, else "Child/Sub"
    ClipProperty property = ClipProperty::Position;
    std::vector<ClipKey> keys;       // every property but Sprite
    std::vector<SpriteKey> sprites;  // Sprite
};

struct ClipEvent {
    float time = 0;
    std::string function;
};

// A clip's tracks tied to what they write under one root: the node of each
// track's path and its colours and pictures, found once instead of every
// frame. It holds while the tree version it was made at stands (nodes
// added, removed, moved, renamed or components added or removed move it on).
class ClipBinding {
public:
    // Bound to this clip under this root at the current tree version.
    bool Fits(const AnimationClip* _clip, const Node& _root) const;
    // The clip holds one value per track (it does not move), was applied
    // through this binding, and nothing it writes changed since: applying
    // it again would change nothing.
    bool StillApplied() const;
    void Bind(std::shared_ptr<const AnimationClip> _clip, Node& _root);

    // What one track writes.
    struct Target {
        Node* node = nullptr;  // null: the path is missing
        // Alpha and colour tracks: each sprite (true) and graphic (false) on the node.
        std::vector<std::pair<Component*, bool>> colours;
        SpriteRenderer* sprite = nullptr;  // sprite tracks
        UiImage* image = nullptr;
    };

private:
    friend class AnimationClip;
    std::shared_ptr<const AnimationClip> clip;
    Node* root = nullptr;
    uint64_t at = 0;
    bool still = false;
    uint64_t appliedAt = 0;       // Node::DrawnChanges after the last Apply (0: none)
    std::vector<Target> targets;  // one per track
};

class AnimationClip {
public:
    std::string name;
    float length = 0;          // seconds
    std::optional<bool> loop;  // unset: the state decides
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time

    // Writes every track's value at _time (seconds inside the clip) onto the node and its children.
    // Tracks whose path is missing are skipped.
    void Apply(Node& _root, float _time) const;
    // The same through a binding made for this clip (ClipBinding::Fits).
    void Apply(ClipBinding& _binding, float _time) const;
    // Some track has more than one key, or the clip calls events: playing it changes something over time.
    bool Moves() const;

    // Reads a clip description; _file names the source in errors.
    static std::shared_ptr<const AnimationClip> FromJson(const nlohmann::json& _j, const std::string& _name,
                                                         Resources& _res, const std::string& _file);
    // Loads a clip file ("Animation/Clip/Heart_Boom"); its name is the last path part.
    static std::shared_ptr<const AnimationClip> Load(Resources& _res, const std::string& _path);

    // Where a frame name given without a sheet is looked up: a ball skin's
    // frame ("Ball_12_0_3") on that skin's own sheet ("Image/Ball/Ball_12");
    // "" for any other name (then it is a picture of its own).
    static std::string SheetOfFrame(const std::string& _frame);

private:
    static std::shared_ptr<const AnimationClip> Read(const nlohmann::json& _j, const std::string& _name,
                                                     Resources& _res, const std::string& _file);
};

using ClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace Engine
