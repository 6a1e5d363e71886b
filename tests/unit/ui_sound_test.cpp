// The sound manager on real mixer channels (the dummy driver plays in time):
// channel choice, cutting, the word channel and the two switches.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayButton.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

using Tavrino::Defines;
using Tavrino::SoundManager;
using TestSupport::HeadlessGame;

namespace {

// Plays clips through the sound manager of a booted game and reads back which clip each channel
// holds, whether it plays and whether it is muted. The audio system is opened before the game
// boots. Effects share three channels, while the spoken word and the music have one each. The
// effects switch covers the word and the three effect channels, and the music switch covers the
// music alone. The restart test at the end uses two games to show that both switches survive
// through the saved settings.
class Sound : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Services::Get().audio = Engine::AudioSystem::Open();
        ASSERT_TRUE(game.RunUntilMenu());
        sm = game.gm().GetSoundManager();
        ASSERT_NE(sm, nullptr);
        ASSERT_EQ(sm->EffectAudios.size(), 11u) << "clips in EffectSound order";
    }
    HeadlessGame game;
    SoundManager* sm = nullptr;
};

TEST_F(Sound, EffectsCutOnTheirChannelAndOverlapAcross) {
    // Without an open audio device the playing checks below would say nothing about the manager.
    ASSERT_TRUE(Engine::Services::Get().audio->IsOpen());
    sm->PlayEffectSound(Defines::EffectSound::Result, Defines::EffectAudioType::First);
    sm->PlayEffectSound(Defines::EffectSound::Success, Defines::EffectAudioType::Third);
    sm->PlayEffectSound(Defines::EffectSound::Icecream, Defines::EffectAudioType::Second);
    // Three effects on three different channels sound together; none of them cuts another.
    EXPECT_TRUE(sm->Effect_AudioSrc1->IsPlaying());
    EXPECT_TRUE(sm->Effect_AudioSrc2->IsPlaying());
    EXPECT_TRUE(sm->Effect_AudioSrc3->IsPlaying());
    sm->PlayEffectSound(Defines::EffectSound::Bounce, Defines::EffectAudioType::First);
    // The new effect takes over the first channel, replacing Result, while the third keeps its own
    // clip and goes on playing. Clips are looked up by the effect's position in the list: Bounce
    // is 0 and Success is 7.
    EXPECT_EQ(sm->Effect_AudioSrc1->Clip(), sm->EffectAudios[0]);
    EXPECT_EQ(sm->Effect_AudioSrc3->Clip(), sm->EffectAudios[7]);
    EXPECT_TRUE(sm->Effect_AudioSrc3->IsPlaying());
    // Any other channel value plays on the third.
    sm->PlayEffectSound(sm->EffectAudios[3], Defines::EffectAudioType(7));
    EXPECT_EQ(sm->Effect_AudioSrc3->Clip(), sm->EffectAudios[3]);
}

TEST_F(Sound, TheWordIsNotRestartedWhileItIsBeingSaid) {
    // Starting a run puts the answer's word on the word channel, without a click on the speaker.
    game.StartRun(0, 0);
    game.Frames(2);
    const auto word = game.gm().AnswerData().Audio;
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(sm->Question_AudioSrc->Clip(), word);
    // Something else on the word channel: the speaker leaves it alone while it plays.
    sm->Question_AudioSrc->SetClip(sm->EffectAudios[10]);
    sm->Question_AudioSrc->Play();
    auto* speaker = game.gm().Main_UI()->PlaySoundBtn->GetComponent<Tavrino::SoundPlayButton>();
    ASSERT_NE(speaker, nullptr);
    // The other clip serves as a marker: had either click restarted the word, the channel would
    // hold the word's clip instead.
    speaker->ButtonClick();
    speaker->ButtonClick();
    EXPECT_EQ(sm->Question_AudioSrc->Clip(), sm->EffectAudios[10]);
    // Once the channel is silent, the speaker loads the word again and plays it.
    sm->Question_AudioSrc->Stop();
    speaker->ButtonClick();
    EXPECT_EQ(sm->Question_AudioSrc->Clip(), word);
    EXPECT_TRUE(sm->Question_AudioSrc->IsPlaying());
}

TEST_F(Sound, EffectSwitchSilencesTheWordToo) {
    auto* option = game.gm().Main_UI()->PopUpWnd->OptionWndTr;
    // Default flips the current state, so the first call mutes and the second, further down,
    // unmutes.
    sm->SetEffectSoundButton(Defines::VolumeType::Default);
    for (auto* s : {sm->Question_AudioSrc, sm->Effect_AudioSrc1, sm->Effect_AudioSrc2, sm->Effect_AudioSrc3})
        EXPECT_TRUE(s->Mute());
    // The music channel belongs to the other switch and must stay audible.
    EXPECT_FALSE(sm->BGM_AudioSrc->Mute());
    EXPECT_TRUE(game.gm().SyncPlayerData()->effectSoundOff);
    EXPECT_TRUE(option->Find("EffectOff")->activeSelf());
    sm->SetEffectSoundButton(Defines::VolumeType::Default);
    EXPECT_FALSE(sm->Question_AudioSrc->Mute());
    EXPECT_FALSE(game.gm().SyncPlayerData()->effectSoundOff);
    EXPECT_FALSE(option->Find("EffectOff")->activeSelf());
    // Off and On set a state rather than flip it, so calling either one twice gives the same
    // result as calling it once.
    for (int i = 0; i < 2; ++i) {
        sm->SetEffectSoundButton(Defines::VolumeType::Off);
        EXPECT_TRUE(sm->Effect_AudioSrc2->Mute());
    }
    for (int i = 0; i < 2; ++i) {
        sm->SetEffectSoundButton(Defines::VolumeType::On);
        EXPECT_FALSE(sm->Effect_AudioSrc2->Mute());
    }
}

TEST_F(Sound, MusicSwitchTouchesOnlyTheMusic) {
    auto* option = game.gm().Main_UI()->PopUpWnd->OptionWndTr;
    EXPECT_TRUE(sm->BGM_AudioSrc->IsPlaying()) << "the music starts with the template";
    sm->SetBGMSoundButton(Defines::VolumeType::Default);
    EXPECT_TRUE(sm->BGM_AudioSrc->Mute());
    EXPECT_FALSE(sm->Effect_AudioSrc1->Mute());
    // The switch changes three things together: the channel's mute, the stored flag and the mark
    // in the option window.
    EXPECT_TRUE(game.gm().SyncPlayerData()->BGMSoundOff);
    EXPECT_TRUE(option->Find("MusicOff")->activeSelf());
    sm->SetBGMSoundButton(Defines::VolumeType::On);
    EXPECT_FALSE(sm->BGM_AudioSrc->Mute());
    EXPECT_FALSE(option->Find("MusicOff")->activeSelf());
    // A null clip must leave the current music playing rather than stop it.
    sm->PlayBGMSound(nullptr);  // ignored
    EXPECT_TRUE(sm->BGM_AudioSrc->IsPlaying());
}

TEST_F(Sound, SpeakerOpensTheOptionWindowWhenEffectsAreOff) {
    sm->SetEffectSoundButton(Defines::VolumeType::Off);
    game.gm().Main_UI()->PlaySoundBtn->SetActive(true);
    auto* speaker = game.gm().Main_UI()->PlaySoundBtn->GetComponent<Tavrino::SoundPlayButton>();
    speaker->ButtonClick();
    EXPECT_TRUE(game.gm().IsPopUp());
    EXPECT_TRUE(game.gm().Main_UI()->PopUpWnd->OptionWndTr->activeSelf());
    // The click is spent on opening the window, so the word is not started on a muted channel.
    EXPECT_FALSE(sm->Question_AudioSrc->IsPlaying());
}

}  // namespace

namespace {

TEST(SoundRestart, SwitchesSavedOffStartMuted) {
    TestSupport::HeadlessGame first;
    ASSERT_TRUE(first.RunUntilMenu());
    // Off is used rather than Default, so the result does not depend on the state the game starts
    // in.
    first.gm().GetSoundManager()->SetEffectSoundButton(Defines::VolumeType::Off);
    first.gm().GetSoundManager()->SetBGMSoundButton(Defines::VolumeType::Off);
    first.gm().GameQuit();  // writes the settings record

    TestSupport::HeadlessOptions o;
    // The second game starts from the first one's saved files, so nothing but the record carries
    // the switches over.
    o.savesFrom = first.DataFolder();
    TestSupport::HeadlessGame second(o);
    ASSERT_TRUE(second.RunUntilMenu());
    SoundManager* sm = second.gm().GetSoundManager();
    for (auto* s :
         {sm->Question_AudioSrc, sm->Effect_AudioSrc1, sm->Effect_AudioSrc2, sm->Effect_AudioSrc3, sm->BGM_AudioSrc})
        EXPECT_TRUE(s->Mute());
    // The marks must match the restored mutes from the start, before either switch is touched.
    auto* option = second.gm().Main_UI()->PopUpWnd->OptionWndTr;
    EXPECT_TRUE(option->Find("EffectOff")->activeSelf());
    EXPECT_TRUE(option->Find("MusicOff")->activeSelf());
}

}  // namespace
