// Run results: the single-precision rate, the bonus table and the praise word.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "ui/PopUpWindow.h"

using Tavrino::GameManager;
using Tavrino::PopUpWindow;

namespace {

// Checks the pure arithmetic behind a run's result, with static functions and no booted game.
// RunRate turns cleared levels into a fraction of 20, RunBonus turns the same number into a bonus
// per mode, and the praise word and the ruby reward are read from stepped tables.
struct BonusRow {
    int cleared, challenge, hard;
};

TEST(RunResults, BonusFollowsTheMissedPercentInSinglePrecision) {
    // cleared 12: 12/20 rounds up a little, so 100 - 60.000004 truncates to 39, not 40.
    const BonusRow rows[] = {{20, 10, 20}, {19, 9, 19}, {18, 8, 18}, {17, 7, 17}, {16, 5, 15}, {15, 4, 14},
                             {14, 3, 13},  {13, 2, 12}, {12, 1, 11}, {11, -1, 9}, {10, -2, 8}, {9, -3, 7},
                             {8, -5, 5},   {7, -6, 4},  {6, -7, 3},  {5, -8, 2},  {4, -10, 0}, {3, -11, -1}};
    // In every row the hard bonus is the challenge bonus plus 10, so a changed step has to move
    // both columns.
    for (const auto& r : rows) {
        EXPECT_EQ(GameManager::RunBonus(r.cleared, 1), r.challenge) << "challenge, cleared " << r.cleared;
        EXPECT_EQ(GameManager::RunBonus(r.cleared, 2), r.hard) << "hard, cleared " << r.cleared;
        EXPECT_EQ(GameManager::RunBonus(r.cleared, 0), 0) << "practice pays no bonus";
    }
}

TEST(RunResults, MoreWrongBasketsThanLevelsGiveANegativeRate) {
    // 23 wrong baskets in 20 levels leave -3 cleared, a rate of -0.15; it is not clamped to 0.
    EXPECT_LT(GameManager::RunRate(20 - 23), 0.0f);
    EXPECT_LT(GameManager::RunBonus(20 - 23, 2), 0);
}

TEST(RunResults, PraiseWordAndShownPercent) {
    struct Row {
        int cleared;
        const char* word;
        int percent;
    } rows[] = {{12, "Great!", 60},    {16, "Nice!", 80}, {18, "Excellent!", 90},
                {20, "Perfect!", 100}, {11, "Good!", 55}, {6, "Good!", 30}};
    for (const auto& r : rows) {
        // ResultWord takes a percentage, not a fraction. 12 cleared gives about 60, which already
        // earns "Great!", while 55 is still "Good!".
        const float rate = GameManager::RunRate(r.cleared) * 100.0f;
        EXPECT_STREQ(PopUpWindow::ResultWord(rate), r.word) << r.cleared;
        EXPECT_EQ(int(rate), r.percent) << r.cleared;
    }
}

TEST(RunResults, RewardGrowsWithCountedOffers) {
    // The index is the count: 0 to 2 pay 1, 3 and 4 pay 2, and 5 to 7 pay 3.
    const int expected[] = {1, 1, 1, 2, 2, 3, 3, 3};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(PopUpWindow::RewardForCount(n), expected[n]) << n;
}

}  // namespace
