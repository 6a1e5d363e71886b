// Level-flow bookkeeping on the real game: hearts back, run ice cream and
// pending batches, and the menu's level line.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "support/Bot.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"

using Tavrino::GameManager;
using Tavrino::ReadOnlys::Defines;
using TestSupport::Bot;
using TestSupport::HeadlessGame;
using TestSupport::ThrowOutcome;

namespace {

// Drives a headless game from its menu and checks the numbers and lines of text that follow from
// throws, gifts and menu choices. SetUp stops at the menu, so a test that needs a level starts the
// run itself. The pointer g is borrowed from game and is valid only as long as that object lives.
// Hearts, ice cream counts and prompts are read back through g after the action under test.
class Flow : public ::testing::Test {
protected:
    void SetUp() override {
        game = std::make_unique<HeadlessGame>();
        ASSERT_TRUE(game->RunUntilMenu());
        g = &game->gm();
    }
    std::unique_ptr<HeadlessGame> game;
    GameManager* g = nullptr;
};

TEST_F(Flow, ARightBasketAfterAMissWinsTheHeartBack) {
    game->StartRun(0, 0);
    game->Frames(15);
    Bot bot(*game);
    // An entered slot below zero means the flight ended without a basket, so this throw is a plain
    // miss.
    ASSERT_TRUE(bot.FindAndThrow([](const ThrowOutcome& o) { return o.ended && o.enteredSlot < 0; }));
    EXPECT_EQ(g->HP(), 4);
    game->Frames(40);  // the heart's burst ends and hides it
    // Hearts are indexed from zero: going from 5 to 4 hides Heart[4], the fifth one.
    EXPECT_FALSE(g->Main_UI()->Heart[4]->activeSelf());
    ASSERT_TRUE(bot.FindAndThrow([](const ThrowOutcome& o) { return o.success; }));
    EXPECT_EQ(g->HP(), 5);
    EXPECT_TRUE(g->Main_UI()->Heart[4]->activeSelf()) << "heart number HP is shown again";
}

TEST_F(Flow, RunIceCreamIsCountedAndWithoutIconsCreditedAtOnce) {
    const int wallet = g->AnsyncPlayerData().IceCream;
    g->GetItemAction({100, 100}, Defines::GetItem::Borad_IceCream, 2, false);
    EXPECT_EQ(g->GetIce_Count(), 0) << "no run in progress";
    game->StartRun(0, 0);
    g->GetItemAction({100, 100}, Defines::GetItem::Borad_IceCream, 2, false);
    EXPECT_EQ(g->GetIce_Count(), 2);
    g->GetItemAction({100, 100}, Defines::GetItem::Borad_IceCream, 3, true);
    EXPECT_EQ(g->GetIce_Count(), 2) << "the flying gift's catch is not run ice cream";
    g->GetItemAction({100, 100}, Defines::GetItem::Gift_IceCream, 100, false);
    EXPECT_EQ(g->GetIce_Count(), 2);
    // The batches of 3 and 100 are pending here, while the two batches of 2 stay out, so the count
    // is 103 and not 107.
    EXPECT_EQ(g->GetIcecream(), 3 + 100) << "batches of more than two are counted as pending";
    if (g->GetIceCreams().empty()) {
        // The batch given before the run is paid too, although the run's count ignored it, so the
        // wallet grows by 107.
        EXPECT_EQ(g->AnsyncPlayerData().IceCream, wallet + 2 + 2 + 3 + 100) << "credited at once without icons";
    }
}

TEST_F(Flow, TheMenuLineNamesTopicAndModeAndALevelLineItsNumber) {
    g->ChoiceTopic(3);
    g->ChoiceMode(2);
    const std::string topic = g->Topics()[3].Name;
    EXPECT_EQ(g->Main_UI()->LevelText->text, topic + "\n<color=orange><size=45>Hard Mode</size></color>");
    EXPECT_EQ(g->Main_UI()->LevelTextShadow->text, topic + "\n<size=45>Hard Mode</size>");
    // The level is passed counted from zero and shown counted from one.
    g->SetLevelText(0);
    EXPECT_EQ(g->Main_UI()->LevelText->text, "LEVEL ( 1 / 20 )");
    EXPECT_EQ(g->Main_UI()->LevelTextShadow->text, "LEVEL ( 1 / 20 )");
    g->SetLevelText(Defines::QUIZ_MODE_LEVEL);
    EXPECT_EQ(g->Main_UI()->LevelText->text, "QUIZ");
}

TEST_F(Flow, APromptIsTheWordOrInHardModeTheSentence) {
    game->StartRun(0, 1);
    EXPECT_EQ(g->Main_UI()->QrestionText->text, g->AnswerData().Word);
    EXPECT_EQ(g->Main_UI()->QrestionTextShadow->text, g->AnswerData().Word);
    g->ArrangeHP(0);  // ends the level's sequences
    game->Frames(2);
    g->InitGame();
    game->StartRun(2, 1);
    EXPECT_EQ(g->Main_UI()->QrestionText->text, g->AnswerData().Sentence);
    EXPECT_NE(g->AnswerData().Sentence.find('_'), std::string::npos);
}

}  // namespace
