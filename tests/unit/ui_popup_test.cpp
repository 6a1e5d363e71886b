// The pop-up host on the real play scene: one pop-up at a time, refused calls
// dropped with their actions, close actions, time scale and music, the result
// window, the info window and the rewarded-video offer.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/Audio.h"
#include "platform/FakeDevice.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/files/Prefs.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayButton.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

using Tavrino::Defines;
using Tavrino::PopUpWindow;
using Tavrino::ReadOnlys::ToInt;
using TestSupport::HeadlessGame;

namespace {

// Opens pop-ups through the host and follows each one to its close. An accepted pop-up sets the
// game manager's pop-up flag and leaves one action in ListPopUpAction; closing runs that action
// and frees the flag for the next. While the flag is set, or the game state forbids it, further
// requests are refused, except for the result window, which waits its turn. Time scale, music and
// the visible nodes are checked along the way, since a window that stops them must also start them
// again.
constexpr int OPTION = ToInt(Defines::PopUpType::Option);
constexpr int GET_ITEM = ToInt(Defines::PopUpType::GetItem);
constexpr int QUIT = ToInt(Defines::PopUpType::GameQuit);
constexpr int HAPPY = ToInt(Defines::NoticeType::Happy);
constexpr int SAD = ToInt(Defines::NoticeType::Sad);

// Part gives a reference, not a pointer, so the named part must exist in the window.
std::string TextAt(Engine::Node* _wnd, const char* _part) { return _wnd->Part<Engine::Text>(_part).text; }

class PopUps : public ::testing::Test {
protected:
    void SetUp() override {
        // Real channels on the dummy driver, so that pausing the music shows.
        Engine::Services::Get().audio = Engine::AudioSystem::Open();
        // The audio system is put in place before the game boots.
        ASSERT_TRUE(game.RunUntilMenu());
        pop = game.gm().Main_UI()->PopUpWnd;
        ASSERT_NE(pop, nullptr);
    }
    Tavrino::GameManager& gm() { return game.gm(); }
    // Host visibility and the pop-up flag are separate: the info window shows the host without
    // setting the flag.
    bool HostShown() const { return pop->node().activeSelf(); }

    HeadlessGame game;
    PopUpWindow* pop = nullptr;
};

TEST_F(PopUps, SecondNoticeIsDroppedWithItsAction) {
    int first = 0, second = 0;
    bool answer = false;
    // A custom action replaces the default close, so it has to hide the notice and the host and
    // release the flag itself.
    pop->PopUpNotice(HAPPY, "one", [&](bool b) {
        ++first;
        answer = b;
        pop->NoticeWndTr->SetActive(false);
        pop->node().SetActive(false);
        gm().ClosePopUp();
    });
    pop->PopUpNotice(SAD, "two", [&](bool) { ++second; });
    EXPECT_TRUE(gm().IsPopUp());
    EXPECT_EQ(pop->Notice_Text->text, "one");
    EXPECT_TRUE(pop->NoticeHappy->activeSelf());
    EXPECT_FALSE(pop->NoticeSad->activeSelf());
    // The OK button passes true to the action, and runs only the first notice's action.
    pop->NoticeOk();
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(answer);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(gm().IsPopUp());
    EXPECT_TRUE(pop->ListPopUpAction.empty());
    // The action above does not touch the picture, so it is put away outside the action.
    EXPECT_FALSE(pop->NoticeHappy->activeSelf());
}

TEST_F(PopUps, DefaultNoticeCloseHidesEverything) {
    // With a null action, closing falls back to the default, which hides the notice, its picture
    // and the host.
    pop->PopUpNotice(SAD, "no ice cream", nullptr);
    EXPECT_TRUE(pop->NoticeSad->activeSelf());
    pop->ClickOK();
    EXPECT_FALSE(gm().IsPopUp());
    EXPECT_FALSE(pop->NoticeWndTr->activeSelf());
    EXPECT_FALSE(pop->NoticeSad->activeSelf());
    EXPECT_FALSE(HostShown());
}

TEST_F(PopUps, RefusedWindowsLeaveNoActions) {
    pop->PopUpNotice(HAPPY, "open", nullptr);
    // Each type is refused while the notice is open. An action left behind by a refused window
    // would make the list longer than 1 and could run at a later close.
    for (int type : {OPTION, GET_ITEM, QUIT}) pop->PopupWindow(type, 0, 0);
    EXPECT_EQ(pop->ListPopUpAction.size(), 1u);
    EXPECT_FALSE(pop->OptionWndTr->activeSelf());
    EXPECT_FALSE(pop->GameQuitWndTr->activeSelf());
    EXPECT_EQ(Engine::Time::timeScale, 1.0f) << "a refused quit question must not stop time";
    pop->ClickOK();

    // While the ball flies nothing opens.
    gm().GetBall()->isTrowing = true;
    pop->PopupWindow(OPTION, 0, 0);
    EXPECT_FALSE(gm().IsPopUp());
    // Cleared so that the next refusal can come only from the tutorial flag.
    gm().GetBall()->isTrowing = false;
    gm().SetTutorialGift(true);
    pop->PopupWindow(GET_ITEM, ToInt(Defines::PopUpItemType::IceCream), 300);
    EXPECT_FALSE(gm().IsPopUp());
    gm().SetTutorialGift(false);
}

TEST_F(PopUps, ItemWindowMessages) {
    // The picture is a pointer to member, so one loop can check a different node of the window for
    // each row.
    struct Row {
        Defines::PopUpItemType item;
        int n;
        const char* text;
        Engine::Node* PopUpWindow::*picture;
    } rows[] = {
        {Defines::PopUpItemType::IceCream, 300, "Succeeded exchange!\n300 Ice-cream",
         &PopUpWindow::Img_GetItemIceCream},
        {Defines::PopUpItemType::RewardRuby, 2, "Get ruby + 2", &PopUpWindow::Img_GetItemRuby},
        {Defines::PopUpItemType::CustomRuby, 5, "You Already have sticker\nGet ruby + 5",
         &PopUpWindow::Img_GetItemRuby},
        {Defines::PopUpItemType::Topic, 0, "\nTopic get !", &PopUpWindow::Img_GetItemTopic},
    };
    for (const auto& r : rows) {
        pop->PopupWindow(GET_ITEM, ToInt(r.item), r.n);
        EXPECT_EQ(pop->GetItemPopUp_Text->text, r.text);
        EXPECT_TRUE((pop->*r.picture)->activeSelf());
        // Every row has to close its window, or the next row's request would be refused.
        pop->ClickOK();
        EXPECT_FALSE((pop->*r.picture)->activeSelf());
        EXPECT_FALSE(gm().IsPopUp());
    }
}

TEST_F(PopUps, PauseStopsGameTimeUntilTheOptionWindowCloses) {
    auto* ui = gm().Main_UI();
    ui->PauseButton();
    EXPECT_EQ(Engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(pop->OptionWndTr->activeSelf());
    // Exact comparison is right here: at scale 0 the frames add nothing to the clock.
    const double before = Engine::Time::time;
    game.Frames(30);
    EXPECT_EQ(Engine::Time::time, before);
    ui->PauseButton();  // a pop-up is open: nothing
    EXPECT_EQ(pop->ListPopUpAction.size(), 1u);
    pop->ClickOK();
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(HostShown());
}

TEST_F(PopUps, PauseRefusedByTheHostDoesNotFreezeTheGame) {
    // The pause button may stop time only once the host has accepted the window. Stopped time with
    // no window open would leave no close action to start it again.
    gm().GetBall()->isTrowing = true;
    gm().Main_UI()->PauseButton();
    EXPECT_FALSE(gm().IsPopUp());
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    gm().GetBall()->isTrowing = false;
}

TEST_F(PopUps, QuitQuestionStopsTimeAndPausesTheMusic) {
    auto* bgm = gm().GetSoundManager()->BGM_AudioSrc;
    // This window stops time and the music by itself, without the pause button.
    pop->PopupWindow(QUIT, 0, 0);
    EXPECT_EQ(Engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(bgm->IsPaused());
    EXPECT_TRUE(pop->GameQuitWndTr->Find("MenuMessage")->activeSelf()) << "the menu's message";
    EXPECT_FALSE(pop->GameQuitWndTr->Find("InGameMessage")->activeSelf());
    // Clicking the real button also covers its wiring to the handler. "No" must undo everything
    // the opening did: time, music, flag and message.
    pop->GameQuitWndTr->Find("No")->GetComponent<Engine::Button>()->Click();  // no
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(bgm->IsPaused());
    EXPECT_FALSE(gm().IsPopUp());
    EXPECT_FALSE(pop->GameQuitWndTr->Find("MenuMessage")->activeSelf());
    EXPECT_EQ(game.device().quitCalls, 0);

    // The first answer closed the window, so it has to be opened again for the second one.
    pop->PopupWindow(QUIT, 0, 0);
    pop->GameQuitWndTr->Find("Yes")->GetComponent<Engine::Button>()->Click();  // yes, on the menu
    // The fake device only counts quit requests, so the test goes on after the answer.
    EXPECT_EQ(game.device().quitCalls, 1);
    EXPECT_FALSE(gm().IsPopUp());
}

TEST_F(PopUps, OptionFromTheSpeakerClosesToNormalTime) {
    gm().GetSoundManager()->SetEffectSoundButton(Defines::VolumeType::Off);
    // The speaker is hidden on the menu, so it is shown by hand first.
    gm().Main_UI()->PlaySoundBtn->SetActive(true);
    auto* speaker = gm().Main_UI()->PlaySoundBtn->GetComponent<Tavrino::SoundPlayButton>();
    ASSERT_NE(speaker, nullptr);
    // With effects off, the speaker opens the option window instead of saying the word.
    speaker->ButtonClick();
    EXPECT_TRUE(pop->OptionWndTr->activeSelf());
    EXPECT_TRUE(pop->OptionWndTr->Find("EffectOff")->activeSelf()) << "the effects-off mark";
    // Time keeps running on this route, unlike with the pause button. The close must therefore
    // leave the scale at 1 whichever way the window was opened.
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    pop->OptionWndTr->Find("EffectToggle")->GetComponent<Engine::Button>()->Click();  // effects back on
    EXPECT_FALSE(pop->OptionWndTr->Find("EffectOff")->activeSelf());
    EXPECT_FALSE(gm().SyncPlayerData()->effectSoundOff);
    pop->ClickOK();
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
}

TEST_F(PopUps, ResultWaitsForTheOpenPopUpAndStoresTheRate) {
    auto& sync = *gm().SyncPlayerData();
    // Topic and mode pick the slot that receives the rate, here list_TopicSuccess[3].Success[1].
    sync.current_Topic = 3;
    sync.current_Mode = 1;
    pop->PopUpNotice(HAPPY, "busy", nullptr);
    // The arguments are the rate, the ice cream won, the bonus and whether the run failed. It is a
    // sequence, so it can wait over many frames for the notice to close.
    gm().StartSequence(pop->PopResultWnd(0.6f, 12, 1, false));
    game.Frames(10);
    EXPECT_FALSE(pop->ResultWndTr->activeSelf());
    pop->ClickOK();
    // One frame is enough for the waiting sequence to see the freed flag and open its window.
    game.Frames(1);
    ASSERT_TRUE(pop->ResultWndTr->activeSelf());
    EXPECT_TRUE(gm().IsPopUp());
    EXPECT_EQ(pop->Result_Text->text, "Great!");
    EXPECT_EQ(TextAt(pop->ResultWndTr, "Rate"), "60%");
    EXPECT_EQ(TextAt(pop->ResultWndTr, "IceCream"), "+12");
    EXPECT_EQ(TextAt(pop->ResultWndTr, "Bonus"), "+1");
    EXPECT_EQ(TextAt(pop->ResultWndTr, "TopicName"), gm().Topics()[3].Name);
    // The rate 0.6 is stored as the whole percent 60, and the slot of the other mode stays as it
    // was.
    EXPECT_EQ(sync.list_TopicSuccess[3].Success[1], 60);
    EXPECT_EQ(sync.list_TopicSuccess[3].Success[0], 0);

    // The celebration grows for 31 frames, then rests at scale 1.
    game.Frames(40);
    EXPECT_FLOAT_EQ(pop->SuccessEffectImage->node().localScale->x, 1.0f);

    // During the bonus flight's second the close buttons only click.
    EXPECT_TRUE(pop->isWaitBounus);
    // 41 frames have passed since the window opened, about 0.68 s, so the close is still blocked.
    // The 30 frames below bring it to 71, past the full second.
    pop->ClickOK();
    EXPECT_TRUE(pop->ResultWndTr->activeSelf());
    game.Frames(30);
    EXPECT_FALSE(pop->isWaitBounus);
    pop->ResultWndTr->Find("OK")->GetComponent<Engine::Button>()->Click();
    EXPECT_FALSE(pop->ResultWndTr->activeSelf());
    EXPECT_FALSE(gm().IsPopUp());
    EXPECT_TRUE(gm().Main_UI()->MainWnd->node().activeSelf()) << "back to the menu";
}

TEST_F(PopUps, FailedRunStoresNoRateAndNoPraise) {
    auto& sync = *gm().SyncPlayerData();
    sync.current_Topic = 0;
    sync.current_Mode = 0;
    // A value above this run's 30 is stored beforehand, so any write to the slot would show.
    sync.list_TopicSuccess[0].Success[0] = 85;
    // Emptied so that a praise word written by the failed run would be noticed.
    pop->Result_Text->text = "";
    // With no pop-up open there is nothing to wait for, so the window is up as soon as
    // StartSequence returns, before any frame.
    gm().StartSequence(pop->PopResultWnd(0.3f, 4, 0, true));
    EXPECT_TRUE(pop->ResultFailedWndTr->activeSelf());
    EXPECT_FALSE(pop->ResultWndTr->activeSelf());
    EXPECT_EQ(TextAt(pop->ResultFailedWndTr, "Rate"), "30%");
    EXPECT_EQ(pop->Result_Text->text, "");
    EXPECT_EQ(sync.list_TopicSuccess[0].Success[0], 85);
    // No bonus flight is awaited here, so the close below works at once.
    EXPECT_FALSE(pop->isWaitBounus);
    pop->ClickOK();
    EXPECT_FALSE(gm().IsPopUp());
}

TEST_F(PopUps, InfoTabsShowOnePageEach) {
    pop->InfoOpenButton();
    EXPECT_TRUE(pop->isPopInfo);
    EXPECT_FALSE(gm().IsPopUp()) << "the info window is not a pop-up";
    // activeInHierarchy also needs the parents shown, so this covers the host as well as the
    // window.
    EXPECT_TRUE(pop->InfoWndTr->activeInHierarchy());
    pop->InfoTabButton(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pop->InfoWndTr->Part("Page" + std::to_string(i)).activeSelf(), i == 2);
        // The chosen tab's caption grows to 60 and the other two must be at 50, so a tab left
        // earlier cannot stay large.
        EXPECT_EQ(pop->InfoButton_Text[size_t(i)]->fontSize, i == 2 ? 60 : 50);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(pop->InfoWndTr->Part<Engine::Text>("Page" + std::to_string(i) + "/Content").text->size(), 200u)
            << "page " << i;
    pop->InfoExitButton();
    EXPECT_FALSE(pop->isPopInfo);
    EXPECT_FALSE(HostShown());
}

TEST_F(PopUps, RewardOfferCountsOncePerTwoMinutes) {
    auto& prefs = *Engine::Services::Get().prefs;
    // Both the count and its time are removed, so the first offer counts without waiting.
    prefs.DeleteKey(PopUpWindow::REWARD_AD_COUNT_KEY);
    prefs.DeleteKey(PopUpWindow::REWARD_COUNT_TIME_KEY);
    Engine::Text* amount = pop->RewardAdPanel->Find("Amount")->GetComponent<Engine::Text>();
    // Three offers follow each other at once, far inside the two minutes, so the count stops at 1.
    for (int i = 0; i < 3; ++i) {
        pop->SetActvieRewardAdButton(true);
        pop->SetActvieRewardAdButton(false);
    }
    EXPECT_EQ(prefs.GetInt(PopUpWindow::REWARD_AD_COUNT_KEY), 1);
    EXPECT_EQ(amount->text, "x 1");

    // Four counted before, the last long ago: the fifth shows 3.
    prefs.SetInt(PopUpWindow::REWARD_AD_COUNT_KEY, 4);
    prefs.SetString(PopUpWindow::REWARD_COUNT_TIME_KEY, "0");
    pop->PopupWindow(OPTION, 0, 0);
    // The option window's action is dropped and the flag released by hand, so that the notice
    // below is accepted and its action stands alone in the list.
    pop->ListPopUpAction.clear();
    gm().ClosePopUp();
    pop->PopUpNotice(HAPPY, "result", nullptr);
    pop->SetActvieRewardAdButton(true);
    // The old time lets this offer count, 4 + 1 = 5, and a count of 5 is worth 3 rubies.
    EXPECT_EQ(prefs.GetInt(PopUpWindow::REWARD_AD_COUNT_KEY), 5);
    EXPECT_EQ(amount->text, "x 3");
    EXPECT_TRUE(pop->RewardAdPanel->activeSelf());
    // Taking the offer resets the count to 0, so the reward climbs from the bottom again, and it
    // closes the pop-up too.
    pop->RewardAdButtonClick();
    EXPECT_EQ(prefs.GetInt(PopUpWindow::REWARD_AD_COUNT_KEY), 0);
    EXPECT_FALSE(pop->RewardAdPanel->activeSelf()) << "closing the pop-up hides the panel";
    EXPECT_FALSE(gm().IsPopUp());
}

TEST_F(PopUps, EnglishQuitNoteAndVideoCaption) {
    EXPECT_EQ(pop->GameQuitWndTr->Find("InGameMessage")->Find("Note")->GetComponent<Engine::Text>()->text,
              "( Acquired Ice cream is initialized )");
    EXPECT_EQ(pop->RewardAdPanel->Find("Caption")->GetComponent<Engine::Text>()->text, "Watch the video.\nGet Ruby!\n");
}

// Stands outside the fixture because the language must be in the options before the game is built.
TEST(PopUpsKorean, KoreanTexts) {
    TestSupport::HeadlessOptions o;
    o.language = "Korean";
    HeadlessGame game(o);
    ASSERT_TRUE(game.RunUntilMenu());
    PopUpWindow* pop = game.gm().Main_UI()->PopUpWnd;
    EXPECT_EQ(pop->RewardAdPanel->Find("Caption")->GetComponent<Engine::Text>()->text, "동영상 시청하면 루비!");
    pop->PopupWindow(GET_ITEM, ToInt(Defines::PopUpItemType::IceCream), 50);
    EXPECT_EQ(pop->GetItemPopUp_Text->text, "교환 성공!\n50 아이스크림");
    pop->ClickOK();
}

}  // namespace
