/*
 * Makes a uniquely named folder under the system's temporary directory, writes files into it and
 * deletes it with its contents.
 */
#include "support/TempDir.h"

#include <unistd.h>
#include <cstdlib>
#include <stdexcept>

namespace TestSupport {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "wordshoot-test-XXXXXX").string();
    // mkdtemp replaces the six X's inside the buffer itself, so tmpl then holds the real name.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

std::filesystem::path TempDir::Write(const std::string& _relative, const std::string& _content) const {
    const auto full = path / _relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << _content;
    return full;
}

}  // namespace TestSupport
