/*
 * Builds engine components from the JSON of layout nodes. RegisterEngineComponents gives
 * LayoutLoader a factory for each component name; a factory adds its component to the node, fills
 * it from the JSON fields and returns it. The helpers before it read pairs, colours, pictures and
 * named choices. Where a key is absent they or their callers supply a default, while a value of
 * the wrong form throws, so a mistake in a layout is not passed over.
 */
#include "platform/EngineComponents.h"

#include <nlohmann/json.hpp>

#include "platform/Layout.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Ui.h"

namespace Engine {
namespace {

using json = nlohmann::json;

// A pair of numbers, or one number for both.
Vec2 V2(const json& _j, const char* _key, Vec2 _def) {
    // Callers mostly pass the component's current value as the default, so an absent key leaves
    // the field as it was constructed. The test must come first: reading an absent key from a
    // const json is undefined.
    if (!_j.contains(_key)) return _def;
    const auto& a = _j[_key];
    if (a.is_number()) return {a.get<float>(), a.get<float>()};
    // The size is checked before the elements are read, since indexing past the end of a const
    // json array is undefined.
    if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number())
        throw LayoutValueError(std::string("\"") + _key + "\" must be two numbers or one, not " + a.dump());
    return {a[0].get<float>(), a[1].get<float>()};
}

// Gives 0 to 15, or -1 for any other character, which the caller must test before it combines two
// digits.
int HexDigit(char _c) {
    if (_c >= '0' && _c <= '9') return _c - '0';
    if (_c >= 'a' && _c <= 'f') return _c - 'a' + 10;
    if (_c >= 'A' && _c <= 'F') return _c - 'A' + 10;
    return -1;
}

// "#RRGGBB", "#RRGGBBAA", or three or four numbers from 0 to 1.
Color Col(const json& _j, const char* _key, Color _def) {
    if (!_j.contains(_key)) return _def;
    const auto& v = _j[_key];
    // Only builds the error; each caller throws it. The text is put together only when a value is
    // refused.
    auto wrongForm = [&] {
        return LayoutValueError(std::string("\"") + _key +
                                "\" must be \"#RRGGBB\", \"#RRGGBBAA\" or 3 or 4 numbers, not " + v.dump());
    };
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // Only lengths 7 and 9 pass, so the digits after '#' come in whole pairs and s[i + 1]
        // below stays inside the string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') throw wrongForm();
        // Alpha starts at 1, so "#RRGGBB", which fills only the first three, comes out opaque.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 1; i < s.size(); i += 2) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) throw wrongForm();
            // i runs 1, 3, 5, 7, so i / 2 gives channels 0 to 3. In "#FF8000" the pair "80" is 8 *
            // 16 + 0 = 128, or about 0.502 of green.
            c[i / 2] = float(hi * 16 + lo) / 255.0f;
        }
        return {c[0], c[1], c[2], c[3]};
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4) throw wrongForm();
    for (const auto& n : v)
        if (!n.is_number()) throw wrongForm();
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() > 3 ? v[3].get<float>() : 1.0f};
}

SpritePtr RequireSprite(const json& _j, LayoutLoader& _l, Node& _n) {
    // No "sprite" key is allowed and gives a null picture; a key whose name can't be resolved
    // throws below, naming the layout file and the node.
    if (!_j.contains("sprite")) return nullptr;
    const std::string ref = _j["sprite"].get<std::string>();
    SpritePtr sp = _l.SpriteRef(ref);
    if (!sp)
        throw LayoutError("layout " + _l.CurrentFile() + ": node \"" + _n.name + "\" names picture \"" + ref +
                          "\" that is not in the assets");
    return sp;
}

TextAnchor Anchor(const std::string& _s) {
    // The position in this table is cast straight to TextAnchor, so the names must stay in the
    // order of the enum: "MiddleCenter" is found at 4 and returns TextAnchor(4).
    static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    std::string known;
    // The names passed on the way are gathered in known, so after a failed search the error can
    // list every accepted one.
    for (int i = 0; i < 9; ++i) {
        if (_s == names[i]) return TextAnchor(i);
        known += (i ? ", " : "") + std::string(names[i]);
    }
    throw LayoutValueError("unknown \"align\" \"" + _s + "\" (" + known + ")");
}

// The match is exact, case included: "dynamic" throws.
RigidbodyType RigidbodyTypeOf(const std::string& _s) {
    if (_s == "Dynamic") return RigidbodyType::Dynamic;
    if (_s == "Kinematic") return RigidbodyType::Kinematic;
    if (_s == "Static") return RigidbodyType::Static;
    throw LayoutValueError("unknown \"body\" \"" + _s + "\" (Dynamic, Kinematic or Static)");
}

}  // namespace

void RegisterEngineComponents() {
    RegisterScrollRect();
    LayoutLoader::Register("SpriteRenderer", [](Node& n, const json& j, LayoutLoader& l) -> Component* {
        auto* s = n.AddComponent<SpriteRenderer>();
        s->sprite = RequireSprite(j, l, n);
        s->color = Col(j, "color", s->color);
        // json's value() falls back only when the key is absent; a value of an unfit type, such as
        // text for a number, throws the library's own exception.
        s->sortingOrder = j.value("order", 0);
        s->flipX = j.value("flipX", false);
        s->flipY = j.value("flipY", false);
        s->size = V2(j, "size", s->size);
        return s;
    });
    LayoutLoader::Register("Camera", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* c = n.AddComponent<Camera>();
        // value() takes its result type from the default, so get() hands it the plain number
        // instead of the field's wrapper.
        c->orthographicSize = j.value("size", c->orthographicSize.get());
        c->background = Col(j, "background", c->background);
        return c;
    });
    LayoutLoader::Register("Canvas", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* c = n.AddComponent<Canvas>();
        c->referenceResolution = V2(j, "reference", c->referenceResolution);
        c->matchWidthOrHeight = j.value("match", c->matchWidthOrHeight.get());
        c->sortingOrder = j.value("order", 0);
        c->drawnWithCamera = j.value("camera", false);
        return c;
    });
    LayoutLoader::Register("Rect", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* r = n.AddComponent<RectTransform>();
        // Stretch goes first, as a preset that the keys below can override: with "stretch": true
        // and "size": [-20, 0] the anchors stay at 0 and 1 while sizeDelta becomes (-20, 0).
        if (j.contains("stretch") && j["stretch"].get<bool>()) {
            r->anchorMin = {0, 0};
            r->anchorMax = {1, 1};
            r->sizeDelta = {0, 0};
        }
        r->anchorMin = V2(j, "anchorMin", r->anchorMin);
        r->anchorMax = V2(j, "anchorMax", r->anchorMax);
        // Read after the two separate anchors, so "anchor" wins over both: [0.5, 1] sets minimum
        // and maximum to (0.5, 1).
        if (j.contains("anchor")) r->anchorMin = r->anchorMax = V2(j, "anchor", r->anchorMin);
        r->pivot = V2(j, "pivot", r->pivot);
        r->anchoredPosition = V2(j, "pos", r->anchoredPosition);
        r->sizeDelta = V2(j, "size", r->sizeDelta);
        return r;
    });
    LayoutLoader::Register("Image", [](Node& n, const json& j, LayoutLoader& l) -> Component* {
        auto* img = n.AddComponent<UiImage>();
        img->sprite = RequireSprite(j, l, n);
        img->color = Col(j, "color", img->color);
        img->preserveAspect = j.value("preserveAspect", false);
        img->raycastTarget = j.value("raycast", true);
        return img;
    });
    LayoutLoader::Register("Text", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* t = n.AddComponent<Text>();
        t->text = j.value("text", std::string());
        t->fontSize = j.value("fontSize", t->fontSize.get());
        // Falls back to black whatever colour the component starts with, unlike the shadow and
        // outline colours, which keep their own.
        t->color = Col(j, "color", Color::Black());
        // The default passes through the same lookup, so it must be a name in Anchor's table.
        t->alignment = Anchor(j.value("align", std::string("MiddleCenter")));
        t->bestFit = j.value("bestFit", false);
        t->minSize = j.value("minSize", t->minSize.get());
        t->shadow = j.value("shadow", false);
        t->shadowColor = Col(j, "shadowColor", t->shadowColor);
        t->shadowOffset = V2(j, "shadowOffset", t->shadowOffset);
        t->outline = j.value("outline", false);
        t->outlineColor = Col(j, "outlineColor", t->outlineColor);
        t->outlineWidth = j.value("outlineWidth", t->outlineWidth.get());
        t->padding = V2(j, "padding", t->padding);
        return t;
    });
    LayoutLoader::Register("Button", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* b = n.AddComponent<Button>();
        b->interactable = j.value("interactable", true);
        return b;
    });
    LayoutLoader::Register("Rigidbody2D", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* b = n.AddComponent<Rigidbody2D>();
        // Without "body" the node gets a Dynamic body; the other fields keep the component's own
        // values.
        b->bodyType = RigidbodyTypeOf(j.value("body", std::string("Dynamic")));
        b->gravityScale = j.value("gravityScale", b->gravityScale);
        b->mass = j.value("mass", b->mass);
        b->fixedRotation = j.value("fixedRotation", b->fixedRotation);
        b->bullet = j.value("bullet", b->bullet);
        return b;
    });
    LayoutLoader::Register("CircleCollider2D", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* c = n.AddComponent<CircleCollider2D>();
        c->radius = j.value("radius", c->radius);
        c->offset = V2(j, "offset", c->offset);
        c->isTrigger = j.value("trigger", false);
        c->friction = j.value("friction", c->friction);
        c->bounciness = j.value("bounciness", c->bounciness);
        return c;
    });
    LayoutLoader::Register("BoxCollider2D", [](Node& n, const json& j, LayoutLoader&) -> Component* {
        auto* c = n.AddComponent<BoxCollider2D>();
        // As with every pair, one number serves both sides: "size": 2 makes a 2 by 2 box.
        c->size = V2(j, "size", c->size);
        c->offset = V2(j, "offset", c->offset);
        c->isTrigger = j.value("trigger", false);
        c->friction = j.value("friction", c->friction);
        c->bounciness = j.value("bounciness", c->bounciness);
        return c;
    });
}

}  // namespace Engine
