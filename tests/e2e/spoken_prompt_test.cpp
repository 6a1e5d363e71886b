// What a level says aloud, for a child who cannot read its prompt yet: the
// word in Practice and Challenge, the riddle in a quiz level, the whole
// sentence in Hard mode; the speaker button says it again, and switching the
// effects off silences it as it silences the word.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/TopicMedia.h"
#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayButton.h"
#include "support/HeadlessGame.h"
#include "ui/MainUI.h"

namespace {

using Tavrino::Defines;
using Tavrino::GameManager;
using TestSupport::HeadlessGame;

constexpr int kChallenge = 1;
constexpr int kHard = 2;

struct SpokenCase {
    const char* name;
    int mode;
    bool quiz;
    // The clip the level must say, and the one it must not.
    Engine::AudioClipPtr (*said)(const Tavrino::WordData&);
    Engine::AudioClipPtr (*notSaid)(const Tavrino::WordData&);
};

class SpokenPrompt : public ::testing::TestWithParam<SpokenCase> {};

TEST_P(SpokenPrompt, TheLevelSaysItsPromptAndTheSpeakerSaysItAgain) {
    const SpokenCase c = GetParam();
    HeadlessGame game;
    Engine::Services::Get().audio = Engine::AudioSystem::Open();  // real channels (the dummy driver plays in time)
    ASSERT_TRUE(game.RunUntilMenu());
    game.StartRun(c.mode, 3, 0, [&](GameManager& _g) {
        if (c.quiz) _g.SetCurrentModeLevel(_g.GetQuizLevel1());
    });
    game.Frames(2);
    GameManager& g = game.gm();
    ASSERT_EQ(g.IsQuizMode(), c.quiz);
    Tavrino::SoundManager* sm = g.GetSoundManager();
    const Tavrino::WordData answer = g.AnswerData();
    const auto said = c.said(answer);
    ASSERT_NE(said, nullptr) << "every word has this recording";
    EXPECT_NE(said, c.notSaid(answer));
    EXPECT_EQ(sm->Question_AudioSrc->Clip(), said);
    EXPECT_TRUE(sm->Question_AudioSrc->IsPlaying());

    auto* speaker = g.Main_UI()->PlaySoundBtn->GetComponent<Tavrino::SoundPlayButton>();
    ASSERT_NE(speaker, nullptr);
    sm->Question_AudioSrc->Stop();
    speaker->ButtonClick();
    EXPECT_EQ(sm->Question_AudioSrc->Clip(), said);
    EXPECT_TRUE(sm->Question_AudioSrc->IsPlaying());

    // Effects off: the prompt's channel is silenced with them, and the speaker asks to switch sound on.
    sm->SetEffectSoundButton(Defines::VolumeType::Off);
    EXPECT_TRUE(sm->Question_AudioSrc->Mute());
    sm->Question_AudioSrc->Stop();
    speaker->ButtonClick();
    EXPECT_FALSE(sm->Question_AudioSrc->IsPlaying());
    EXPECT_TRUE(g.IsPopUp());
}

Engine::AudioClipPtr Word(const Tavrino::WordData& _w) { return _w.Audio; }
Engine::AudioClipPtr Riddle(const Tavrino::WordData& _w) { return _w.QuizAudio; }
Engine::AudioClipPtr Sentence(const Tavrino::WordData& _w) { return _w.SentenceAudio; }

INSTANTIATE_TEST_SUITE_P(Levels, SpokenPrompt,
                         ::testing::Values(SpokenCase{"ChallengeWord", kChallenge, false, Word, Riddle},
                                           SpokenCase{"QuizRiddle", kChallenge, true, Riddle, Word},
                                           SpokenCase{"HardSentence", kHard, false, Sentence, Word}),
                         [](const auto& _info) { return std::string(_info.param.name); });

// Each word's riddle and sentence recordings are the ones numbered for it.
TEST(SpokenPromptMedia, EveryWordHasItsRiddleAndSentenceRecording) {
    HeadlessGame game;
    ASSERT_TRUE(game.RunUntilMenu());
    auto& gm = game.gm();
    for (int t = 0; t < int(gm.Topics().size()); ++t) {
        gm.LoadTopicResouces(t);
        const auto& words = gm.Topics()[size_t(t)].Words;
        ASSERT_EQ(gm.QuizAudios().size(), words.size());
        ASSERT_EQ(gm.SentenceAudios().size(), words.size());
        for (size_t w = 0; w < words.size(); ++w) {
            ASSERT_TRUE(gm.QuizAudios()[w] && gm.SentenceAudios()[w]) << gm.Topics()[size_t(t)].Name << " " << w;
            EXPECT_EQ(Tavrino::TopicMedia::NumberOf(gm.QuizAudios()[w]->name), int(w));
            EXPECT_EQ(Tavrino::TopicMedia::NumberOf(gm.SentenceAudios()[w]->name), int(w));
            EXPECT_NE(gm.QuizAudios()[w]->file, gm.SentenceAudios()[w]->file);
        }
    }
}

}  // namespace
