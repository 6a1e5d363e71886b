#include "platform/files/AssetsFolder.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace Engine {

std::string ChooseAssetsFolder(const std::string& _exeDir, const std::string& _installedRelative,
                               const std::string& _sourceFolder) {
    if (_exeDir.empty() || _installedRelative.empty()) return _sourceFolder;
    const std::filesystem::path installed = std::filesystem::path(_exeDir) / _installedRelative;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(installed / "config/settings.toml", ec)) return _sourceFolder;
    // "/usr/bin/../share/wordshoot" reads better as "/usr/share/wordshoot" in messages.
    const std::filesystem::path tidy = std::filesystem::weakly_canonical(installed, ec);
    return (ec ? installed : tidy).string();
}

std::string DefaultAssetsFolder() {
#if defined(__EMSCRIPTEN__)
    // The page's assets sit in its preloaded file system at a fixed place.
    return WORDSHOOT_SOURCE_ASSETS;
#else
    std::string exeDir;
    if (char* base = SDL_GetBasePath()) {
        exeDir = base;
        SDL_free(base);
    }
    return ChooseAssetsFolder(exeDir, WORDSHOOT_INSTALLED_ASSETS, WORDSHOOT_SOURCE_ASSETS);
#endif
}

}  // namespace Engine
