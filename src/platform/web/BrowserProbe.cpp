// What a browser test may read of the running game, as JSON: the texts on
// screen and where named nodes are in page pixels. Read-only; nothing here
// changes the game, so a test aims from the game's own state.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <sstream>
#include <string>

#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "platform/web/BrowserHost.h"

namespace {

std::string Escape(const std::string& _s) {
    std::string out;
    for (char c : _s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out;
}

template <typename F>
void Walk(Engine::Node& _node, const F& _f) {
    if (!_node.activeSelf()) return;
    _f(_node);
    for (int i = 0; i < _node.ChildCount(); ++i) Walk(*_node.GetChild(i), _f);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* ws_probe(const char* _query) {
    static std::string answer;
    Engine::World* world = Engine::World::CurrentOrNull();
    const std::string q = _query ? _query : "";
    std::ostringstream out;
    if (!world) {
        answer = "null";
        return answer.c_str();
    }
    if (q == "frame") {
        // Frames the game has run, for a page that counts them.
        answer = std::to_string(Engine::Browser::FramesRun());
        return answer.c_str();
    }
    out << '[';
    bool first = true;
    if (q == "texts") {
        for (const auto& root : world->Roots())
            Walk(*root, [&](Engine::Node& _n) {
                if (auto* t = _n.GetComponent<Engine::Text>(); t && t->enabled() && !t->text->empty()) {
                    out << (first ? "" : ",") << '"' << Escape(t->text) << '"';
                    first = false;
                }
            });
    } else if (q.rfind("nodes ", 0) == 0) {
        const std::string name = q.substr(6);
        Engine::Camera* cam = world->FindObjectOfType<Engine::Camera>();
        // The game draws at the device's pixel ratio; the page measures in CSS pixels.
        const float k = float(emscripten_get_device_pixel_ratio());
        for (const auto& root : world->Roots())
            Walk(*root, [&](Engine::Node& _n) {
                if (_n.name != name) return;
                const Engine::Vec3 p = _n.Position();
                Engine::Vec2 s{0, 0};
                if (auto* rt = _n.GetComponent<Engine::RectTransform>()) {
                    // Interface nodes: canvas units scaled to the screen.
                    Engine::Canvas* canvas = rt->OwnerCanvas();
                    const float f = canvas ? canvas->ScaleFactor(world->screenWidth, world->screenHeight) : 1.0f;
                    const Engine::Vec2 c = rt->CanvasCenter();
                    s = {c.x * f, c.y * f};
                } else if (cam) {
                    s = cam->WorldToScreenPoint({p.x, p.y});
                } else {
                    return;
                }
                // Screen y grows upwards in the engine; page pixels grow downwards.
                out << (first ? "" : ",") << "{\"x\":" << s.x / k << ",\"y\":" << (float(world->screenHeight) - s.y) / k
                    << ",\"wx\":" << p.x << ",\"wy\":" << p.y << '}';
                first = false;
            });
    }
    out << ']';
    answer = out.str();
    return answer.c_str();
}
