#include "core/TutorialState.h"

#include "core/GameManager.h"

namespace Tavrino {

bool TutorialOver(const GameManager& _gameMgr) {
    if (_gameMgr.AnsyncPlayerData().playTutorial) return true;
    // The tutorial window joins here when it exists; until then there is no tutorial to follow.
    return true;
}

int TutorialProgress(const GameManager& _gameMgr) {
    (void)_gameMgr;
    return ReadOnlys::ToInt(ReadOnlys::Defines::Tutorial::End);
}

bool InBurningTutorialStep(const GameManager& _gameMgr) {
    return !TutorialOver(_gameMgr) && TutorialProgress(_gameMgr) == ReadOnlys::ToInt(ReadOnlys::Defines::Tutorial::Burrning);
}

void AdvanceTutorial(GameManager& _gameMgr) { (void)_gameMgr; }

}  // namespace Tavrino
