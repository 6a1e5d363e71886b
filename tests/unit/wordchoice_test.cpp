// Word choice and board set-up on the real controller and tables, with the
// generator seeded through the fake device's tick count.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "support/HeadlessGame.h"

using Tavrino::GameManager;
using Tavrino::WordData;
using TestSupport::HeadlessGame;

namespace {

// Each test gets a game of its own, started headless as far as the menu, and then drives
// GameManager directly. g is borrowed from game and must not be used once game is gone.
class WordChoice : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
        // Choosing a mode puts the whole topic back into one group and empties the previous level,
        // so a test starts with no word excluded.
        g->ChoiceMode(0);
    }

    // How often each topic word stands in the priority groups.
    std::map<std::string, int> GroupCounts() const {
        // A lost word has no key here and a doubled one counts 2, so callers check the size of the
        // map as well as the counts.
        std::map<std::string, int> n;
        for (const auto& grp : g->WordData_Prioritys())
            for (const auto& w : grp) n[w.Word] += 1;
        return n;
    }
    // Searches from group 0 upward and gives the first group that holds the word, or -1 when none
    // does.
    int GroupOf(const std::string& _word) const {
        for (size_t k = 0; k < g->WordData_Prioritys().size(); ++k)
            for (const auto& w : g->WordData_Prioritys()[k])
                if (w.Word == _word) return int(k);
        return -1;
    }
    // Group 0 is the whole topic only just after ChoiceMode, before a level has moved an answer
    // down. The copy stays as it is while the groups change.
    std::vector<WordData> Topic() const { return g->WordData_Prioritys()[0]; }

    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
};

TEST_F(WordChoice, LevelsNeverRepeatTheLastLevelsWordsAndKeepEveryWordInOneGroup) {
    const size_t topicSize = Topic().size();
    ASSERT_EQ(topicSize, 16u);
    std::vector<WordData> previous;
    // The two 6s in a row are the tightest spot: five words are excluded and five more are needed,
    // which 16 words still allow.
    const int counts[] = {1, 2, 3, 6, 2, 6, 6, 3, 1, 6};
    for (int level = 0; level < 200; ++level) {
        const int num = counts[level % 10];
        // The seed differs from level to level but is the same in each run of the test, so a
        // failure can be repeated.
        game->device().tickCount = 1000 + level * 7919;
        // The answer comes from the highest group that has a word the last level did not use.
        int topGroup = -1;
        for (size_t k = 0; k < g->WordData_Prioritys().size() && topGroup < 0; ++k)
            for (const auto& w : g->WordData_Prioritys()[k])
                if (std::find(previous.begin(), previous.end(), w) == previous.end()) {
                    topGroup = int(k);
                    break;
                }
        // topGroup has to be worked out before this call, which moves the answer. On the first
        // level nothing is excluded, so topGroup is 0 and the answer must end in group 1.
        g->SetRandomChoicesInPriority(num);
        const auto& q = g->QestionDatas();
        const WordData answer = g->AnswerData();
        // Six boards need only five words, because the changing board takes its pictures from
        // ChangeData.
        ASSERT_EQ(q.size(), size_t(num == 6 ? 5 : num));
        ASSERT_LT(g->GetAnswerIndex(), num == 6 ? 3 : num);
        EXPECT_EQ(q[size_t(g->GetAnswerIndex())], answer);
        EXPECT_EQ(GroupOf(answer.Word), topGroup + 1) << "level " << level << ": the answer moves one group down";
        for (const auto& w : q) {
            EXPECT_EQ(std::find(previous.begin(), previous.end(), w), previous.end())
                << "level " << level << " repeats " << w.Word;
            EXPECT_EQ(std::count(q.begin(), q.end(), w), 1) << w.Word << " twice in one level";
        }
        const auto n = GroupCounts();
        ASSERT_EQ(n.size(), topicSize);
        for (const auto& [word, c] : n) ASSERT_EQ(c, 1) << word << " after level " << level;
        previous = q;
    }
}

TEST_F(WordChoice, TheAnswerIsAWordNotYetAskedWhileGroupZeroHasOne) {
    std::vector<std::string> asked;
    // Each one-word level takes one word out of group 0, so eight levels leave 8 of the 16 and an
    // unasked word is there every time.
    for (int level = 0; level < 8; ++level) {
        game->device().tickCount = 77 + level;
        g->SetRandomChoicesInPriority(1);
        const std::string w = g->AnswerData().Word;
        EXPECT_EQ(std::count(asked.begin(), asked.end(), w), 0) << w;
        asked.push_back(w);
    }
}

TEST_F(WordChoice, ASingleTopWordIsKeptForTheAnswer) {
    auto words = Topic();
    std::vector<WordData> rest(words.begin(), words.begin() + 5);
    rest.insert(rest.end(), words.begin() + 6, words.end());
    // One word stands alone in group 0 and the other 15 in group 1. A three-word level also needs
    // two distractors, and the top word must not be spent as one of them.
    g->ArrangeWordData_Prioritys({{words[5]}, rest});
    for (int seed = 0; seed < 20; ++seed) {
        // The copy is taken before the level, which moves the answer out of group 0.
        auto groups = g->WordData_Prioritys();
        game->device().tickCount = seed;
        g->SetRandomChoicesInPriority(3);
        EXPECT_EQ(g->AnswerData().Word, words[5].Word) << "seed " << seed;
        g->ArrangeWordData_Prioritys(groups);
        // Without this, words[5] would be excluded as a word of the last level, and the next seed
        // would have to answer from group 1.
        g->ChoiceMode(0);  // empties the previous level
        // Has to follow ChoiceMode, which replaces the arrangement with a single group.
        g->ArrangeWordData_Prioritys(groups);
    }
}

TEST_F(WordChoice, WhenEveryTopWordWasOnTheLastLevelTheNextGroupGivesTheAnswer) {
    auto words = Topic();
    // Level one asks words[0], the only top word.
    g->ArrangeWordData_Prioritys({{words[0]}, std::vector<WordData>(words.begin() + 1, words.end())});
    // With one word to draw, words[0] becomes the whole previous level.
    g->SetRandomChoicesInPriority(1);
    ASSERT_EQ(g->AnswerData().Word, words[0].Word);
    // Put it back on top: the one top word is now excluded as the last level's word.
    g->ArrangeWordData_Prioritys({{words[0]}, std::vector<WordData>(words.begin() + 1, words.end())});
    // Group 0 now has no usable word, so the search goes on to group 1. The answer then moves to
    // group 2, which the arrangement above did not have.
    g->SetRandomChoicesInPriority(2);
    const std::string answer = g->AnswerData().Word;
    EXPECT_NE(answer, words[0].Word);
    EXPECT_EQ(GroupOf(answer), 2) << "taken from group 1, moved to group 2";
    EXPECT_EQ(GroupOf(words[0].Word), 0) << "the excluded top word keeps its place";
    for (const auto& [word, c] : GroupCounts()) EXPECT_EQ(c, 1) << word;
}

TEST_F(WordChoice, QuizLevelsOfAChallengeRunFallInTheirRanges) {
    for (int seed = 0; seed < 200; ++seed) {
        game->device().tickCount = seed;
        g->ChoiceMode(1);
        EXPECT_GE(g->GetQuizLevel1(), 4);
        EXPECT_LE(g->GetQuizLevel1(), 9);
        // The second quiz is at least five levels after the first: a first quiz at 9 leaves 14 to
        // 19 for the second.
        EXPECT_GE(g->GetQuizLevel2(), g->GetQuizLevel1() + 5);
        EXPECT_LE(g->GetQuizLevel2(), 19);
    }
}

TEST_F(WordChoice, ChoosingTheCurrentTopicChangesNothingButAModeAlwaysResetsThePriorities) {
    g->SetRandomChoicesInPriority(1);
    const auto groups = g->WordData_Prioritys();
    // The level moved its answer from group 0 into a new group 1, which gives the reset below
    // something to undo.
    ASSERT_EQ(groups.size(), 2u);
    g->ChoiceTopic(g->SyncPlayerData()->current_Topic);
    EXPECT_EQ(g->WordData_Prioritys(), groups);
    g->ChoiceMode(g->SyncPlayerData()->current_Mode);
    ASSERT_EQ(g->WordData_Prioritys().size(), 1u);
    EXPECT_EQ(g->WordData_Prioritys()[0].size(), 16u);
    EXPECT_TRUE(g->QestionDatas().empty());
}

// A mode and a level in it, with the number of boards they must put up.
struct SlotCase {
    int mode, level, boards;
};

class BoardSetUp : public WordChoice, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(BoardSetUp, SlotsWordsAndTheChangingBoard) {
    const SlotCase c = GetParam();
    g->ChoiceMode(c.mode);
    g->SetCurrentModeLevel(c.level);
    for (int seed = 0; seed < 25; ++seed) {
        game->device().tickCount = 500 + seed * 31;
        // The cases pass the same 0 here and differ only in mode and level, so these decide the
        // number of boards. The words are drawn first because SettingBoards hands them out.
        g->SetRandomChoicesInPriority(0);
        g->SettingBoards(0);
        ASSERT_EQ(int(g->ActiveBoards().size()), c.boards);
        const std::string answer = g->AnswerData().Word;
        int answerBoards = 0, changing = -1;
        for (int s = 0; s < c.boards; ++s) {
            auto* b = g->ActiveBoards()[size_t(s)];
            EXPECT_EQ(b->BoardIndex, s);
            EXPECT_TRUE(b->node().activeSelf());
            // The changing board is left out of the answer count, since its word is not fixed.
            if (b->Changed) changing = s;
            else if (b->Word == answer)
                ++answerBoards;
        }
        EXPECT_EQ(answerBoards, 1) << "exactly one fixed board carries the answer";
        // The answer's index counts the active boards in the same order as the words of the level.
        EXPECT_EQ(g->ActiveBoards()[size_t(g->GetAnswerIndex())]->Word, answer);
        const auto& change = g->ChangeData();
        // Slots 0 to 2 are the first row and 3 to 5 the second; the answer stays in the first,
        // away from the changing board.
        if (c.boards == 6) {
            EXPECT_LT(g->GetAnswerIndex(), 3);
            ASSERT_GE(changing, 3) << "the changing board is in the second row";
            ASSERT_EQ(change.size(), 3u);
            // Three words of the topic that no other board shows, none twice.
            for (const auto& c : change) {
                // Inside this loop c is a word of the change list and hides the SlotCase of the
                // same name.
                for (auto* b : g->ActiveBoards()) {
                    if (!b->Changed) {
                        EXPECT_NE(c.Word, b->Word) << "seed " << seed << ": the changing board would repeat a picture";
                    }
                }
                EXPECT_EQ(std::count_if(change.begin(), change.end(), [&](const auto& o) { return o.Word == c.Word; }),
                          1);
            }
            // ChanageCount counts from 1: at 1 the board shows change[0].
            EXPECT_EQ(g->ActiveBoards()[size_t(changing)]->Word, change[size_t(g->ChanageCount() - 1)].Word);
            // The other second-row boards carry the remaining two distractors.
            std::vector<std::string> all;
            // Five fixed boards and five words, each found once, leave no board with a repeated or
            // foreign word.
            for (auto* b : g->ActiveBoards())
                if (!b->Changed) all.push_back(b->Word);
            for (const auto& w : g->QestionDatas()) EXPECT_EQ(std::count(all.begin(), all.end(), w.Word), 1) << w.Word;
        } else {
            // Without a changing board the change list still holds one entry and the count stays
            // at 1.
            EXPECT_EQ(changing, -1);
            ASSERT_EQ(change.size(), 1u);
            EXPECT_EQ(g->ChanageCount(), 1);
        }
    }
    // Checked after 25 set-ups: boards that a round failed to give back would be short here. With
    // 2 boards up, 4 must be waiting.
    EXPECT_EQ(int(g->NotActiveBoards().size()), 6 - c.boards) << "the boards circulate through the queue";
}

INSTANTIATE_TEST_SUITE_P(Tables, BoardSetUp,
                         ::testing::Values(SlotCase{0, 0, 1}, SlotCase{0, 2, 2}, SlotCase{0, 5, 3}, SlotCase{1, 10, 6},
                                           SlotCase{1, 19, 6}));

}  // namespace
