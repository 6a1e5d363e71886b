// Word choice and board set-up: which word a level asks, which words stand
// beside it, where the boards go and how they move.
#include <algorithm>

#include "core/GameManager.h"
#include "field/Board.h"
#include "platform/Device.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/files/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "saves/WordRecord.h"

namespace Tavrino {
using ReadOnlys::Defines;
using ReadOnlys::ToInt;

namespace {

// A board's local position; SettingBoards adds a z of 0.
struct Slot {
    float x, y;
};
// Slot positions by board count; slots 3 to 5 are the second row.
const Slot kSlots1[] = {{0, 1.05f}};
const Slot kSlots2[] = {{-1.25f, 1.05f}, {1.25f, 1.05f}};
const Slot kSlots3[] = {{-3, 1.05f}, {0, 1.05f}, {3, 1.05f}};
// The second row starts further right than the first, with its slots 3 units apart as well.
const Slot kSlots6[] = {{-3, 1.05f}, {0, 1.05f}, {3, 1.05f}, {4.5f, -0.8f}, {7.5f, -0.8f}, {10.5f, -0.8f}};

// Counts without a layout, such as 4 or 5, give nullptr; SettingBoards then leaves the boards'
// positions, rotations and BoardIndex as they are.
const Slot* SlotsFor(int _count) {
    switch (_count) {
        case 1:
            return kSlots1;
        case 2:
            return kSlots2;
        case 3:
            return kSlots3;
        case 6:
            return kSlots6;
        default:
            return nullptr;
    }
}

// The fallback covers an absent column, a negative level and a level past the column's end: with
// ten entries, levels 0 to 9 read the table and level 10 gets the fallback.
template <typename T>
T TableValue(const std::optional<std::vector<T>>& _column, int _level, T _fallback) {
    if (!_column || _level < 0 || _level >= int(_column->size())) return _fallback;
    return (*_column)[size_t(_level)];
}

}  // namespace

// An unknown mode or a level outside the table still gives one board, so a level can be set up.
int GameManager::LevelBoardCount() const {
    const int m = syncPlayerData->current_Mode;
    if (m < 0 || m >= int(modeDatas.size())) return 1;
    return TableValue(modeDatas[size_t(m)].BoardCount, currentModeLevel, 1);
}

int GameManager::LevelMoveType() const {
    const int m = syncPlayerData->current_Mode;
    if (m < 0 || m >= int(modeDatas.size())) return 0;
    return TableValue(modeDatas[size_t(m)].MoveType, currentModeLevel, 0);
}

float GameManager::LevelVelocity() const {
    const int m = syncPlayerData->current_Mode;
    if (m < 0 || m >= int(modeDatas.size())) return 0.0f;
    return TableValue(modeDatas[size_t(m)].Velocity, currentModeLevel, 0.0f);
}

// Rebuilds the priority groups from the current topic; group 0 is asked first. One group exists
// even when the topic index is out of range. Pictures and recordings are matched to words by
// index, so the topic's resources must be loaded before this runs; a shorter list leaves the later
// words without that item.
void GameManager::InitDataPriority() {
    wordData_Prioritys.clear();
    wordData_Prioritys.emplace_back();
    const int t = syncPlayerData->current_Topic;
    if (t < 0 || t >= int(topic.size())) return;
    const TopicData& td = topic[size_t(t)];
    auto& group0 = wordData_Prioritys[0];
    for (size_t i = 0; i < td.Words.size(); ++i) {
        WordData w;
        w.Word = td.Words[i];
        if (td.Sentence && i < td.Sentence->size()) w.Sentence = (*td.Sentence)[i];
        if (td.Quiz && i < td.Quiz->size()) w.Quiz = (*td.Quiz)[i];
        if (i < td.QuizKorean.size()) w.QuizKorean = td.QuizKorean[i];
        if (i < sprites.size()) w.Sprite = sprites[i];
        if (i < audios.size()) w.Audio = audios[i];
        if (i < quizAudios.size()) w.QuizAudio = quizAudios[i];
        if (i < sentenceAudios.size()) w.SentenceAudio = sentenceAudios[i];
        group0.push_back(std::move(w));
    }
    // Practising missed words: the most missed lead the run, the rest wait one group down.
    if (!PractiseMissedWords()) return;
    const auto missed = wordRecord->MostMissed(td, MISSED_WORDS_FIRST);
    if (missed.empty()) return;
    std::vector<WordData> first, rest;
    for (WordData& w : group0)
        (std::find(missed.begin(), missed.end(), w.Word) != missed.end() ? first : rest).push_back(std::move(w));
    // This assignment replaces the vector that group0 refers to, so group0 must not be used after
    // it.
    wordData_Prioritys = {std::move(first), std::move(rest)};
}

// Draws the answer and the words beside it for one level. The candidates are listed in group
// order, and the first count of them are the ones the answer may come from; every removal below
// has to keep count in step with the list. A _num of 0 means the level's own board count.
void GameManager::SetRandomChoicesInPriority(int _num) {
    if (_num == 0) _num = LevelBoardCount();
    Engine::Random::InitState(uint32_t(Engine::Services::Get().device->TickCount()));
    // With a full set of boards the answer stays in the first row, slots 0 to 2, because
    // SettingBoards puts the changing board in slots 3 to 5.
    AnswerIndex = _num == Defines::MAX_BOARD ? Engine::Random::Range(0, 3) : Engine::Random::Range(0, _num);

    if (wordData_Prioritys.empty()) wordData_Prioritys.emplace_back();
    size_t g = 0;
    while (g + 1 < wordData_Prioritys.size() && wordData_Prioritys[g].empty()) ++g;

    // Every word of the topic, group by group, the top words first; each remembers its group.
    struct Candidate {
        WordData word;
        size_t group;
    };
    std::vector<Candidate> candidates;
    for (size_t k = g; k < wordData_Prioritys.size(); ++k)
        for (const WordData& w : wordData_Prioritys[k]) candidates.push_back({w, k});
    // From here on, candidates[0] to candidates[count - 1] are the top words still available.
    int count = int(wordData_Prioritys[g].size());

    // No word of the previous level comes back.
    for (const WordData& prev : qestionDatas) {
        auto it =
            std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.word == prev; });
        if (it == candidates.end()) continue;
        // Only a removal from the front part shortens it; this must be tested before erase, which
        // invalidates the iterator.
        if (it - candidates.begin() < count) --count;
        candidates.erase(it);
    }

    // Every top word was on the previous level: the answer comes from the
    // highest group that still has a word, and moves down from that group,
    // so each word stays in exactly one group.
    size_t answerGroup = g;
    // Example: group 0 holds only "pear", which was on the previous level, and group 1 holds two
    // other words. Removing "pear" takes count to 0, so answerGroup becomes 1 and count becomes 2.
    if (count <= 0 && !candidates.empty()) {
        answerGroup = candidates.front().group;
        count = int(std::count_if(candidates.begin(), candidates.end(),
                                  [&](const Candidate& c) { return c.group == answerGroup; }));
    }

    // A full set takes one word fewer than it has boards, since the changing board gets its
    // picture from changeData in SettingBoards.
    const int n = _num == Defines::MAX_BOARD ? 5 : _num;
    qestionDatas.assign(size_t(std::max(n, 0)), WordData{});
    for (int j = 0; j < n && !candidates.empty(); ++j) {
        int k;
        if (j == AnswerIndex) {
            k = Engine::Random::Range(0, count);
            answerData = candidates[size_t(k)].word;
            // The answer leaves its group here and joins the next one down after the loop, so
            // words not yet asked stay ahead of it.
            auto& grp = wordData_Prioritys[answerGroup];
            auto it = std::find(grp.begin(), grp.end(), answerData);
            if (it != grp.end()) grp.erase(it);
        } else {
            // A single top word left stays for the answer.
            k = count == 1 ? Engine::Random::Range(1, int(candidates.size()))
                           : Engine::Random::Range(0, int(candidates.size()));
        }
        // With a single candidate left, a draw that starts at 1 would point past the end; this
        // brings it back to 0.
        k = std::min(k, int(candidates.size()) - 1);
        qestionDatas[size_t(j)] = candidates[size_t(k)].word;
        candidates.erase(candidates.begin() + k);
        if (k < count) --count;
    }

    while (wordData_Prioritys.size() <= answerGroup + 1) wordData_Prioritys.emplace_back();
    // The group below may not exist yet, hence the loop before this line. When the upper groups
    // run empty, the words gathered below become the top ones again.
    wordData_Prioritys[answerGroup + 1].push_back(answerData);
}

// The first quiz level is 4 to 9 and the second comes at least five levels later: a first of 9
// makes 14 the earliest second. Other modes keep their old values.
void GameManager::ChoiceQuizLevel() {
    if (syncPlayerData->current_Mode != ToInt(Defines::ModeType::Challenge)) return;
    QuizLevel1 = Engine::Random::Range(4, 10);
    QuizLevel2 = Engine::Random::Range(QuizLevel1 + 5, Defines::MODE_MAX_LEVEL);
}

// The mode is stored first because ChoiceQuizLevel reads it. Clearing qestionDatas keeps the last
// run's words from being held back in the new run's first level.
void GameManager::ChoiceMode(int _modeType) {
    syncPlayerData->current_Mode = _modeType;
    InitDataPriority();
    if (_modeType == ToInt(Defines::ModeType::Challenge)) ChoiceQuizLevel();
    qestionDatas.clear();
    UpdateRobyText();
}

// True once all four of the topic's folders are on hand. An index outside the topic list also
// gives true, as there is nothing to wait for.
bool GameManager::TopicMediaOnHand(int _topic) {
    if (_topic < 0 || _topic >= int(topic.size())) return true;
    auto& res = *Engine::Services::Get().resources;
    const std::string& name = topic[size_t(_topic)].Name;
    // Both asked for, whatever the first answers.
    const bool pictures = res.FolderOnHand(Defines::TOPIC_IMAGE_PATH + name);
    const bool recordings = res.FolderOnHand(Defines::TOPIC_SOUND_PATH + name);
    const bool riddles = res.FolderOnHand(Defines::TOPIC_RIDDLE_SOUND_PATH + name);
    const bool sentences = res.FolderOnHand(Defines::TOPIC_SENTENCE_SOUND_PATH + name);
    // The next topic is the likely next choice: it comes ahead.
    if (_topic + 1 < int(topic.size())) {
        const std::string& next = topic[size_t(_topic) + 1].Name;
        for (const char* folder : {Defines::TOPIC_IMAGE_PATH, Defines::TOPIC_SOUND_PATH,
                                   Defines::TOPIC_RIDDLE_SOUND_PATH, Defines::TOPIC_SENTENCE_SOUND_PATH})
            res.FolderOnHand(folder + next);
    }
    // The four answers were stored beforehand because && would stop at the first false and leave
    // the later folders unasked. The next topic's answers do not count here.
    return pictures && recordings && riddles && sentences;
}

bool GameManager::LevelMediaOnHand() {
    // Asked before the topic's media, so that the board pictures are requested even while the
    // topic's are not on hand.
    const bool boards = Engine::Services::Get().resources->FolderOnHand("Image/Board");
    return TopicMediaOnHand(syncPlayerData->current_Topic) && boards;
}

// The media are asked for even when the topic stays the same. For a new topic, the resources must
// be loaded before InitDataPriority copies them into the word data.
void GameManager::ChoiceTopic(int _toiceLevel) {
    TopicMediaOnHand(_toiceLevel);
    if (_toiceLevel == syncPlayerData->current_Topic) return;
    syncPlayerData->current_Topic = _toiceLevel;
    LoadTopicResouces(_toiceLevel);
    InitDataPriority();
    UpdateRobyText();
}

// Builds the pool of boards once for reuse: they start inactive, and SettingBoards takes them from
// the front while InitActiveBoards returns them to the back.
void GameManager::CreateBoard() {
    notActiveBoards.clear();
    auto& world = Engine::World::Current();
    for (int i = 0; i < Defines::MAX_BOARD; ++i) {
        Engine::Node* n = world.Instantiate(Defines::OBJECT_BOARD_PATH);
        n->DontDestroyOnLoad();
        n->name = std::string(Defines::TEXT_BOARD) + std::to_string(i);
        n->SetActive(false);
        if (Board* b = n->GetComponent<Board>()) notActiveBoards.push_back(b);
    }
}

// Stops the movements before resetting the boards, so that no sequence goes on moving a board that
// is back in the pool.
void GameManager::InitActiveBoards() {
    // Movements end by themselves at a level's end; a run left mid-level must not keep them.
    for (const auto& h : boardMoves) StopSequence(h);
    boardMoves.clear();
    for (Board* b : activeBoards) {
        b->Init();
        notActiveBoards.push_back(b);
    }
    activeBoards.clear();
}

// Lays out one level from the words that SetRandomChoicesInPriority drew, so that must run first.
// Outside quiz mode _count is replaced by the level's own board count.
void GameManager::SettingBoards(int _count) {
    InitActiveBoards();
    if (!isQuizMode) _count = LevelBoardCount();
    for (int i = 0; i < _count && !notActiveBoards.empty(); ++i) {
        Board* b = notActiveBoards.front();
        notActiveBoards.pop_front();
        b->node().SetActive(true);
        activeBoards.push_back(b);
    }
    // The number really taken from the pool, which may be less than _count if the pool ran out.
    const int count = int(activeBoards.size());
    if (const Slot* slots = SlotsFor(count)) {
        for (int s = 0; s < count; ++s) {
            activeBoards[size_t(s)]->node().localPosition = {slots[s].x, slots[s].y, 0};
            activeBoards[size_t(s)]->node().localRotation = 0;
            activeBoards[size_t(s)]->BoardIndex = s;
            activeBoards[size_t(s)]->SetBehindFirstRow(s > Defines::BOARD_SECOND_LINE_CRITERIA);
        }
    }

    // Without a full set both indices are equal, which means that there is no changing board.
    AdditoryAnswerIndex = count == Defines::MAX_BOARD ? Engine::Random::Range(3, 6) : AnswerIndex;
    // Kept apart because the loop below resets AdditoryAnswerIndex to 0 when it reaches that slot.
    const int changingSlot = AdditoryAnswerIndex;
    changeData.clear();

    // i is the index into qestionDatas and skips the changing slot. With the answer in slot 1 and
    // the changing board in slot 4, slots 0, 2 and 3 take words 0, 2 and 3, slot 4 takes none, and
    // slot 5 takes word 4.
    int i = 0;
    for (int s = 0; s < count; ++s) {
        Board* b = activeBoards[size_t(s)];
        if (s == AnswerIndex) {
            // Its word is set below.
        } else if (s == AdditoryAnswerIndex) {
            i -= 1;
            AdditoryAnswerIndex = 0;
        } else if (i >= 0 && i < int(qestionDatas.size())) {
            const WordData& w = qestionDatas[size_t(i)];
            b->Word = w.Word;
            b->SetSprite(w.Sprite);
            // The first row's wrong words are collected as a fallback for the changing board, used
            // when the topic has no spare words.
            if (count == Defines::MAX_BOARD && s < 3) {
                WordData c;
                c.Word = w.Word;
                c.Sprite = w.Sprite;
                changeData.push_back(std::move(c));
            }
        }
        i += 1;
    }

    if (AnswerIndex >= 0 && AnswerIndex < count) {
        Board* b = activeBoards[size_t(AnswerIndex)];
        b->Word = answerData.Word;
        b->SetSprite(answerData.Sprite);
    }
    WordData a;
    a.Word = answerData.Word;
    a.Sprite = answerData.Sprite;
    // With the answer added the list is never empty, so the random draw below has at least one
    // entry to pick.
    changeData.push_back(std::move(a));

    // The changing board shows only pictures that no other board shows: up to
    // three words of the topic left off this level (a second pear beside the
    // pear would leave the child two right boards, or a wrong one that looks right).
    if (count == Defines::MAX_BOARD) {
        std::vector<WordData> spare = SpareWords();
        if (!spare.empty()) changeData = std::move(spare);
    }
    const int r = Engine::Random::Range(0, int(changeData.size()));
    // The next change continues with the entry after the one shown now.
    chanageCount = r + 1;
    if (changingSlot != AnswerIndex && changingSlot >= 0 && changingSlot < count) {
        Board* b = activeBoards[size_t(changingSlot)];
        b->Word = changeData[size_t(r)].Word;
        b->SetSprite(changeData[size_t(r)].Sprite);
        b->Changed = true;
    }

    for (Board* b : activeBoards)
        for (auto* s : b->FadeSprites()) SetAlpha(*s, 1.0f);
    if (!isQuizMode) StartBoardAction();
}

// Words are left out by their text, so a word that stands twice in the topic is excluded both
// times. Words without a loaded picture are passed over, and the result may hold fewer than three,
// or none.
std::vector<WordData> GameManager::SpareWords() const {
    std::vector<WordData> spare;
    const int t = syncPlayerData->current_Topic;
    if (t < 0 || t >= int(topic.size())) return spare;
    const TopicData& td = topic[size_t(t)];
    for (size_t i = 0; i < td.Words.size() && i < sprites.size(); ++i) {
        const std::string& w = td.Words[i];
        const bool shown = w == answerData.Word || std::any_of(qestionDatas.begin(), qestionDatas.end(),
                                                               [&](const WordData& q) { return q.Word == w; });
        if (shown) continue;
        WordData c;
        c.Word = w;
        c.Sprite = sprites[i];
        spare.push_back(std::move(c));
    }
    // Three of them, drawn at random, in the order drawn.
    std::vector<WordData> out;
    while (!spare.empty() && out.size() < 3) {
        const int k = Engine::Random::Range(0, int(spare.size()));
        out.push_back(std::move(spare[size_t(k)]));
        // Removing the drawn entry keeps it from being drawn again and drops the moved-from
        // element.
        spare.erase(spare.begin() + k);
    }
    return out;
}

// Starts one sequence per board and keeps the handles in boardMoves, so that InitActiveBoards can
// stop them. Sideways moves use the reversing kind for one or two boards. Circling ignores the
// level's velocity, and any other move type sends the first row right and the second left.
void GameManager::StartBoardAction() {
    const int t = LevelMoveType();
    const float v = LevelVelocity();
    const int left = ToInt(Defines::MoveType::Left), right = ToInt(Defines::MoveType::Right);
    for (Board* b : activeBoards) {
        if (t == left || t == right) {
            if (activeBoards.size() > 2) boardMoves.push_back(StartSequence(b->MoveHorizontal(v, t)));
            else
                boardMoves.push_back(StartSequence(b->MoveReverseHorizontal(v, t)));
        } else if (t == ToInt(Defines::MoveType::Clockwise) || t == ToInt(Defines::MoveType::ErClockwise)) {
            boardMoves.push_back(StartSequence(b->MoveRotateAround(50.0f, t)));
        } else if (t == ToInt(Defines::MoveType::UpDown)) {
            boardMoves.push_back(StartSequence(b->MoveVertical(v)));
        } else {
            boardMoves.push_back(StartSequence(
                b->MoveHorizontal(v, b->BoardIndex <= Defines::BOARD_SECOND_LINE_CRITERIA ? right : left)));
        }
    }
}

// Cycles through at most three entries: with a list of 3 and chanageCount at 2 it returns 2, then
// 0, then 1. An empty list still yields 0, so the index is valid only if the list has an entry.
int GameManager::NextChangeIndex(int _listSize) {
    if (chanageCount >= std::min(3, _listSize)) chanageCount = 0;
    return chanageCount++;
}

}  // namespace Tavrino
