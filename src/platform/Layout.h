#pragma once
// Layout files: scenes and object templates as JSON node trees under assets/.
//
//   { "name": "Ball", "tag": "Ball", "active": true,
//     "pos": [0, -4, 0], "scale": [1, 1], "rot": 0,
//     "components": [ { "type": "SpriteRenderer", "sprite": "Image/Ball/Ball0#Ball_0_0_0" },
//                     { "type": "Ball" } ],
//     "children": [ { "template": "Object/Shadow", "name": "Shadow" } ] }
//
// A scene file holds { "roots": [ ... ] }. Component types are registered by
// name; layout is data, behaviour is code.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/Assets.h"
#include "platform/Node.h"

namespace Engine {

class Node;
class Component;
class Resources;

// A layout that cannot be read: names the file and what is wrong.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of the wrong form inside a node (a colour that is not "#RRGGBB",
// an unknown alignment): the loader adds the file and the node.
class LayoutValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LayoutLoader {
public:
    using Factory = std::function<Component*(Node&, const nlohmann::json&, LayoutLoader&)>;

    explicit LayoutLoader(Resources& _resources) : res(_resources) {}

    // Registers a component type for layout files (game code registers its behaviours).
    static void Register(const std::string& _type, Factory _factory);
    template <typename T>
    static void RegisterType(const std::string& _type) {
        Register(_type, [](Node& n, const nlohmann::json&, LayoutLoader&) -> Component* {
            return n.template AddComponent<T>();
        });
    }
    static bool IsRegistered(const std::string& _type);

    // Builds the template's node tree, not yet part of the world.
    std::unique_ptr<Node> Build(const std::string& _templatePath);
    // Builds the roots of a scene file.
    std::vector<std::unique_ptr<Node>> BuildScene(const std::string& _scenePath);

    // "Image/UI/Heart" or "Image/Ball/Ball0#Ball_0_0_0" (a sheet cell).
    SpritePtr SpriteRef(const std::string& _ref);
    AudioClipPtr AudioRef(const std::string& _ref);
    Resources& resources() { return res; }
    // The file being read (for error messages).
    const std::string& CurrentFile() const { return currentFile; }

private:
    const nlohmann::json& Document(const std::string& _path);
    // _where: the node's place in its file as a JSON pointer ("/children/2").
    std::unique_ptr<Node> BuildNode(const nlohmann::json& _j, int _depth, const std::string& _where);
    void ReadFields(Node& _node, const nlohmann::json& _j);

    Resources& res;
    std::map<std::string, std::shared_ptr<nlohmann::json>> documents;
    std::string currentFile;
    std::map<std::string, std::shared_ptr<const std::string>> fileNames;  // for the nodes' messages
    std::vector<std::string> building;                                    // templates being built, outermost first
};

}  // namespace Engine
