// The controller's pop-up and throw state: the one place that opens and
// closes pop-ups, and the flags the field sets while it judges a throw.
#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "field/FieldCalls.h"

namespace Tavrino {
using ReadOnlys::Defines;

bool GameManager::OpenPopUp() {
    if (isPopUp) return false;
    isPopUp = true;
    return true;
}

void GameManager::ClosePopUp() { isPopUp = false; }

bool GameManager::OpenOverlay() {
    const bool was = isPopUp;
    isPopUp = true;
    return was;
}

void GameManager::CloseOverlay(bool _popUpWasOpen) { isPopUp = _popUpWasOpen; }

void GameManager::NewThrow() { isNotCleanShout = false; }

void GameManager::RimTouched(bool _secondRow) {
    if (InBurningTutorialStep(*this)) {
        // The burning step asks for a rim touch before the basket.
        isSuccess = false;
        isNotCleanShout = true;
    } else if (!isSuccess) {
        isNotCleanShout = true;
        isBurningMode = false;
        SetMascotMood(*this, Defines::ANI_STR_PARAM_BURNING, false);
    }
    if (_secondRow) isColUnderBoard = true;
}

void GameManager::WrongBasket() { isWrong = true; }

void GameManager::StartBurningMode() { isBurningMode = true; }

void GameManager::AskBackMenu() {
    isBackMenu = true;
    hp = 0;
}

}  // namespace Tavrino
