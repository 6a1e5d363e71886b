#pragma once
// The resource store: game assets addressed by path without file extension
// ("CSVData/TopicWords", "Image/Topic/Animal"), rooted at the assets folder.
// LoadAll lists a folder in file-name order, which is how topic pictures and
// recordings line up with their words.
//
// Files that arrive later: the browser fetches most pictures and recordings
// in packs after start-up. A catalog names each such file with its pack, its
// size and, for a picture, its width and height, so folders list and
// pictures measure as if the file were here; OnHand says whether it is, and
// asks for its pack when not. Without a catalog (the desktop) every file is.
#include <filesystem>
#include <functional>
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

    // Reads the packs' catalog (JSON, see web/make-site.py): the files of every
    // pack not marked "preload" arrive later. False with _error on a bad catalog.
    bool UseCatalog(const std::string& _jsonFile, std::string* _error);
    // Called with a pack's name the first time one of its files is wanted.
    void OnPackWanted(std::function<void(const std::string&)> _ask) { askForPack = std::move(_ask); }
    // Whether a file (full path, as in Image::file) is here; asks for its pack if not.
    bool OnHand(const std::string& _file);
    // Whether every file under a folder (resource path) is here; asks for the
    // packs of those that are not.
    bool FolderOnHand(const std::string& _folder);
    // A pack's files were written: checks each is whole (its size, a picture's
    // header). Returns the problems, one per file, naming it; the pack counts
    // as here only without any.
    std::vector<std::string> PackArrived(const std::string& _pack);
    // Packs asked for and not yet here.
    int PacksAwaited() const;

private:
    // Files directly in a folder, sorted by name, with the catalog's not yet here.
    std::vector<std::string> FilesIn(const std::string& _dir) const;
    std::shared_ptr<Image> ImageFor(const std::string& _file);
    // The cached sprite or clip of a resource path whose file is already known.
    SpritePtr SpriteFromFile(const std::string& _path, const std::string& _file);
    AudioClipPtr AudioFromFile(const std::string& _path, const std::string& _file);

    std::string root;
    std::map<std::string, std::shared_ptr<Image>> images;
    std::map<std::string, SpritePtr> sprites;
    std::map<std::string, std::vector<SpritePtr>> sheets;
    std::map<std::string, AudioClipPtr> clips;

    struct LaterFile {
        std::string pack;
        long long bytes = 0;
        int width = 0, height = 0;  // pictures only
    };
    enum class PackState { NotAsked, Asked, Here };
    std::map<std::string, LaterFile> laterFiles;                 // by full path
    std::map<std::string, std::vector<std::string>> laterByDir;  // full folder -> file names
    struct Listing {
        std::filesystem::file_time_type stamp;
        std::vector<std::string> files;
    };
    mutable std::map<std::string, Listing> listings;  // full folder -> FilesIn
    std::map<std::string, PackState> packs;
    std::function<void(const std::string&)> askForPack;
    void Ask(const std::string& _pack);
};

}  // namespace Engine
