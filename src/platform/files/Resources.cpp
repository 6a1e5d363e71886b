/*
 * Turns resource paths without extension into files under one root and hands out shared sprites,
 * sheets and clips, cached by path. Single loads find their file with Resolve, folder loads and
 * List with FilesIn; both mix the names on disk with those a catalog promises for later.
 * UseCatalog fills the tables behind this, OnHand and FolderOnHand move a pack from NotAsked to
 * Asked through Ask, and PackArrived marks it Here once its files check out. The catalog tables
 * are keyed by normalised full paths, so lookups must use the same form. Load after UseCatalog: it
 * drops folder listings but not sprites, images or clips already cached.
 */
#include "platform/files/Resources.h"

#include "platform/render/ImageHeader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace Engine {
namespace {

const char* const kImageExt[] = {".png", ".jpg", ".jpeg"};
const char* const kAudioExt[] = {".ogg", ".wav"};

// The extension is lowered before comparing, so "Cat.PNG" counts as a picture; entries in the
// tables above must therefore be lower case and start with the dot.
bool HasExt(const fs::path& _p, const char* const* _exts, size_t _n) {
    std::string ext = _p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t i = 0; i < _n; ++i)
        if (ext == _exts[i]) return true;
    return false;
}

bool IsImage(const fs::path& _p) { return HasExt(_p, kImageExt, std::size(kImageExt)); }
bool IsAudio(const fs::path& _p) { return HasExt(_p, kAudioExt, std::size(kAudioExt)); }

// Names of the files directly in a folder, sorted (byte order).
std::vector<std::string> SortedNames(const fs::path& _dir) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(_dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(_dir, ec))
        if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

bool IsSheetMeta(const fs::path& _p) {
    const std::string n = _p.filename().string();
    // 11 is the length of ".sheet.json". The strict comparison requires a name before it, so a
    // file called just ".sheet.json" does not count.
    return n.size() > 11 && n.compare(n.size() - 11, 11, ".sheet.json") == 0;
}

}  // namespace

Resources::Resources(std::string _root) : root(std::move(_root)) {
    // Paths are joined to the root as they come; an empty root stays empty and leaves them
    // relative to the working directory.
    if (!root.empty() && root.back() != '/') root += '/';
}

std::vector<std::string> Resources::FilesIn(const std::string& _dir) const {
    // The same form as the keys of laterByDir: "assets/Image/" and "assets/./Image" both become
    // "assets/Image". Without it the catalog's names would be missed and one folder cached twice.
    std::string dir = fs::path(_dir).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Every picture, sheet and recording is found through its folder's list, so
    // a folder is listed once while it stays as it is (its modification time).
    // A folder changed in the last seconds is listed again each time: a file
    // added within the same clock tick would not move the time.
    std::error_code ec;
    // The time is read before the names. A change made between the two leaves the older time in
    // the cache, so the next call sees a difference and lists again. When the folder cannot be
    // read, ec keeps the cache out of use, but the catalog's names are still added below.
    const auto stamp = fs::last_write_time(dir, ec);
    if (auto cached = listings.find(dir); cached != listings.end() && !ec && cached->second.stamp == stamp)
        return cached->second.files;
    std::vector<std::string> names = SortedNames(dir);
    if (auto later = laterByDir.find(dir); later != laterByDir.end()) {
        for (const auto& name : later->second) names.push_back(name);
        std::sort(names.begin(), names.end());
        // A file that has arrived is both on disk and in the catalog. unique drops only
        // neighbours, so the sort has to come first.
        names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const auto& name : names) out.push_back((fs::path(dir) / name).string());
    if (!ec && fs::file_time_type::clock::now() - stamp > std::chrono::seconds(2)) listings[dir] = Listing{stamp, out};
    else
        listings.erase(dir);
    return out;
}

std::optional<std::string> Resources::Resolve(const std::string& _path) const {
    // The first file by name whose stem is the one asked for, found without
    // listing the whole folder: start-up resolves each of some 150 ball skins
    // in a folder of twice as many files.
    const fs::path full = fs::path(root) / _path;
    const std::string stem = full.filename().string();
    // For "Cat", the names "Cat" and "Cat.png" fit; "Cats.png" fails on the character after the
    // stem and "Cat.v2.png" on its second dot. "Cat.sheet.json" fails the same way, so the sheet
    // test matters only when the path asked for itself ends in ".sheet".
    const auto named = [&](const std::string& _name) {
        if (_name.compare(0, stem.size(), stem) != 0) return false;
        if (_name.size() == stem.size()) return true;  // no extension
        return _name[stem.size()] == '.' && _name.find('.', stem.size() + 1) == std::string::npos &&
               !IsSheetMeta(_name);
    };
    // The first name that fits, on disk and in the catalog; on a tie the file here.
    const std::string dir = full.parent_path().string();
    std::optional<std::string> here, later;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::string name = e.path().filename().string();
        // Directory order is arbitrary, so the smallest name is kept. The choice goes by name, not
        // by kind: of "Cat.jpg" and "Cat.png" the first wins. The file type is asked last, only
        // for a name that would be taken.
        if (named(name) && (!here || name < *here) && e.is_regular_file(ec)) here = std::move(name);
    }
    std::string norm;
    if (!laterByDir.empty()) {
        norm = fs::path(dir).lexically_normal().string();
        while (norm.size() > 1 && norm.back() == '/') norm.pop_back();
        if (auto l = laterByDir.find(norm); l != laterByDir.end())
            for (const auto& name : l->second)
                if (named(name) && (!later || name < *later)) later = name;
    }
    // The path is built from the normalised folder so that it equals the key in laterFiles, which
    // ImageFor and OnHand look up.
    if (later && (!here || *later < *here)) return (fs::path(norm) / *later).string();
    if (here) return (fs::path(dir) / *here).string();
    return std::nullopt;
}

// An empty file gives an empty string, while a path without a file, or one whose file has not
// arrived yet, gives nothing.
std::optional<std::string> Resources::LoadText(const std::string& _path) const {
    auto file = Resolve(_path);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One Image per full path, shared by the whole-picture sprite and the sheet rectangles cut from
// it.
std::shared_ptr<Image> Resources::ImageFor(const std::string& _file) {
    auto it = images.find(_file);
    if (it != images.end()) return it->second;
    auto img = std::make_shared<Image>();
    img->file = _file;
    // A picture still to come is measured by the catalog.
    if (auto later = laterFiles.find(_file); later != laterFiles.end() && !fs::exists(_file)) {
        // These sizes stay in the cached image after the file arrives. That holds because
        // PackArrived does not accept a pack whose pictures measure differently.
        img->width = later->second.width;
        img->height = later->second.height;
    } else {
        ReadImageSize(_file, &img->width, &img->height);
    }
    images[_file] = img;
    return img;
}

// The key is the resource path, not the file, so callers must pass the path LoadSprite would be
// given for the same picture.
SpritePtr Resources::SpriteFromFile(const std::string& _path, const std::string& _file) {
    auto cached = sprites.find(_path);
    if (cached != sprites.end()) return cached->second;
    auto sp = std::make_shared<Sprite>();
    sp->image = ImageFor(_file);
    sp->name = fs::path(_file).stem().string();
    sp->rect = {0, 0, sp->image->width, sp->image->height};
    sprites[_path] = sp;
    return sp;
}

SpritePtr Resources::LoadSprite(const std::string& _path) {
    if (auto cached = sprites.find(_path); cached != sprites.end()) return cached->second;
    auto file = Resolve(_path);
    // A miss is not cached, so a later call looks again and can find a file added since.
    if (!file || !IsImage(*file)) return nullptr;
    return SpriteFromFile(_path, *file);
}

// Folder loads take the files from their one listing of the folder.
std::vector<SpritePtr> Resources::LoadAllSprites(const std::string& _folder) {
    std::vector<SpritePtr> out;
    // Builds the key a single load would use: "Image/Topic" and "Image/Topic/" both give
    // "Image/Topic/Animal", and an empty folder gives "Animal" without a leading slash. A picture
    // loaded both ways is then one sprite.
    const std::string prefix = _folder.empty() || _folder.back() == '/' ? _folder : _folder + '/';
    for (const fs::path f : FilesIn((fs::path(root) / _folder).string()))
        if (IsImage(f)) out.push_back(SpriteFromFile(prefix + f.stem().string(), f.string()));
    return out;
}

std::vector<SpritePtr> Resources::LoadSheet(const std::string& _path) {
    auto cached = sheets.find(_path);
    if (cached != sheets.end()) return cached->second;
    std::vector<SpritePtr> out;
    auto file = Resolve(_path);
    if (!file || !IsImage(*file)) return out;
    // "Hero.png" is described by "Hero.sheet.json" beside it.
    const fs::path meta = fs::path(*file).replace_extension(".sheet.json");
    std::ifstream in(meta);
    if (!in) {
        if (auto sp = LoadSprite(_path)) out.push_back(sp);
        return out;
    }
    auto img = ImageFor(*file);
    // With exceptions off, malformed text gives a discarded value that fails is_object below; the
    // result is then an empty list, which is cached like a good one.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_object() && doc.contains("sprites") && doc["sprites"].is_array()) {
        const auto& list = doc["sprites"];
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& s = list[i];
            auto sp = std::make_shared<Sprite>();
            sp->image = img;
            try {
                // value() falls back only when the key is absent. A value of the wrong type, or an
                // entry that is not an object, throws; the function then leaves before the cache
                // is written, so the next call reads the sheet again.
                sp->name = s.value("name", "");
                sp->rect = {s.value("x", 0), s.value("y", 0), s.value("w", 0), s.value("h", 0)};
                sp->pixelsPerUnit = s.value("ppu", 100.0f);
            } catch (const nlohmann::json::exception& e) {
                // Name the file and the entry, not only what the reader expected.
                throw std::runtime_error("sprite sheet " + meta.string() + ", /sprites/" + std::to_string(i) + ": " +
                                         e.what());
            }
            out.push_back(sp);
        }
    }
    sheets[_path] = out;
    return out;
}

// Records only the path and name without opening the file, so a clip can be handed out before its
// pack has arrived.
AudioClipPtr Resources::AudioFromFile(const std::string& _path, const std::string& _file) {
    auto cached = clips.find(_path);
    if (cached != clips.end()) return cached->second;
    auto clip = std::make_shared<AudioClip>();
    clip->file = _file;
    clip->name = fs::path(_file).stem().string();
    clips[_path] = clip;
    return clip;
}

AudioClipPtr Resources::LoadAudio(const std::string& _path) {
    if (auto cached = clips.find(_path); cached != clips.end()) return cached->second;
    auto file = Resolve(_path);
    if (!file || !IsAudio(*file)) return nullptr;
    return AudioFromFile(_path, *file);
}

std::vector<AudioClipPtr> Resources::LoadAllAudio(const std::string& _folder) {
    std::vector<AudioClipPtr> out;
    const std::string prefix = _folder.empty() || _folder.back() == '/' ? _folder : _folder + '/';
    for (const fs::path f : FilesIn((fs::path(root) / _folder).string()))
        if (IsAudio(f)) out.push_back(AudioFromFile(prefix + f.stem().string(), f.string()));
    return out;
}

std::vector<std::string> Resources::List(const std::string& _folder) const {
    std::vector<std::string> out;
    // Files of different kinds are not merged: "Cat.ogg" and "Cat.png" list "Cat" twice.
    for (const fs::path f : FilesIn((fs::path(root) / _folder).string()))
        if (!IsSheetMeta(f)) out.push_back(f.stem().string());
    return out;
}

bool Resources::UseCatalog(const std::string& _jsonFile, std::string* _error) {
    auto fail = [&](const std::string& _why) {
        if (_error) *_error = _jsonFile + ": " + _why;
        return false;
    };
    std::ifstream in(_jsonFile, std::ios::binary);
    if (!in) return fail("cannot be read");
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("packs") || !doc["packs"].is_array()) return fail("no list of packs");
    // The new tables are built aside and moved in only after the whole catalog has been read, so a
    // bad one leaves the previous state untouched.
    std::map<std::string, LaterFile> files;
    std::map<std::string, std::vector<std::string>> byDir;
    std::map<std::string, PackState> names;
    try {
        for (const auto& pack : doc["packs"]) {
            const std::string name = pack.at("name").get<std::string>();
            // Files of a preloaded pack enter no table, and OnHand answers true for a file it does
            // not find there.
            if (pack.value("preload", false)) continue;
            names[name] = PackState::NotAsked;
            for (const auto& f : pack.at("files")) {
                const fs::path full = (fs::path(root) / f.at("path").get<std::string>()).lexically_normal();
                // Path and size are required and throw when absent; width and height fall back to
                // 0, as recordings have none.
                LaterFile later{name, f.at("size").get<long long>(), f.value("w", 0), f.value("h", 0)};
                files[full.string()] = later;
                byDir[full.parent_path().string()].push_back(full.filename().string());
            }
        }
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
    laterFiles = std::move(files);
    laterByDir = std::move(byDir);
    // Cached listings already contain the old catalog's names, and a folder's modification time
    // does not change with the catalog.
    listings.clear();
    packs = std::move(names);
    return true;
}

void Resources::Ask(const std::string& _pack) {
    PackState& state = packs[_pack];
    if (state != PackState::NotAsked) return;
    // Set before the call, so a callback that delivers the pack at once and runs PackArrived does
    // not have its Here overwritten. The state changes even without a callback, and the pack is
    // not asked for again, so OnPackWanted must be set before files are wanted.
    state = PackState::Asked;
    if (askForPack) askForPack(_pack);
}

bool Resources::OnHand(const std::string& _file) {
    auto later = laterFiles.find(_file);
    if (later == laterFiles.end()) return true;
    // The pack's state decides, not the disk: a file already written counts only after PackArrived
    // has checked its pack.
    if (packs[later->second.pack] == PackState::Here) return true;
    Ask(later->second.pack);
    return false;
}

bool Resources::FolderOnHand(const std::string& _folder) {
    std::string dir = (fs::path(root) / _folder).lexically_normal().string();
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    bool all = true;
    for (const auto& [file, later] : laterFiles) {
        // The character after the folder must be a slash: "assets/Image" covers
        // "assets/Image/Topic/A.png" but not "assets/Images/B.png". Unlike FilesIn, this includes
        // subfolders.
        if (file.compare(0, dir.size(), dir) != 0 || file.size() <= dir.size() || file[dir.size()] != '/') continue;
        if (packs[later.pack] == PackState::Here) continue;
        // The loop goes on after a miss so that all packs the folder needs are requested in one
        // call. The callback runs inside this loop and must not call UseCatalog, which replaces
        // the map being walked.
        Ask(later.pack);
        all = false;
    }
    return all;
}

std::vector<std::string> Resources::PackArrived(const std::string& _pack) {
    std::vector<std::string> problems;
    for (const auto& [file, later] : laterFiles) {
        if (later.pack != _pack) continue;
        std::error_code ec;
        const auto bytes = fs::file_size(file, ec);
        if (ec) {
            problems.push_back(file + ": missing from the pack " + _pack);
            continue;
        }
        if (static_cast<long long>(bytes) != later.bytes) {
            problems.push_back(file + ": damaged (" + std::to_string(bytes) + " bytes, not " +
                               std::to_string(later.bytes) + ")");
            continue;
        }
        int w = 0, h = 0;
        // Recordings are checked by size alone; a picture must also have a readable header with
        // the catalog's width and height.
        if (IsImage(file) && (!ReadImageSize(file, &w, &h) || w != later.width || h != later.height))
            problems.push_back(file + ": damaged (not the picture the catalog lists)");
    }
    // With problems the state stays as it was: an asked pack remains Asked, is still counted by
    // PacksAwaited and is not requested again by Ask. A later call that finds its files whole
    // completes it.
    if (problems.empty()) packs[_pack] = PackState::Here;
    return problems;
}

// Packs nobody has asked for are left out, so zero does not mean that all files are here.
int Resources::PacksAwaited() const {
    return static_cast<int>(
        std::count_if(packs.begin(), packs.end(), [](const auto& _p) { return _p.second == PackState::Asked; }));
}

}  // namespace Engine
