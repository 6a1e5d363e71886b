#pragma once
// How far the tutorial is, as the level flow, the goal and the rim read it.
// With the tutorial over (or no tutorial window in the scene) every
// tutorial condition counts as met.
#include "core/Defines.h"

namespace Tavrino {

class GameManager;

bool TutorialOver(const GameManager& _gameMgr);
// The tutorial window's progress count, the step due next (one past End once
// the last step has been shown); only meaningful while not over. Steps
// compare in their order.
ReadOnlys::Defines::Tutorial TutorialProgress(const GameManager& _gameMgr);
// The tutorial's burning step.
bool InBurningTutorialStep(const GameManager& _gameMgr);
// Advances the tutorial by one step (the tutorial window's SetTutorial).
void AdvanceTutorial(GameManager& _gameMgr);
// Back at the menu mid-tutorial: the step due next is skipped and the one
// after it shown, unless the last step has been shown already.
void SkipTutorialStep(GameManager& _gameMgr);

}  // namespace Tavrino
