#pragma once
// A small tmpfs of its own on a temporary folder, to be filled up: a real
// full disk. Mounting needs root; elsewhere Unavailable() says why.
#include <cstddef>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace TestSupport {

class SmallDisk {
public:
    explicit SmallDisk(size_t _bytes = 1u << 20);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // Why there is no disk ("" when it is mounted).
    const std::string& Unavailable() const { return why; }
    const std::filesystem::path& Path() const { return dir.Path(); }
    std::string Str() const { return dir.Str(); }
    // Writes a filler file until not one more byte fits; Free removes it.
    void Fill();
    void Free();

private:
    TempDir dir;
    std::string why;
    bool mounted = false;
};

}  // namespace TestSupport
