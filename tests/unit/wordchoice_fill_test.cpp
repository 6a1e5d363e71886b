// The Hard-mode prompt after the right basket: the answer filled into the gaps.
#include <gtest/gtest.h>

#include "core/GameManager.h"

namespace {

struct FillCase {
    const char* sentence;
    const char* word;
    const char* front;
};

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, EachGapGetsTheWordOrItsPart) {
    const auto [front, shadow] = Tavrino::GameManager::FillSentence(GetParam().sentence, GetParam().word);
    EXPECT_EQ(front, GetParam().front);
    std::string grey = GetParam().front;
    for (size_t p; (p = grey.find("yellow")) != std::string::npos;) grey.replace(p, 6, "grey");
    EXPECT_EQ(shadow, grey);
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, Fill,
    ::testing::Values(
        FillCase{"I eat a red ___.", "apple", "I eat a red <color=yellow>apple</color>."},
        FillCase{"A ___ and a ___.", "cat", "A <color=yellow>cat</color> and a <color=yellow>cat</color>."},
        FillCase{"I wear a ___-___ in summer.", "T-shirt",
                 "I wear a <color=yellow>T</color>-<color=yellow>shirt</color> in summer."},
        FillCase{"We eat ___ ___.", "ice cream", "We eat <color=yellow>ice</color> <color=yellow>cream</color>."},
        // A gap at the very start or end keeps its word.
        FillCase{"___ your hands!", "clap", "<color=yellow>clap</color> your hands!"},
        FillCase{"___ ___ brings gifts.", "Santa Claus",
                 "<color=yellow>Santa</color> <color=yellow>Claus</color> brings gifts."},
        FillCase{"I see the ___", "sun", "I see the <color=yellow>sun</color>"},
        // Fewer gaps than parts: only the parts that have a gap.
        FillCase{"A ___ here.", "fire truck", "A <color=yellow>fire</color> here."}));

}  // namespace
