/*
 * Turns JSON layout files into Node trees. Build and BuildScene take a parsed document from the
 * cache and pass its roots to BuildNode, which reads the fields, runs the registered component
 * factories and recurses into the children; a "template" key leads back into Build. The nested
 * calls share currentFile and building, so Build restores both before it returns or throws. A
 * component type must be registered before a layout that names it is built.
 */
#include "platform/Layout.h"

#include <nlohmann/json.hpp>

#include "platform/Node.h"
#include "platform/files/Resources.h"

namespace Engine {
namespace {

const std::string kLayoutFolder = "Layout/";

// A function-local static is created on first use, so types can be registered during static
// initialisation, whatever order the source files are initialised in.
std::map<std::string, LayoutLoader::Factory>& Registry() {
    static std::map<std::string, LayoutLoader::Factory> reg;
    return reg;
}

// A list of 2 or 3 numbers (x, y and an unused z); anything else is the wrong form.
const nlohmann::json& Numbers(const nlohmann::json& _a, const char* _key) {
    // Throws LayoutValueError because this helper knows neither file nor node; BuildNode catches
    // it and adds both.
    if (!_a.is_array() || _a.size() < 2 || _a.size() > 3)
        throw LayoutValueError(std::string("\"") + _key + "\" must be a list of 2 or 3 numbers, not " + _a.dump());
    for (const auto& v : _a)
        if (!v.is_number())
            throw LayoutValueError(std::string("\"") + _key + "\" holds " + v.dump() + ", not a number");
    return _a;
}

// A missing element takes the default: for [0, -4], index 2 is past the end and gives _def.
float F(const nlohmann::json& _a, size_t _i, float _def) { return _a.size() > _i ? _a[_i].get<float>() : _def; }

}  // namespace

// Registering a name again replaces its earlier factory.
void LayoutLoader::Register(const std::string& _type, Factory _factory) { Registry()[_type] = std::move(_factory); }

bool LayoutLoader::IsRegistered(const std::string& _type) { return Registry().count(_type) != 0; }

const nlohmann::json& LayoutLoader::Document(const std::string& _path) {
    auto it = documents.find(_path);
    // The reference stays valid while nested templates add documents, since map entries do not
    // move and none is erased. Outer BuildNode calls depend on this as they keep reading their own
    // document.
    if (it != documents.end()) return *it->second;
    // Layouts live under Layout/ in the store ("Object/Ball" is Layout/Object/Ball.json).
    auto text = res.LoadText(kLayoutFolder + _path);
    if (!text) throw LayoutError("layout \"" + _path + "\" not found under " + res.Root() + kLayoutFolder);
    auto doc = std::make_shared<nlohmann::json>();
    try {
        *doc = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {  // syntax, and numbers too large to hold
        throw LayoutError("layout " + res.Resolve(kLayoutFolder + _path).value_or(_path) + ": " + e.what());
    }
    // Stored only after parsing succeeded, so a broken file is read again on the next request and
    // not served from the cache as null.
    documents[_path] = doc;
    return *doc;
}

std::unique_ptr<Node> LayoutLoader::Build(const std::string& _templatePath) {
    // A template that includes itself, directly or through others, would
    // never end: name the chain instead.
    for (const auto& open : building) {
        // With A and B open, a request for A reports "A -> B -> A". A template may still be used
        // many times side by side, because its entry is removed once it is built.
        if (open != _templatePath) continue;
        std::string chain;
        for (const auto& b : building) chain += b + " -> ";
        throw LayoutError("layout templates include each other in a circle: " + chain + _templatePath);
    }
    building.push_back(_templatePath);
    // BuildNode uses currentFile in its messages and for the root's file name, so the including
    // file's name must be back in place when its remaining fields are read.
    const std::string saved = currentFile;
    currentFile = _templatePath;
    std::unique_ptr<Node> node;
    try {
        // Depth starts again at 0 for each template, which marks its root as the root of a file
        // and makes the nesting limit count within one file.
        node = BuildNode(Document(_templatePath), 0, "");
    } catch (...) {
        building.pop_back();
        currentFile = saved;
        throw;
    }
    building.pop_back();
    currentFile = saved;
    return node;
}

std::vector<std::unique_ptr<Node>> LayoutLoader::BuildScene(const std::string& _scenePath) {
    currentFile = _scenePath;
    // The scene is the outermost entry, so a template that names the scene's own path is reported
    // as a circle too.
    building.assign(1, _scenePath);
    const auto& doc = Document(_scenePath);
    std::vector<std::unique_ptr<Node>> out;
    // The contains test must come before the lookup: operator[] on a const object may not be given
    // a missing key.
    if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array())
        throw LayoutError("scene " + _scenePath + ": missing \"roots\" array");
    try {
        for (size_t i = 0; i < doc["roots"].size(); ++i)
            out.push_back(BuildNode(doc["roots"][i], 0, "/roots/" + std::to_string(i)));
    } catch (...) {
        building.clear();
        throw;
    }
    building.clear();
    return out;
}

// Builds one node in a fixed order: template or empty node, fields, components, children, active
// state. With a template, the finished tree is the starting point and this entry's keys are
// applied on top of it.
std::unique_ptr<Node> LayoutLoader::BuildNode(const nlohmann::json& _j, int _depth, const std::string& _where) {
    // Roots have depth 0, so depth 64 is still accepted and 65 throws.
    if (_depth > 64) throw LayoutError("layout " + currentFile + ": nested too deeply");
    if (!_j.is_object()) throw LayoutError("layout " + currentFile + ": a node must be an object");
    // A value of the wrong kind names the file and the node, not only what the reader expected.
    auto wrong = [&](const nlohmann::json::exception& _e, const std::string& _part) {
        std::string what = _e.what();
        // Drops the JSON library's prefix: "[json.exception.type_error.302] type must be string"
        // becomes "type must be string".
        const size_t bracket = what.find("] ");
        if (what.rfind("[json.exception.", 0) == 0 && bracket != std::string::npos) what = what.substr(bracket + 2);
        const std::string file = res.Resolve(kLayoutFolder + currentFile).value_or(currentFile);
        const std::string node = _where + _part;
        return LayoutError("layout " + file + ", node " + (node.empty() ? "/" : node) + ": " + what);
    };
    auto wrongForm = [&](const LayoutValueError& _e, const std::string& _part) {
        const std::string file = res.Resolve(kLayoutFolder + currentFile).value_or(currentFile);
        const std::string node = _where + _part;
        return LayoutError("layout " + file + ", node " + (node.empty() ? "/" : node) + ": " + _e.what());
    };
    std::unique_ptr<Node> node;
    try {
        if (_j.contains("template")) {
            const std::string path = _j["template"].get<std::string>();
            // A LayoutError from the nested file passes the catch below unchanged, so it keeps
            // naming the inner file.
            node = Build(path);
        } else {
            node = std::make_unique<Node>();
        }
    } catch (const nlohmann::json::exception& e) {
        throw wrong(e, "/template");
    }
    // The root of each file knows where it came from; its nodes ask their parents.
    if (_depth == 0 && node->LayoutFile().empty()) {
        // A root that came from a template already has that template's file and keeps it. Other
        // roots of one file share a single string through fileNames.
        auto& shared = fileNames[currentFile];
        if (!shared)
            shared =
                std::make_shared<const std::string>(res.Resolve(kLayoutFolder + currentFile).value_or(currentFile));
        node->SetLayoutFile(shared);
    }
    try {
        ReadFields(*node, _j);
    } catch (const nlohmann::json::exception& e) {
        throw wrong(e, "");
    } catch (const LayoutValueError& e) {
        throw wrongForm(e, "");
    }
    if (_j.contains("components")) {
        const auto& list = _j["components"];
        if (!list.is_array())
            throw LayoutError("layout " + currentFile + ", node " + _where + "/components: must be a list");
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& c = list[i];
            try {
                // An entry that is not an object makes value() throw, and the catch below reports
                // its place, such as /components/1.
                const std::string type = c.value("type", "");
                auto it = Registry().find(type);
                if (it == Registry().end())
                    throw LayoutError("layout " + currentFile + ": unknown component type \"" + type + "\" on node \"" +
                                      node->name + "\"");
                // The factory runs before this entry's own children are built; only children
                // brought by a template exist at this point. It may return null, and then
                // "enabled" is ignored.
                Component* comp = it->second(*node, c, *this);
                if (comp && c.contains("enabled")) comp->SetEnabled(c["enabled"].get<bool>());
            } catch (const nlohmann::json::exception& e) {
                throw wrong(e, "/components/" + std::to_string(i));
            } catch (const LayoutValueError& e) {
                throw wrongForm(e, "/components/" + std::to_string(i));
            }
        }
    }
    if (_j.contains("children")) {
        const auto& list = _j["children"];
        if (!list.is_array())
            throw LayoutError("layout " + currentFile + ", node " + _where + "/children: must be a list");
        for (size_t i = 0; i < list.size(); ++i)
            node->AddChild(BuildNode(list[i], _depth + 1, _where + "/children/" + std::to_string(i)));
    }
    try {
        // Set last so that children are attached to an inactive parent without waking.
        if (_j.contains("active")) node->SetActive(_j["active"].get<bool>());
    } catch (const nlohmann::json::exception& e) {
        throw wrong(e, "/active");
    }
    return node;
}

// Writes only the keys that are present, so a node made from a template keeps the template's
// values for the rest.
void LayoutLoader::ReadFields(Node& _node, const nlohmann::json& _j) {
    if (_j.contains("name")) _node.name = _j["name"].get<std::string>();
    if (_j.contains("tag")) _node.tag = _j["tag"].get<std::string>();
    if (_j.contains("pos")) {
        const auto& p = Numbers(_j["pos"], "pos");
        _node.localPosition = {F(p, 0, 0), F(p, 1, 0), F(p, 2, 0)};
    }
    if (_j.contains("scale")) {
        // A single number scales both axes: 2 gives {2, 2}, while [2, 3] gives {2, 3}. Braced
        // arguments are evaluated left to right, so Numbers has checked the list before the second
        // F reads it.
        const auto& s = _j["scale"];
        _node.localScale =
            s.is_number() ? Vec2{s.get<float>(), s.get<float>()} : Vec2{F(Numbers(s, "scale"), 0, 1), F(s, 1, 1)};
    }
    if (_j.contains("rot")) _node.localRotation = _j["rot"].get<float>();
}

SpritePtr LayoutLoader::SpriteRef(const std::string& _ref) {
    if (_ref.empty()) return nullptr;
    // For "Image/Ball/Ball0#Ball_0_0_0" the sheet is "Image/Ball/Ball0" and the cell "Ball_0_0_0".
    // A cell name that the sheet lacks gives null, not an exception.
    const size_t hash = _ref.find('#');
    if (hash == std::string::npos) return res.LoadSprite(_ref);
    const std::string cell = _ref.substr(hash + 1);
    for (const auto& sp : res.LoadSheet(_ref.substr(0, hash)))
        if (sp->name == cell) return sp;
    return nullptr;
}

AudioClipPtr LayoutLoader::AudioRef(const std::string& _ref) { return _ref.empty() ? nullptr : res.LoadAudio(_ref); }

}  // namespace Engine
