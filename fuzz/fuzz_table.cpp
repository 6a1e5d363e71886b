// The table reader: the first byte picks the separator, the rest is the text.
#include <cstdint>
#include <string>

#include "core/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    if (_size == 0) return 0;
    const char separator = static_cast<char>(_data[0]);
    const std::string text(reinterpret_cast<const char*>(_data + 1), _size - 1);
    for (const auto& row : Tavrino::Parser::SplitTable(text, separator))
        for (const auto& cell : row) {
            Tavrino::Parser::ParseInt(cell);
            Tavrino::Parser::ParseFloat(cell);
        }
    return 0;
}
