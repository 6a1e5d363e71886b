// The controller's side of the word record: what a run notes, when it is
// written, and the setting that asks the missed words first.
#include <cstdio>

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "progress/PlayerManager.h"
#include "progress/WordRecord.h"

namespace Tavrino {

namespace {

// Null when the stored topic index lies outside the list; the callers then note nothing.
const TopicData* CurrentTopic(const GameManager& _g) {
    const int t = _g.SyncPlayerData()->current_Topic;
    if (t < 0 || t >= int(_g.Topics().size())) return nullptr;
    return &_g.Topics()[size_t(t)];
}

}  // namespace

void GameManager::LoadWordRecord() {
    if (!playerManager) return;
    wordRecord->Load(playerManager->pathForDocumentsFile(WordRecord::FILE_NAME));
    if (!wordRecord->Problem().empty())
        std::fprintf(stderr, "wordshoot: the word record starts empty: %s\n", wordRecord->Problem().c_str());
}

// The setting counts as off when there is no prefs service or the key was not stored.
bool GameManager::PractiseMissedWords() const {
    const auto* prefs = Engine::Services::Get().prefs;
    return prefs && prefs->GetInt(PRACTISE_MISSED_WORDS_KEY, 0) == 1;
}

void GameManager::SetPractiseMissedWords(bool _on) {
    auto* prefs = Engine::Services::Get().prefs;
    if (!prefs) return;
    prefs->SetInt(PRACTISE_MISSED_WORDS_KEY, _on ? 1 : 0);
    prefs->Save();
}

// Sets the two level flags that the basket methods read, so it has to run before the level's first
// throw and after answerData holds the new word.
void GameManager::NoteLevelAsked() {
    // The tutorial's levels teach the game, not the words.
    levelNoted = TutorialOver(*this) && !isTutorialGame;
    levelThrown = false;
    const TopicData* t = CurrentTopic(*this);
    if (!levelNoted || !t) return;
    const std::string today = WordRecord::Today();
    // The run is counted along with its first noted level, so a run with tutorial levels alone
    // adds nothing.
    if (!runNoted) wordRecord->NoteRun(today);
    runNoted = true;
    wordRecord->NoteAsked(t->Name, answerData.Word, today);
}

// Counts while levelThrown is still false, so the throw may be marked as made only after this
// call.
void GameManager::NoteRightBasket() {
    const TopicData* t = CurrentTopic(*this);
    if (levelNoted && !levelThrown && t) wordRecord->NoteFirstRight(t->Name, answerData.Word);
}

// Unlike the right basket, this counts on later throws of the level too.
void GameManager::NoteWrongBasket(const std::string& _chosen) {
    const TopicData* t = CurrentTopic(*this);
    if (levelNoted && t) wordRecord->NoteWrong(t->Name, answerData.Word, _chosen);
}

bool GameManager::SaveWordRecord() {
    // Closes the level even if the write fails, so a late basket cannot add to the record until
    // another level is noted.
    levelNoted = false;
    return wordRecord->Flush();
}

}  // namespace Tavrino
