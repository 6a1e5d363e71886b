/*
 * Builds a temporary mirror of the shipped assets with real folders and one symbolic link per
 * file. Remove drops a link, and Put swaps one for a real file, so the shipped files stay as they
 * are.
 */
#include "support/AssetsCopy.h"

#include <fstream>
#include <sstream>

namespace TestSupport {

namespace fs = std::filesystem;

AssetsCopy::AssetsCopy() {
    const fs::path from = WORDSHOOT_SOURCE_ASSETS;
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path to = dir.Path() / fs::relative(e.path(), from);
        if (e.is_directory()) fs::create_directories(to);
        else
            fs::create_symlink(e.path(), to);
    }
}

void AssetsCopy::Remove(const std::string& _relative) const { fs::remove(Path(_relative)); }

void AssetsCopy::Put(const std::string& _relative, const std::string& _bytes) const {
    const fs::path p = Path(_relative);
    // The link must go first: opening it for writing would overwrite the shipped file behind it.
    fs::remove(p);
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << _bytes;
}

std::string AssetsCopy::Shipped(const std::string& _relative) {
    std::ifstream in(fs::path(WORDSHOOT_SOURCE_ASSETS) / _relative, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace TestSupport
