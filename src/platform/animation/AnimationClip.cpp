/*
 * Reads animation clips from JSON and writes their values at a given time onto a node tree. Load
 * parses the text and hands it to FromJson and Read, where a ClipReader checks each part and
 * builds tracks sorted by time. A clip is then applied either to a root, which looks up nodes and
 * components on each call, or through a ClipBinding, which holds them from Bind onward. A binding
 * holds raw pointers, so it is good only while Fits is true for the same clip, root and tree
 * version. StillApplied tells when applying a motionless clip again would change nothing.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "platform/Node.h"
#include "platform/files/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"

namespace Engine {
namespace {

using json = nlohmann::json;

// Carries what the parsing steps share. The file and clip names are there so that Fail can say
// where the trouble is; Fail throws, so code after a failed check can rely on what was checked.
struct ClipReader {
    Resources& res;
    std::string file;
    std::string clip;

    [[noreturn]] void Fail(const std::string& _what) const {
        throw AnimationError("animation " + file + ", clip \"" + clip + "\": " + _what);
    }

    float Number(const json& _v, const std::string& _what) const {
        if (!_v.is_number()) Fail(_what + " must be a number");
        return _v.get<float>();
    }

    // Returns null for an unknown cell instead of failing, because Frame may still have another
    // place to look. The first cell with the name wins.
    SpritePtr Cell(const std::string& _sheet, const std::string& _cell) const {
        for (const auto& sp : res.LoadSheet(_sheet))
            if (sp->name == _cell) return sp;
        return nullptr;
    }

    // "Sheet#Cell", a cell of the given sheet, a cell of the search sheets, or a whole picture.
    SpritePtr Frame(const std::string& _ref, const std::string& _sheet) const {
        // A '#' in the reference overrides the given sheet. When a sheet applies, a missing cell
        // is an error and is not searched for as a whole picture; only a bare name without a sheet
        // falls back to LoadSprite.
        SpritePtr sp;
        const size_t hash = _ref.find('#');
        if (hash != std::string::npos) {
            sp = Cell(_ref.substr(0, hash), _ref.substr(hash + 1));
        } else if (!_sheet.empty()) {
            sp = Cell(_sheet, _ref);
        } else {
            if (const std::string sheet = AnimationClip::SheetOfFrame(_ref); !sheet.empty()) sp = Cell(sheet, _ref);
            if (!sp) sp = res.LoadSprite(_ref);
        }
        if (!sp) Fail("sprite frame \"" + _ref + "\" not found" + (_sheet.empty() ? "" : " in sheet " + _sheet));
        return sp;
    }

    // Names must match exactly, including case. An unknown one gives nullopt, which Track turns
    // into an error.
    static std::optional<ClipProperty> Property(const std::string& _p) {
        if (_p == "position") return ClipProperty::Position;
        if (_p == "scale") return ClipProperty::Scale;
        if (_p == "rotation") return ClipProperty::Rotation;
        if (_p == "alpha") return ClipProperty::Alpha;
        if (_p == "color") return ClipProperty::Color;
        if (_p == "active") return ClipProperty::Active;
        if (_p == "sprite") return ClipProperty::Sprite;
        return std::nullopt;
    }

    // Frame list at a rate: frame i shows from i / fps.
    void Frames(const json& _j, ClipTrack& _t) const {
        // Callers check that "frames" exists before coming here: operator[] on a const json object
        // must not be given a missing key.
        if (!_j["frames"].is_array() || _j["frames"].empty()) Fail("\"frames\" must be a non-empty list");
        const float fps = _j.contains("fps") ? Number(_j["fps"], "\"fps\"") : 12.0f;
        // The rate is divided by below, so zero must be stopped here. Written as a negation, the
        // test also refuses NaN.
        if (!(fps > 0)) Fail("\"fps\" must be above 0");
        const std::string sheet = _j.value("sheet", "");
        // At 10 fps three frames start at 0, 0.1 and 0.2, and t ends at 0.3, the time of the end
        // marker added after the loop.
        float t = 0;
        for (const auto& f : _j["frames"]) {
            if (!f.is_string()) Fail("frame names must be strings");
            _t.sprites.push_back({t, Frame(f.get<std::string>(), sheet)});
            t += 1.0f / fps;
        }
        // The last frame is shown for a full frame too.
        _t.keys.push_back({t, {}});
    }

    // An empty path means the node the clip is applied to. Sprite values end up in t.sprites, the
    // others in t.keys.
    ClipTrack Track(const json& _j) const {
        if (!_j.is_object()) Fail("a track must be an object");
        ClipTrack t;
        t.path = _j.value("path", "");
        const std::string prop = _j.value("property", "");
        auto p = Property(prop);
        if (!p) Fail("unknown track property \"" + prop + "\"");
        t.property = *p;
        // The frame list wins when a sprite track has both "frames" and "keys"; the keys are then
        // not read. Its times only grow, so it needs no sorting.
        if (t.property == ClipProperty::Sprite && _j.contains("frames")) {
            Frames(_j, t);
            return t;
        }
        // An empty list is refused because Sample, Held and the sprite lookup read the first key
        // without checking that there is one.
        if (!_j.contains("keys") || !_j["keys"].is_array() || _j["keys"].empty())
            Fail("track \"" + prop + "\" needs a non-empty \"keys\" list");
        const std::string sheet = _j.value("sheet", "");
        for (const auto& k : _j["keys"]) {
            if (!k.is_array() || k.size() < 2) Fail("track \"" + prop + "\": a key is [time, value...]");
            const float time = Number(k[0], "a key time");
            if (t.property == ClipProperty::Sprite) {
                if (!k[1].is_string()) Fail("a sprite key is [time, \"sprite\"]");
                t.sprites.push_back({time, Frame(k[1].get<std::string>(), sheet)});
                continue;
            }
            ClipKey key;
            key.time = time;
            if (t.property == ClipProperty::Active) {
                // Takes true and false or a number; when applied, anything other than 0 shows the
                // node.
                key.v[0] = k[1].is_boolean() ? (k[1].get<bool>() ? 1.0f : 0.0f) : Number(k[1], "an active flag");
            } else {
                // At most four values are read and further ones are ignored. The checks below look
                // at k.size(), which counts the time as well: a size under 3 means a single value.
                // The scale key [0.5, 2] therefore becomes 2 by 2.
                for (size_t i = 1; i < k.size() && i <= 4; ++i) key.v[i - 1] = Number(k[i], "a key value");
                if (t.property == ClipProperty::Scale && k.size() < 3) key.v[1] = key.v[0];  // uniform
                if (t.property == ClipProperty::Position && k.size() < 3) Fail("a position key is [time, x, y]");
                if (t.property == ClipProperty::Color && k.size() < 4) Fail("a color key is [time, r, g, b, a?]");
                // A colour without alpha is opaque: [0, 1, 0, 0] has size 4 and gets alpha 1.
                if (t.property == ClipProperty::Color && k.size() < 5) key.v[3] = 1;
            }
            t.keys.push_back(key);
        }
        auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
        // The lookups are binary searches and need ascending times. A stable sort keeps keys of
        // equal time in file order, so the later one in the file holds from that time on.
        std::stable_sort(t.keys.begin(), t.keys.end(), byTime);
        std::stable_sort(t.sprites.begin(), t.sprites.end(), byTime);
        return t;
    }
};

// Looks at both lists because a frame track's end marker is in keys while its pictures are in
// sprites.
float TrackEnd(const ClipTrack& _t) {
    float end = 0;
    for (const auto& k : _t.keys) end = std::max(end, k.time);
    for (const auto& s : _t.sprites) end = std::max(end, s.time);
    return end;
}

// Linear between neighbouring keys, held before the first and after the last.
void Sample(const std::vector<ClipKey>& _keys, float _time, float _out[4]) {
    // Finds the first key strictly after the time, so a key counts from its own time onward. The
    // list must not be empty, since begin() is read when no key comes before.
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), _time, [](float t, const ClipKey& k) { return t < k.time; });
    if (next == _keys.begin()) {
        std::copy(next->v, next->v + 4, _out);
        return;
    }
    auto prev = next - 1;
    // Past the last key there is nothing to blend towards. The second test keeps a zero gap out of
    // the division below.
    if (next == _keys.end() || next->time <= prev->time) {
        std::copy(prev->v, prev->v + 4, _out);
        return;
    }
    // With keys at 0 and 2 holding 0 and 10, time 0.5 gives u = 0.25 and the value 2.5.
    const float u = (_time - prev->time) / (next->time - prev->time);
    for (int i = 0; i < 4; ++i) _out[i] = Lerp(prev->v[i], next->v[i], u);
}

// The value of the last key at or before the time (flags do not blend).
float Held(const std::vector<ClipKey>& _keys, float _time) {
    auto next =
        std::upper_bound(_keys.begin(), _keys.end(), _time, [](float t, const ClipKey& k) { return t < k.time; });
    // With 1 at time 0 and 0 at time 2, the flag is still 1 at 1.9 and turns 0 at 2. Before the
    // first key, the first value holds.
    return next == _keys.begin() ? next->v[0] : (next - 1)->v[0];
}

// The colours an alpha or colour track writes: every sprite's and graphic's on the node.
void ColoursOf(Node& _n, std::vector<std::pair<Component*, bool>>& _out) {
    // The flag beside each component records which type the cast found, so that ForColours can use
    // static_cast without testing again. It must stay true for SpriteRenderer and false for
    // Graphic.
    for (const auto& c : _n.Components()) {
        if (dynamic_cast<SpriteRenderer*>(c.get())) _out.emplace_back(c.get(), true);
        else if (dynamic_cast<Graphic*>(c.get()))
            _out.emplace_back(c.get(), false);
    }
}

template <typename F>
void ForColours(Node& _n, const ClipBinding::Target* _bound, F _fn) {
    // Stays empty when a binding supplies the colours; otherwise the node is searched on each
    // call.
    std::vector<std::pair<Component*, bool>> found;
    if (!_bound) ColoursOf(_n, found);
    for (const auto& [c, sprite] : _bound ? _bound->colours : found) {
        if (sprite) static_cast<SpriteRenderer*>(c)->color.Change(_fn);
        else
            static_cast<Graphic*>(c)->color.Change(_fn);
    }
}

void SetSprite(Node& _n, const ClipBinding::Target* _bound, const SpritePtr& _sp) {
    // Bind has already searched, so null pointers here mean the node has no such component and no
    // second search is made. A node with both kinds gets the picture on both.
    if (_bound) {
        if (_bound->sprite) _bound->sprite->sprite = _sp;
        if (_bound->image) _bound->image->sprite = _sp;
        return;
    }
    if (auto* s = _n.GetComponent<SpriteRenderer>()) s->sprite = _sp;
    if (auto* i = _n.GetComponent<UiImage>()) i->sprite = _sp;
}

// Writes one track's value at the time onto its node (_bound: what it writes there, or null to look).
void ApplyTrack(const ClipTrack& _t, Node& _n, const ClipBinding::Target* _bound, float _time) {
    // Must come before Sample: Read empties the keys of sprite tracks, and Sample needs at least
    // one.
    if (_t.property == ClipProperty::Sprite) {
        auto next = std::upper_bound(_t.sprites.begin(), _t.sprites.end(), _time,
                                     [](float v, const SpriteKey& k) { return v < k.time; });
        // Shows the last picture at or before the time, or the first one when the time is earlier
        // than all of them.
        SetSprite(_n, _bound, next == _t.sprites.begin() ? next->sprite : (next - 1)->sprite);
        return;
    }
    float v[4];
    Sample(_t.keys, _time, v);
    switch (_t.property) {
        case ClipProperty::Position:
            // Only x and y are animated; z keeps the value the node had.
            _n.localPosition.Change([&](Vec3& p) {
                p.x = v[0];
                p.y = v[1];
            });
            break;
        case ClipProperty::Scale:
            _n.localScale = {v[0], v[1]};
            break;
        case ClipProperty::Rotation:
            _n.localRotation = v[0];
            break;
        case ClipProperty::Alpha:
            // Changes alpha alone, so red, green and blue stay as they were, while a colour track
            // below writes all four.
            ForColours(_n, _bound, [&](Color& c) { c.a = v[0]; });
            break;
        case ClipProperty::Color:
            ForColours(_n, _bound, [&](Color& c) { c = {v[0], v[1], v[2], v[3]}; });
            break;
        case ClipProperty::Active:
            // Uses the held flag, since the blended v[0] would be above 0 for most of the way from
            // 1 to 0 and would also show the node early on the way up.
            _n.SetActive(Held(_t.keys, _time) != 0);
            break;
        case ClipProperty::Sprite:
            break;
    }
}

// Null when the path leads nowhere; callers then skip the track, so a clip can be applied to a
// tree that lacks some of its nodes.
Node* TrackNode(const ClipTrack& _t, Node& _root) { return _t.path.empty() ? &_root : _root.Find(_t.path); }

}  // namespace

// Derives the sheet from the name: "Ball_12_3" gives "Image/Ball/Ball_12". An empty result means
// the name has another form and Frame should try the whole picture.
std::string AnimationClip::SheetOfFrame(const std::string& _frame) {
    // "Ball_<digits>_..."
    const std::string prefix = "Ball_";
    if (_frame.compare(0, prefix.size(), prefix) != 0) return "";
    size_t end = prefix.size();
    while (end < _frame.size() && std::isdigit(static_cast<unsigned char>(_frame[end]))) ++end;
    // At least one digit with an underscore after it is required, so "Ball_x" and "Ball_12" both
    // give an empty string.
    if (end == prefix.size() || end >= _frame.size() || _frame[end] != '_') return "";
    return "Image/Ball/" + _frame.substr(0, end);
}

// False when the clip gives the same values at every time and has no events. A frame list with one
// picture counts as motionless because Read has dropped its end marker by then.
bool AnimationClip::Moves() const {
    if (!events.empty()) return true;
    for (const ClipTrack& t : tracks)
        if (t.keys.size() > 1 || t.sprites.size() > 1) return true;
    return false;
}

void AnimationClip::Apply(Node& _root, float _time) const {
    for (const auto& t : tracks)
        if (Node* n = TrackNode(t, _root)) ApplyTrack(t, *n, nullptr, _time);
}

// The binding must have been bound to this clip and still fit the tree: targets are taken by track
// index and their pointers are used unchecked.
void AnimationClip::Apply(ClipBinding& _binding, float _time) const {
    const uint64_t at = Node::TreeVersion();
    for (size_t i = 0; i < tracks.size(); ++i) {
        // A track that showed or hid a node may have run handlers that
        // changed the tree: the rest look their nodes up again.
        if (Node::TreeVersion() != at) {
            // Carries on with the same i, so tracks already applied are not repeated and the outer
            // loop has nothing left when this one ends.
            for (; i < tracks.size(); ++i)
                if (Node* n = TrackNode(tracks[i], *_binding.root)) ApplyTrack(tracks[i], *n, nullptr, _time);
            // Returns without stamping appliedAt, as the targets no longer belong to the present
            // tree.
            return;
        }
        const ClipBinding::Target& target = _binding.targets[i];
        if (target.node) ApplyTrack(tracks[i], *target.node, &target, _time);
    }
    // Stamped after the writes, so the clip's own changes do not look newer than appliedAt in
    // StillApplied.
    _binding.appliedAt = Node::DrawnChanges();
}

bool ClipBinding::StillApplied() const {
    // Zero means not applied since Bind. A clip that moves needs applying for each new time, so it
    // is never reported as done.
    if (!still || appliedAt == 0) return false;
    for (const Target& t : targets)
        if (t.node && t.node->DrawnChangedAt() > appliedAt) return false;
    return true;
}

// Compares the tree version as well as the clip and root, because a changed tree may have other
// nodes at the same paths or have freed the ones held here.
bool ClipBinding::Fits(const AnimationClip* _clip, const Node& _root) const {
    return clip.get() == _clip && root == &_root && at == Node::TreeVersion();
}

// A null clip is accepted: it leaves no targets and counts as not still. Bind again whenever Fits
// is false.
void ClipBinding::Bind(std::shared_ptr<const AnimationClip> _clip, Node& _root) {
    clip = std::move(_clip);
    root = &_root;
    at = Node::TreeVersion();
    still = clip && !clip->Moves();
    appliedAt = 0;
    // One target per track, in the same order, with everything from an earlier binding cleared.
    targets.assign(clip ? clip->tracks.size() : 0, Target{});
    for (size_t i = 0; i < targets.size(); ++i) {
        const ClipTrack& t = clip->tracks[i];
        Target& target = targets[i];
        target.node = TrackNode(t, _root);
        // A missing node leaves the target null and its track is skipped. If the node is added
        // later, the tree version moves and Fits asks for a new binding.
        if (!target.node) continue;
        if (t.property == ClipProperty::Alpha || t.property == ClipProperty::Color)
            ColoursOf(*target.node, target.colours);
        if (t.property == ClipProperty::Sprite) {
            target.sprite = target.node->GetComponent<SpriteRenderer>();
            target.image = target.node->GetComponent<UiImage>();
        }
    }
}

// Typed reads in Read, such as a "path" that is a number, throw the JSON library's own exceptions.
// They become AnimationError with the file and clip named, while errors from Fail pass through
// unchanged.
ClipPtr AnimationClip::FromJson(const json& _j, const std::string& _name, Resources& _res, const std::string& _file) {
    try {
        return Read(_j, _name, _res, _file);
    } catch (const json::exception& e) {
        throw AnimationError("animation " + _file + ", clip \"" + _name + "\": " + e.what());
    }
}

ClipPtr AnimationClip::Read(const json& _j, const std::string& _name, Resources& _res, const std::string& _file) {
    ClipReader r{_res, _file, _name};
    if (!_j.is_object()) r.Fail("a clip must be an object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = _j.value("name", _name);
    if (_j.contains("loop")) {
        if (!_j["loop"].is_boolean()) r.Fail("\"loop\" must be true or false");
        clip->loop = _j["loop"].get<bool>();
    }
    // A "frames" list on the clip itself is shorthand for one sprite track. It goes in before
    // those of "tracks", which are applied after it and win where both write the same thing.
    if (_j.contains("frames")) {
        ClipTrack t;
        t.property = ClipProperty::Sprite;
        t.path = _j.value("path", "");
        r.Frames(_j, t);
        clip->tracks.push_back(std::move(t));
    }
    if (_j.contains("tracks")) {
        if (!_j["tracks"].is_array()) r.Fail("\"tracks\" must be a list");
        for (const auto& t : _j["tracks"]) clip->tracks.push_back(r.Track(t));
    }
    if (_j.contains("events")) {
        for (const auto& e : _j["events"]) {
            if (!e.is_object() || !e.contains("function") || !e["function"].is_string())
                r.Fail("an event is { \"time\": t, \"function\": name }");
            // An event without a time happens at 0.
            clip->events.push_back(
                {r.Number(e.value("time", json(0)), "an event time"), e["function"].get<std::string>()});
        }
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    float end = 0;
    for (const auto& t : clip->tracks) end = std::max(end, TrackEnd(t));
    for (const auto& e : clip->events) end = std::max(end, e.time);
    // Taken before the end markers are cleared below: three frames at 10 fps give 0.3, but without
    // the marker the end would be 0.2. A given "length" replaces the computed end and may be
    // shorter than the last key.
    clip->length = _j.contains("length") ? r.Number(_j["length"], "\"length\"") : end;
    if (clip->length < 0) r.Fail("\"length\" must not be negative");
    // Frame tracks carry an end marker key only for the length.
    for (auto& t : clip->tracks)
        if (t.property == ClipProperty::Sprite) t.keys.clear();
    return clip;
}

ClipPtr AnimationClip::Load(Resources& _res, const std::string& _path) {
    auto text = _res.LoadText(_path);
    if (!text) throw AnimationError("animation clip \"" + _path + "\" not found under " + _res.Root());
    json doc;
    try {
        doc = json::parse(*text);
    } catch (const json::exception& e) {  // syntax, and numbers too large to hold
        throw AnimationError("animation clip " + _res.Resolve(_path).value_or(_path) + ": " + e.what());
    }
    // The last part of the path is the default clip name, so "A/B/Idle" gives "Idle"; a "name" in
    // the document overrides it.
    const size_t slash = _path.find_last_of('/');
    return FromJson(doc, slash == std::string::npos ? _path : _path.substr(slash + 1), _res, _path);
}

}  // namespace Engine
