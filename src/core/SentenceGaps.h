#pragma once
// How a Hard-mode sentence holds its word: each run of underscores is one gap,
// and a word of several parts (split at blanks and hyphens: "hot dog",
// "T-shirt") fills gap k with its part k. The level flow fills sentences by
// this rule and the content checker holds the tables to it.
#include <string>
#include <vector>

namespace Tavrino {

std::vector<std::string> WordParts(const std::string& _word);
int SentenceGaps(const std::string& _sentence);

}  // namespace Tavrino
