// The goal judges only a ball that dropped into it from above, on the real
// boards and the real physics: a ball coming up through the hoop from below,
// large or shrunk as a falling ball is, is not judged; one dropping in is.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "field/Goal.h"
#include "platform/Node.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/HeadlessGame.h"

using TestSupport::HeadlessGame;

namespace {

struct GoalCase {
    const char* name;
    float ballScale;  // the ball shrinks in flight: a falling ball is about half its size
    float direction;  // +1 rising from below, -1 dropping from above
    bool judged;
};

class GoalEntry : public ::testing::TestWithParam<GoalCase> {};

TEST_P(GoalEntry, OnlyABallFromAboveIsJudged) {
    const GoalCase& c = GetParam();
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& g = game.gm();
    game.StartRun(0, 0, 2);  // two still boards
    game.Frames(15);
    Tavrino::Board* answer = nullptr;
    for (auto* b : g.ActiveBoards())
        if (b->BoardIndex == g.GetAnswerIndex()) answer = b;
    ASSERT_NE(answer, nullptr);
    Engine::Node* goalNode = answer->node().Find("Backboard/Goal");
    ASSERT_NE(goalNode, nullptr);
    auto* goal = goalNode->GetComponent<Tavrino::Goal>();
    const Engine::Vec2 at = goalNode->Position().xy();

    // Straight through the hoop's middle at a steady speed, clear of the rims.
    Tavrino::Ball& ball = game.ball();
    auto* rig = ball.node().GetComponent<Engine::Rigidbody2D>();
    ball.node().localScale = {c.ballScale, c.ballScale};
    rig->SetGravityScale(0);
    rig->MovePosition({at.x, at.y - c.direction * 1.2f});
    rig->SetVelocity({0, c.direction * 4.0f});
    bool entered = false;
    for (int f = 0; f < 60; ++f) {
        game.Frames(1);
        entered = entered || goal->isBallColEnter || ball.sprite->color->a == 0.0f;
        rig->SetVelocity({0, c.direction * 4.0f});
    }
    ASSERT_GT(c.direction * (ball.node().Position().y - at.y), 1.0f) << "the ball went through the goal";
    EXPECT_EQ(entered, c.judged);
    EXPECT_EQ(g.IsSuccess(), c.judged) << "the right board's goal scores only a ball from above";
    EXPECT_FALSE(g.IsWrong());
}

INSTANTIATE_TEST_SUITE_P(Balls, GoalEntry,
                         ::testing::Values(GoalCase{"FullSizeFromBelow", 1.0f, +1, false},
                                           GoalCase{"ShrunkFromBelow", 0.5f, +1, false},
                                           GoalCase{"SmallestFromBelow", 0.3f, +1, false},
                                           GoalCase{"ShrunkFromAbove", 0.5f, -1, true},
                                           GoalCase{"FullSizeFromAbove", 1.0f, -1, true}),
                         [](const ::testing::TestParamInfo<GoalCase>& _i) { return std::string(_i.param.name); });

}  // namespace
