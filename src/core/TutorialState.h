#pragma once
// How far the tutorial is, as the level flow, the goal and the rim read it.
// With the tutorial over (or no tutorial window in the scene) every
// tutorial condition counts as met.
namespace Tavrino {

class GameManager;

bool TutorialOver(const GameManager& _gameMgr);
// The tutorial window's progress count; only meaningful while not over.
int TutorialProgress(const GameManager& _gameMgr);
// The tutorial's burning step (progress count 9).
bool InBurningTutorialStep(const GameManager& _gameMgr);
// Advances the tutorial by one step (the tutorial window's SetTutorial).
void AdvanceTutorial(GameManager& _gameMgr);
// Back at the menu mid-tutorial: the step due next is skipped and the one
// after it shown, unless the last step has been shown already.
void SkipTutorialStep(GameManager& _gameMgr);

}  // namespace Tavrino
