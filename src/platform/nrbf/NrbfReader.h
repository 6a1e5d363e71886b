#pragma once
// Reads a .NET binary serialization stream into a Graph. Every count and
// length is checked against the bytes that remain; anything malformed,
// truncated, dangling or unknown makes the whole stream unreadable.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/nrbf/NrbfTypes.h"

namespace Engine::Nrbf {

class Reader {
public:
    // The graph with references resolved, or nothing (with the reason in _error).
    static std::optional<Graph> Parse(const uint8_t* _data, size_t _size, std::string* _error = nullptr);
};

}  // namespace Engine::Nrbf
