#pragma once
// Writes a Graph as a .NET binary serialization stream, laid out as the .NET
// BinaryFormatter lays it out: ids counted from 1 for the root, one library
// record before its first use, full metadata for the first object of a class
// and ClassWithId after that, value types inline with negative ids,
// referenced objects queued in order of first reference, null runs packed.
#include <cstdint>
#include <vector>

#include "platform/nrbf/NrbfTypes.h"

namespace Engine::Nrbf {

class Writer {
public:
    static std::vector<uint8_t> Write(const Graph& _graph);
};

}  // namespace Engine::Nrbf
