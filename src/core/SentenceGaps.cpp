/*
 * Splits a word into parts and counts a sentence's gaps, each in one pass over the characters.
 */
#include "core/SentenceGaps.h"

namespace Tavrino {

std::vector<std::string> WordParts(const std::string& _word) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : _word) {
        if (c == ' ' || c == '-') {
            // Separators in a row or at either end make no empty part.
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

int SentenceGaps(const std::string& _sentence) {
    int gaps = 0;
    bool inGap = false;
    for (char c : _sentence) {
        if (c == '_' && !inGap) ++gaps;
        inGap = c == '_';
    }
    return gaps;
}

}  // namespace Tavrino
