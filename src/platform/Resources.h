#pragma once
// The resource store: game assets addressed by path without file extension
// ("CSVData/TopicWords", "Image/Topic/Animal"), rooted at the assets folder.
// LoadAll lists a folder in file-name order, which is how topic pictures and
// recordings line up with their words.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"

namespace Engine {

class Resources {
public:
    explicit Resources(std::string _root);

    const std::string& Root() const { return root; }

    // Full path of the file that a resource path names, or nothing.
    std::optional<std::string> Resolve(const std::string& _path) const;

    std::optional<std::string> LoadText(const std::string& _path) const;

    // One picture as a sprite of its whole image.
    SpritePtr LoadSprite(const std::string& _path);
    // Every picture directly in a folder, in file-name order.
    std::vector<SpritePtr> LoadAllSprites(const std::string& _folder);
    // The named rectangles of a sprite sheet ("X.png" with "X.sheet.json"), in
    // sheet order; a plain picture without a sheet gives one sprite.
    std::vector<SpritePtr> LoadSheet(const std::string& _path);

    AudioClipPtr LoadAudio(const std::string& _path);
    std::vector<AudioClipPtr> LoadAllAudio(const std::string& _folder);

    // File names (without extension) directly in a folder, in listing order.
    std::vector<std::string> List(const std::string& _folder) const;

private:
    std::shared_ptr<Image> ImageFor(const std::string& _file);
    // The cached sprite or clip of a resource path whose file is already known.
    SpritePtr SpriteFromFile(const std::string& _path, const std::string& _file);
    AudioClipPtr AudioFromFile(const std::string& _path, const std::string& _file);

    std::string root;
    std::map<std::string, std::shared_ptr<Image>> images;
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, std::vector<SpritePtr>> sheets;
    std::map<std::string, AudioClipPtr> clips;
};

}  // namespace Engine
