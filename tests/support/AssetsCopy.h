#pragma once
// A throw-away assets folder that mirrors the shipped one with a link per
// file, so that a test can delete or replace a few files cheaply.
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace TestSupport {

class AssetsCopy {
public:
    AssetsCopy();
    std::string Root() const { return dir.Str(); }
    std::filesystem::path Path(const std::string& _relative) const { return dir.Path() / _relative; }
    void Remove(const std::string& _relative) const;
    // Replaces (or adds) a file with the given bytes.
    void Put(const std::string& _relative, const std::string& _bytes) const;
    // The shipped file's bytes.
    static std::string Shipped(const std::string& _relative);

private:
    TempDir dir;
};

}  // namespace TestSupport
