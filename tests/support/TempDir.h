#pragma once
// A temporary folder that removes itself, with helpers to write files in it.
#include <filesystem>
#include <fstream>
#include <string>

namespace TestSupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::string Str() const { return path.string(); }
    // Writes a file below the folder, creating parent folders.
    std::filesystem::path Write(const std::string& _relative, const std::string& _content) const;

private:
    std::filesystem::path path;
};

}  // namespace TestSupport
