#pragma once
// A scratch folder for the fuzz targets that read files, made once per run.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace FuzzSupport {

inline const std::filesystem::path& Folder() {
    static const std::filesystem::path dir = [] {
        // TMPDIR when set (scripts/fuzz.sh points it into memory: the targets
        // write a file per input and flush it), else the system's.
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string tmpl = (base / "wordshoot-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

inline void Put(const std::filesystem::path& _file, const uint8_t* _data, size_t _size) {
    std::filesystem::create_directories(_file.parent_path());
    std::ofstream(_file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(_data), static_cast<std::streamsize>(_size));
}

}  // namespace FuzzSupport
