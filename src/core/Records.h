#pragma once
// The records that carry the game's data and the two saved player records.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Assets.h"

namespace Engine {
class Node;
}

namespace Tavrino {

struct TopicData {
    int32_t Level = 0;
    int32_t Word_Count = 0;
    std::string Name;
    std::vector<std::string> Words;
    // Unset when the sentence or quiz table is missing; empty when it only has a header.
    std::optional<std::vector<std::string>> Sentence;
    std::optional<std::vector<std::string>> Quiz;
    // The Korean of each pair's first column: the topic's name and each word's meaning from the
    // sentence table (the one Korean word table), each riddle's Korean from the quiz table.
    std::string KoreanName;
    std::vector<std::string> Meanings;
    std::vector<std::string> QuizKorean;
};

struct WordData {
    std::string Word;
    std::string Sentence;
    std::string Quiz;
    std::string QuizKorean;  // the riddle in Korean, the quiz's hint
    Engine::SpritePtr Sprite;
    Engine::AudioClipPtr Audio;
    Engine::AudioClipPtr QuizAudio;      // the riddle read aloud
    Engine::AudioClipPtr SentenceAudio;  // the sentence read aloud with the word filled in

    // Texts by content, picture and clips by identity.
    bool operator==(const WordData& _other) const {
        return Word == _other.Word && Sentence == _other.Sentence && Quiz == _other.Quiz &&
               QuizKorean == _other.QuizKorean && Sprite == _other.Sprite && Audio == _other.Audio &&
               QuizAudio == _other.QuizAudio && SentenceAudio == _other.SentenceAudio;
    }
};

struct BallData {
    Engine::Node* UI_Object = nullptr;  // the skin's button, created on first need
    Engine::SpritePtr Image;
    int32_t Index = 0;
    int32_t Type = 0;
    bool Ani_Hit = false;
    bool isTakeBG = false;
};

// One level table. The arrays are absent when the table is missing.
struct ModeData {
    std::optional<std::vector<int32_t>> Level;
    std::optional<std::vector<int32_t>> BoardCount;
    std::optional<std::vector<int32_t>> MoveType;
    std::optional<std::vector<float>> Velocity;
};

// Shared object: one instance handed around by reference.
struct TutorialData {
    std::optional<std::vector<std::string>> Kor;
    std::optional<std::vector<std::optional<std::string>>> En;
};
using TutorialDataPtr = std::shared_ptr<TutorialData>;

struct TopicSuccess {
    std::array<int32_t, 3> Success{0, 0, 0};
};

// .NET DateTime as stored: 100 ns ticks since 0001-01-01 plus the kind
// (0 Unspecified, 1 Utc, 2 Local).
struct DateTime {
    int64_t Ticks = 0;
    int32_t Kind = 0;
    bool operator==(const DateTime& o) const { return Ticks == o.Ticks && Kind == o.Kind; }
};

// Settings and timers; one shared instance.
struct SyncPlayer {
    int32_t current_Mode = 0;
    int32_t current_Topic = 0;
    int32_t current_CustomBall = 0;
    bool effectSoundOff = false;
    bool BGMSoundOff = false;
    double getGift_RemaningTime = 0;
    double FB_Share_RemaningTime = 0;
    DateTime gameOff_DateTime;
    std::vector<TopicSuccess> list_TopicSuccess;
};
using SyncPlayerPtr = std::shared_ptr<SyncPlayer>;

// The wallet. A copy snapshots the flag and numbers and shares the lists and
// arrays with the record it was copied from.
struct AnsyncPlayer {
    bool playTutorial = false;
    int32_t IceCream = 0;
    int32_t Ruby = 0;
    std::shared_ptr<std::vector<int32_t>> collect_Topics = std::make_shared<std::vector<int32_t>>();
    std::shared_ptr<std::vector<int32_t>> collect_Stikers = std::make_shared<std::vector<int32_t>>();
    std::shared_ptr<std::array<int32_t, 3>> GetBallCount = std::make_shared<std::array<int32_t, 3>>();
    std::shared_ptr<std::array<int32_t, 3>> BallOverLapCount = std::make_shared<std::array<int32_t, 3>>();
};

}  // namespace Tavrino
