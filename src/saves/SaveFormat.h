#pragma once
// The two player records as .NET binary serialization streams: the member
// names, order and types that the save files have always used.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Records.h"

namespace Tavrino {

class SaveFormat {
public:
    // The library name written into new streams; any name is accepted on reading.
    static constexpr const char* DEFAULT_LIBRARY =
        "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    // Largest tick count a .NET DateTime holds (9999-12-31 23:59:59.9999999).
    static constexpr int64_t MAX_TICKS = 3155378975999999999LL;

    static std::vector<uint8_t> Write(const SyncPlayer& _data, const std::string& _library = DEFAULT_LIBRARY);
    static std::vector<uint8_t> Write(const AnsyncPlayer& _data, const std::string& _library = DEFAULT_LIBRARY);

    // The record, or nothing when the stream is not a readable record of that type.
    static std::optional<SyncPlayer> ReadSync(const uint8_t* _data, size_t _size, std::string* _error = nullptr);
    static std::optional<AnsyncPlayer> ReadAnsync(const uint8_t* _data, size_t _size, std::string* _error = nullptr);

    // Item array length of a list filled by _count Add calls (0, 4, 8, 16, ...).
    static int32_t ListCapacity(size_t _count);
};

}  // namespace Tavrino
