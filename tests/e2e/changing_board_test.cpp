// A six-board level as it runs: the changing board takes a new picture each
// time it comes back in from the right, and never one that another board
// shows (two pears for "pear" would leave the child guessing).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/render/SpriteRenderer.h"
#include "support/AssetsCopy.h"
#include "support/HeadlessGame.h"

using TestSupport::AssetsCopy;
using TestSupport::HeadlessGame;

namespace {

// Every Challenge level: six boards, the rows sliding fast so the changing
// board wraps several times in a few seconds.
std::string FastSixBoards() {
    std::string csv = "Level,BoardCount,MoveType,Velocity\n";
    for (int level = 1; level <= 20; ++level) csv += std::to_string(level) + ",6,6,8\n";
    return csv;
}

TEST(ChangingBoard, NeverShowsAPictureAnotherBoardShows) {
    AssetsCopy assets;
    assets.Put("CSVData/ChallengeMode.csv", FastSixBoards());
    const int32_t seeds[] = {1, 4242, 90001, 123457, 777777};
    for (const int32_t seed : seeds) {
        for (const int topic : {1, 9}) {  // fruit (pear, the case seen), transport
            TestSupport::HeadlessOptions o;
            o.assetsRoot = assets.Root();
            o.tickCount = seed;
            HeadlessGame game(o);
            ASSERT_TRUE(game.RunUntilMenu());
            game.StartRun(1, topic, 2);
            auto& g = game.gm();
            ASSERT_EQ(g.ActiveBoards().size(), 6u);
            std::set<std::string> seen;
            for (int f = 0; f < 600; ++f) {
                std::set<std::string> words;
                for (Tavrino::Board* b : g.ActiveBoards()) {
                    ASSERT_TRUE(words.insert(b->Word).second)
                        << "seed " << seed << ", topic " << topic << ", frame " << f << ": \"" << b->Word << "\" twice";
                    if (b->Changed) seen.insert(b->Word);
                }
                game.Frames(1);
            }
            EXPECT_GE(seen.size(), 2u) << "seed " << seed << ": the changing board changed";
        }
    }
}

// Where the rows cross, the second row's boards (lower, sliding the other
// way) would cover the first row's hoops and nets: every part of a second-row
// board draws behind every part of a first-row board, also after the boards
// have gone round the queue into other slots.
TEST(SixBoards, TheSecondRowDrawsBehindTheFirstRow) {
    AssetsCopy assets;
    assets.Put("CSVData/ChallengeMode.csv", FastSixBoards());
    TestSupport::HeadlessOptions o;
    o.assetsRoot = assets.Root();
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(1, 0, 2);
    auto& g = game.gm();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(g.ActiveBoards().size(), 6u);
        int lowestFirst = 1000, highestSecond = -1000;
        for (Tavrino::Board* b : g.ActiveBoards()) {
            std::vector<Engine::SpriteRenderer*> parts;
            b->node().GetComponentsInChildren(parts, true);
            for (auto* s : parts) {
                if (s->node().name == "WrongMark" || s->node().name == "SuccessEffect") continue;  // marks over it
                if (b->BoardIndex < 3) lowestFirst = std::min(lowestFirst, s->sortingOrder.get());
                else
                    highestSecond = std::max(highestSecond, s->sortingOrder.get());
            }
        }
        EXPECT_LT(highestSecond, lowestFirst) << "round " << round;
        g.SetRandomChoicesInPriority(0);
        g.SettingBoards(0);
    }
}

}  // namespace
