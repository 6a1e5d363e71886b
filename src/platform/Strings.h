#pragma once
// Small string helpers shared by the engine's readers.
#include <cctype>
#include <string>

namespace Engine {

// ASCII lower case: names, tags and URL schemes, never text a player reads.
inline std::string Lower(std::string _s) {
    for (char& c : _s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return _s;
}

}  // namespace Engine
