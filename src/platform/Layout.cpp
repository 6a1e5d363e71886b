#include "platform/Layout.h"

#include <nlohmann/json.hpp>

#include "platform/Node.h"
#include "platform/Resources.h"

namespace Engine {
namespace {

const std::string kLayoutFolder = "Layout/";

std::map<std::string, LayoutLoader::Factory>& Registry() {
    static std::map<std::string, LayoutLoader::Factory> reg;
    return reg;
}

float F(const nlohmann::json& _a, size_t _i, float _def) {
    return _a.is_array() && _a.size() > _i && _a[_i].is_number() ? _a[_i].get<float>() : _def;
}

}  // namespace

void LayoutLoader::Register(const std::string& _type, Factory _factory) { Registry()[_type] = std::move(_factory); }

bool LayoutLoader::IsRegistered(const std::string& _type) { return Registry().count(_type) != 0; }

const nlohmann::json& LayoutLoader::Document(const std::string& _path) {
    auto it = documents.find(_path);
    if (it != documents.end()) return *it->second;
    // Layouts live under Layout/ in the store ("Object/Ball" is Layout/Object/Ball.json).
    auto text = res.LoadText(kLayoutFolder + _path);
    if (!text) throw LayoutError("layout \"" + _path + "\" not found under " + res.Root() + kLayoutFolder);
    auto doc = std::make_shared<nlohmann::json>();
    try {
        *doc = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        throw LayoutError("layout " + res.Resolve(kLayoutFolder + _path).value_or(_path) + ": " + e.what());
    }
    documents[_path] = doc;
    return *doc;
}

std::unique_ptr<Node> LayoutLoader::Build(const std::string& _templatePath) {
    const std::string saved = currentFile;
    currentFile = _templatePath;
    auto node = BuildNode(Document(_templatePath), 0);
    currentFile = saved;
    return node;
}

std::vector<std::unique_ptr<Node>> LayoutLoader::BuildScene(const std::string& _scenePath) {
    currentFile = _scenePath;
    const auto& doc = Document(_scenePath);
    std::vector<std::unique_ptr<Node>> out;
    if (!doc.contains("roots") || !doc["roots"].is_array())
        throw LayoutError("scene " + _scenePath + ": missing \"roots\" array");
    for (const auto& r : doc["roots"]) out.push_back(BuildNode(r, 0));
    return out;
}

std::unique_ptr<Node> LayoutLoader::BuildNode(const nlohmann::json& _j, int _depth) {
    if (_depth > 64) throw LayoutError("layout " + currentFile + ": nested too deeply");
    if (!_j.is_object()) throw LayoutError("layout " + currentFile + ": a node must be an object");
    std::unique_ptr<Node> node;
    if (_j.contains("template")) {
        node = Build(_j["template"].get<std::string>());
    } else {
        node = std::make_unique<Node>();
    }
    if (_j.contains("name")) node->name = _j["name"].get<std::string>();
    if (_j.contains("tag")) node->tag = _j["tag"].get<std::string>();
    if (_j.contains("pos")) {
        const auto& p = _j["pos"];
        node->localPosition = {F(p, 0, 0), F(p, 1, 0), F(p, 2, 0)};
    }
    if (_j.contains("scale")) {
        const auto& s = _j["scale"];
        node->localScale = s.is_number() ? Vec2{s.get<float>(), s.get<float>()} : Vec2{F(s, 0, 1), F(s, 1, 1)};
    }
    if (_j.contains("rot")) node->localRotation = _j["rot"].get<float>();
    if (_j.contains("components")) {
        for (const auto& c : _j["components"]) {
            const std::string type = c.value("type", "");
            auto it = Registry().find(type);
            if (it == Registry().end())
                throw LayoutError("layout " + currentFile + ": unknown component type \"" + type + "\" on node \"" +
                                  node->name + "\"");
            Component* comp = it->second(*node, c, *this);
            if (comp && c.contains("enabled")) comp->SetEnabled(c["enabled"].get<bool>());
        }
    }
    if (_j.contains("children"))
        for (const auto& ch : _j["children"]) node->AddChild(BuildNode(ch, _depth + 1));
    // Set last so that children are attached to an inactive parent without waking.
    if (_j.contains("active")) node->SetActive(_j["active"].get<bool>());
    return node;
}

SpritePtr LayoutLoader::SpriteRef(const std::string& _ref) {
    if (_ref.empty()) return nullptr;
    const size_t hash = _ref.find('#');
    if (hash == std::string::npos) return res.LoadSprite(_ref);
    const std::string cell = _ref.substr(hash + 1);
    for (const auto& sp : res.LoadSheet(_ref.substr(0, hash)))
        if (sp->name == cell) return sp;
    return nullptr;
}

AudioClipPtr LayoutLoader::AudioRef(const std::string& _ref) { return _ref.empty() ? nullptr : res.LoadAudio(_ref); }

}  // namespace Engine
