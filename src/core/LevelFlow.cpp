// Level flow: starting a level, waiting for its outcome, the end of every
// throw, hearts, wrong answers, run ice cream, and the prompt and level line.
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/HudCalls.h"
#include "core/SentenceGaps.h"
#include "core/TutorialState.h"
#include "field/Board.h"
#include "field/FieldCalls.h"
#include "platform/Time.h"
#include "platform/render/SpriteRenderer.h"

namespace Tavrino {
using ReadOnlys::Defines;
using ReadOnlys::ToInt;
using Step = Defines::Tutorial;

namespace {

bool IsHard(const GameManager& _g) { return _g.SyncPlayerData()->current_Mode == ToInt(Defines::ModeType::Hard); }

}  // namespace

void GameManager::GameStart() {
    // In the browser a topic's pictures and recordings, and the boards' own,
    // may still be on their way: the level starts once they are here.
    if (!LevelMediaOnHand()) {
        StartSequence(WaitForTopicMedia());
        return;
    }
    isLevelEnd = isSuccess = isWrong = isFail = isDropEnd = false;
    isPlayGame = true;
    isPlayControl = true;
    if (currentModeLevel == 0) {
        hp = Defines::MAX_HP;
        StartSequence(StartFlyingGift());
    }

    const bool tutorialOver = TutorialOver(*this);
    const Step progress = TutorialProgress(*this);
    const bool challenge = syncPlayerData->current_Mode == ToInt(Defines::ModeType::Challenge);
    if (!isQuizMode && challenge && (currentModeLevel == QuizLevel1 || currentModeLevel == QuizLevel2)) {
        isQuizMode = true;
        SetLevelText(Defines::QUIZ_MODE_LEVEL);
        SetRandomChoicesInPriority(Defines::QUIZ_BOARD);
        SettingBoards(Defines::QUIZ_BOARD);
        NoteLevelAsked();
    } else if (tutorialOver || progress == Step::Play || progress > Step::Burrning) {
        isQuizMode = false;
        SetLevelText(currentModeLevel);
        SetRandomChoicesInPriority(0);
        SettingBoards(0);
        NoteLevelAsked();
    }

    if (isQuizMode) {
        HudQuestion(*this, std::string(Defines::TEXT_QUIZ_TIME) + answerData.Quiz, "");
        // In Korean the riddle's Korean waits behind a hint button; the English stays the question.
        HudQuizHint(*this, IsKorean() ? answerData.QuizKorean : std::string());
        PlayWord(*this);  // the riddle, read aloud for a child who cannot read yet
    } else {
        HudQuestion(*this, IsHard(*this) ? answerData.Sentence : answerData.Word, "");
        HudQuizHint(*this, "");
        if (tutorialOver || progress < Step::Control || progress > Step::Burrning) PlayWord(*this);
    }

    if (isQuizMode) StartSequence(QuizModePlayRoutine());
    else if (tutorialOver || progress > Step::Control)
        StartSequence(GameRoutine());
    else
        StartSequence(TutorialPlayRoutine());
}

Engine::Sequence GameManager::WaitForTopicMedia() {
    while (!LevelMediaOnHand()) co_await Engine::WaitForSeconds(0.1);
    GameStart();
}

Engine::Sequence GameManager::GameRoutine() {
    // Won or lost only in a frame: a still screen (the pause window) need not look.
    if (!isSuccess && hp > 0) co_await Engine::WaitUntilGameState([this] { return isSuccess || hp <= 0; });
    bool failed = false;
    isPlayControl = false;
    const Step progress = TutorialProgress(*this);
    if (TutorialOver(*this) || progress > Step::Burrning || (progress == Step::Burrning && !isNotCleanShout))
        currentModeLevel += 1;
    else
        failed = true;

    if (currentModeLevel < Defines::MODE_MAX_LEVEL && hp > 0) {
        StartSequence(WaitBallDropEnd(failed));
    } else if (hp > 0) {
        StartSequence(GameClear(false));
    } else if (isBackMenu) {
        isBackMenu = false;
        InitGame();
    } else {
        StartSequence(GameClear(true));
    }
}

Engine::Sequence GameManager::QuizModePlayRoutine() {
    while (!isSuccess && !isWrong && !isFail) {
        if (LeaveRunIfAsked()) co_return;
        co_await Engine::NextFrame{};
    }
    // The first throw decides a quiz: none more while its boards fade.
    isPlayControl = false;
    StartSequence(WaitBallDropEnd(false));
}

// The flag is cleared before InitGame so that one request is acted on once. A sequence that gets
// true must end at once, as the run is over.
bool GameManager::LeaveRunIfAsked() {
    if (!isBackMenu) return false;
    isBackMenu = false;
    InitGame();
    return true;
}

Engine::Sequence GameManager::WaitBallDropEnd(bool _failed) {
    for (;;) {
        if (LeaveRunIfAsked()) co_return;
        if (isDropEnd) break;
        co_await Engine::NextFrame{};
    }
    if (!TutorialOver(*this)) {
        if (!_failed && TutorialProgress(*this) <= Step::GetIceCream) AdvanceTutorial(*this);
        if (TutorialProgress(*this) < Step::GetIceCream) {
            GameStart();
            co_return;
        }
    }
    StartSequence(WaitBoradFadeAction(IsHard(*this) ? 1.5f : 0.8f));
}

Engine::Sequence GameManager::WaitBoradFadeAction(float _maxTime) {
    std::vector<Engine::SpriteRenderer*> sprites;
    for (Board* b : activeBoards)
        for (auto* s : b->FadeSprites()) sprites.push_back(s);
    float t = 0;
    for (;;) {
        if (LeaveRunIfAsked()) co_return;
        if (t >= _maxTime) {
            GameStart();
            co_return;
        }
        const float alpha = 1.0f - t / _maxTime;
        t += Engine::Time::deltaTime;
        for (auto* s : sprites) SetAlpha(*s, alpha);
        co_await Engine::NextFrame{};
    }
}

void GameManager::BallDropEnd() {
    // A throw that outlived its run (left from the quit question) counts for nothing.
    if (!isPlayGame) return;
    NoteLevelThrown();
    levelThrown = true;
    isColUnderBoard = false;
    if (isSuccess) {
        isDropEnd = true;
        return;
    }
    if (isQuizMode) isDropEnd = true;
    else
        Failed();
    if (isWrong) wrongCount += 1;
    else
        PlayEffect(*this, Defines::EffectSound::Fail, Defines::EffectAudioType::First);
    if (isPlayGame) SetMascotMood(*this, Defines::ANI_STR_PARAM_FAIL, true);
    isFail = true;
    isWrong = false;
    if (!TutorialOver(*this) && TutorialProgress(*this) != Step::Burrning) isBurningMode = false;
}

std::pair<std::string, std::string> GameManager::FillSentence(const std::string& _sentence, const std::string& _word) {
    // Walk the sentence: text is kept, each run of underscores is one gap.
    // A one-part word fills every gap; a word of several parts (split at
    // spaces and hyphens) gives gap k its part k. Gaps at the very start or
    // end are filled like any other.
    const auto parts = WordParts(_word);
    std::string front, shadow;
    size_t gap = 0;
    for (size_t i = 0; i < _sentence.size();) {
        if (_sentence[i] != '_') {
            front += _sentence[i];
            shadow += _sentence[i];
            ++i;
            continue;
        }
        while (i < _sentence.size() && _sentence[i] == '_') ++i;
        const std::string* fill = parts.size() == 1 ? &parts[0] : gap < parts.size() ? &parts[gap] : nullptr;
        if (fill) {
            front += "<color=yellow>" + *fill + "</color>";
            shadow += "<color=grey>" + *fill + "</color>";
        }
        ++gap;
    }
    return {front, shadow};
}

// Only the first right basket of a level counts; later calls return before anything is noted
// twice. Setting isSuccess ends the routine's wait, while the ball's landing is still reported
// separately.
void GameManager::SetGoalBoard(Board* _board) {
    if (isSuccess) return;
    NoteRightBasket();
    isSuccess = true;
    if (!isBurningMode) SetMascotMood(*this, Defines::ANI_STR_PARAM_SUCCESS, true);
    if (_board) _board->OnEffect();
    // The filled sentence stays up until GameStart sets the next prompt, after the fade.
    if (IsHard(*this)) {
        const auto filled = FillSentence(answerData.Sentence, answerData.Word);
        HudQuestion(*this, filled.first, filled.second);
    }
    isLevelEnd = true;
}

void GameManager::Failed() {
    if (isQuizMode) return;
    if (!TutorialOver(*this)) {
        const Step progress = TutorialProgress(*this);
        if (progress < Step::GetIceCream || hp < Defines::MAX_HP) return;
        if (progress == Step::HP && hp == Defines::MAX_HP) AdvanceTutorial(*this);
    }
    hp -= 1;
    HudHeartBoom(*this, hp);
    HudHeartSign(*this, Defines::IncreaseType::Minus);
}

void GameManager::GetHeart() {
    if (hp > 4) return;
    HudHeartBack(*this, hp);
    HudHeartSign(*this, Defines::IncreaseType::Plus);
    hp += 1;
}

// QUIZ_MODE_LEVEL is a marker, not a level number. Other levels count from 0 and are shown from 1,
// so level 0 reads as 1.
void GameManager::SetLevelText(int _level) {
    if (_level == Defines::QUIZ_MODE_LEVEL) {
        HudLevelLine(*this, Defines::TEXT_QUIZ, std::nullopt);
        return;
    }
    HudLevelLine(*this,
                 std::string(Defines::TEXT_LEVEL) + std::to_string(_level + 1) + " / " +
                     std::to_string(Defines::MODE_MAX_LEVEL) + " )",
                 std::nullopt);
}

// A topic index outside the table gives an empty name, and any mode other than Practice or
// Challenge is shown as Hard. The shadow text leaves out the orange that the front text carries.
void GameManager::UpdateRobyText() {
    const int t = syncPlayerData->current_Topic;
    const std::string name = t >= 0 && t < int(topic.size()) ? topic[size_t(t)].Name : std::string();
    const int m = syncPlayerData->current_Mode;
    const std::string mode = m == ToInt(Defines::ModeType::Practice)    ? "<size=45>Practice Mode</size>"
                             : m == ToInt(Defines::ModeType::Challenge) ? "<size=45>Challenge Mode</size>"
                                                                        : "<size=45>Hard Mode</size>";
    HudLevelLine(*this, name + "\n<color=orange>" + mode + "</color>", name + "\n" + mode);
    HudStartNeonsign(*this);
}

}  // namespace Tavrino
