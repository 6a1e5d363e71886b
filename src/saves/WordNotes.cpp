// The controller's side of the word record: what a run notes, when it is
// written, and the setting that asks the missed words first.
#include <cstdio>

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "saves/PlayerManager.h"
#include "saves/WordRecord.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {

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
        std::fprintf(stderr, "wordshoot: the word record: %s\n", wordRecord->Problem().c_str());
}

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

void GameManager::NoteLevelAsked() {
    // The guided steps teach the throw on one word, not the words; every
    // level set up after them counts, in the first run too.
    levelThrown = false;
    levelNoted = false;
    const TopicData* t = CurrentTopic(*this);
    levelPending = t && (TutorialOver(*this) || TutorialProgress(*this) > Defines::Tutorial::Burrning);
    if (!levelPending) return;
    pendingTopic = t->Name;
    pendingWord = answerData.Word;
    pendingDay = WordRecord::Today();
}

void GameManager::NoteLevelThrown() {
    // A word counts as asked once a throw of its level has ended or scored:
    // one still waiting for the first throw when the run is left was not asked.
    if (!levelPending) return;
    levelPending = false;
    levelNoted = true;
    if (!runNoted) wordRecord->NoteRun(pendingDay);
    runNoted = true;
    wordRecord->NoteAsked(pendingTopic, pendingWord, pendingDay);
}

void GameManager::NoteRightBasket() {
    NoteLevelThrown();
    const TopicData* t = CurrentTopic(*this);
    if (levelNoted && !levelThrown && t) wordRecord->NoteFirstRight(t->Name, answerData.Word);
}

void GameManager::NoteWrongBasket(const std::string& _chosen) {
    NoteLevelThrown();
    const TopicData* t = CurrentTopic(*this);
    if (levelNoted && t) wordRecord->NoteWrong(t->Name, answerData.Word, _chosen);
}

bool GameManager::SaveWordRecord() { return wordRecord->Flush(); }

void GameManager::EndWordRun() {
    levelPending = levelNoted = false;
    runNoted = false;
}

}  // namespace Tavrino
