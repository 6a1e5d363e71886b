/*
 * Answers questions about the tutorial's progress and moves it on, holding no state of its own.
 * Each function reaches the tutorial window through the game manager's main UI, and copes with
 * either being absent.
 */
#include "core/TutorialState.h"

#include "core/GameManager.h"
#include "ui/MainUI.h"
#include "ui/TutorialWindow.h"

namespace Tavrino {

namespace {
TutorialWindow* Window(const GameManager& _gameMgr) {
    return _gameMgr.Main_UI() ? _gameMgr.Main_UI()->TutorialWnd : nullptr;
}
}  // namespace

bool TutorialOver(const GameManager& _gameMgr) {
    if (_gameMgr.AnsyncPlayerData().playTutorial) return true;
    // A world without the tutorial window (a bare test scene) has no tutorial to follow.
    return Window(_gameMgr) == nullptr;
}

ReadOnlys::Defines::Tutorial TutorialProgress(const GameManager& _gameMgr) {
    const TutorialWindow* w = Window(_gameMgr);
    return w ? ReadOnlys::Defines::Tutorial(w->ProgressCount) : ReadOnlys::Defines::Tutorial::End;
}

bool InBurningTutorialStep(const GameManager& _gameMgr) {
    return !TutorialOver(_gameMgr) && TutorialProgress(_gameMgr) == ReadOnlys::Defines::Tutorial::Burrning;
}

void AdvanceTutorial(GameManager& _gameMgr) {
    if (TutorialWindow* w = Window(_gameMgr)) w->SetTutorial();
}

// Raising the count before SetTutorial passes over the step that was due. Once isEnd is set
// nothing changes, so the count is not pushed further.
void SkipTutorialStep(GameManager& _gameMgr) {
    TutorialWindow* w = Window(_gameMgr);
    if (!w || w->isEnd) return;
    w->ProgressCount += 1;
    w->SetTutorial();
}

}  // namespace Tavrino
