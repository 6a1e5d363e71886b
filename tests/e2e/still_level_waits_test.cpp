// Under the pause window and the quit question game time stands still, and
// what the level's sequences wait for (the end of the level, the boards'
// next step, the flying gift's turn, the ad clock's refresh) changes only
// when a frame runs: nothing asks the desktop host to look again ten times
// a second. Closed again, the level goes on where it stood.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/net/FakeWebFetch.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"

using TestSupport::HeadlessGame;

namespace {

struct StillCase {
    const char* what;
    bool quitQuestion;  // else the pause window
    // How each board moves (each of the boards' movements); none: they stand.
    std::function<Engine::Sequence(Tavrino::Board&)> move;
};

class StillLevel : public ::testing::TestWithParam<StillCase> {};

std::vector<float> BoardXs(HeadlessGame& _game) {
    std::vector<float> xs;
    for (const Tavrino::Board* b : _game.gm().ActiveBoards()) {
        xs.push_back(b->node().Position().x);
        xs.push_back(b->node().Position().y);
    }
    return xs;
}

TEST_P(StillLevel, NothingIsDueUntilInputAndTheLevelGoesOnAfter) {
    const StillCase& c = GetParam();
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    // The start-up's fetches fail at once: a transfer in flight is looked at
    // every 50 ms by the host, whatever the sequences wait for.
    for (const std::string& url : game.fakeWeb()->requested) game.fakeWeb()->Complete(url, {0, "", "offline"});
    game.StartRun(0, 0);
    game.Frames(2);
    auto& g = game.gm();
    if (c.move)
        for (Tavrino::Board* b : g.ActiveBoards()) g.ArrangeBoardMove(c.move(*b));
    game.Frames(30);
    const std::vector<float> early = BoardXs(game);
    game.Frames(60);
    if (c.move) {
        EXPECT_NE(BoardXs(game), early) << c.what << ": the boards move";
    }
    if (c.quitQuestion) game.PressBack();
    else
        g.Main_UI()->PauseButton();
    game.Frames(120);  // the window opens and comes to rest
    ASSERT_TRUE(g.IsPopUp()) << c.what;
    EXPECT_GT(game.world().SecondsUntilChange(0.1), 1.0) << c.what;

    const std::vector<float> before = BoardXs(game);
    game.PressBack();  // closes it
    game.Frames(60);
    EXPECT_FALSE(g.IsPopUp()) << c.what;
    EXPECT_EQ(game.world().SecondsUntilChange(0.1), 0) << c.what << ": playing again";
    if (c.move) {
        EXPECT_NE(BoardXs(game), before) << c.what << ": the boards move on";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, StillLevel,
                         ::testing::Values(StillCase{"quit question, still boards", true, {}},
                                           StillCase{"pause window, still boards", false, {}},
                                           StillCase{"quit question, sliding boards", true,
                                                     [](Tavrino::Board& _b) { return _b.MoveHorizontal(3, 1); }},
                                           StillCase{"pause window, boards sliding to and fro", false,
                                                     [](Tavrino::Board& _b) { return _b.MoveReverseHorizontal(3, 1); }},
                                           StillCase{"quit question, boards going up and down", true,
                                                     [](Tavrino::Board& _b) { return _b.MoveVertical(3); }},
                                           StillCase{"pause window, boards circling", false,
                                                     [](Tavrino::Board& _b) { return _b.MoveRotateAround(50, 4); }}),
                         [](const ::testing::TestParamInfo<StillCase>& _i) {
                             return "Case" + std::to_string(_i.index);
                         });

}  // namespace
