// The end of a run: its rate and bonus, the result window, and the way back
// to the menu.
#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "field/Ball.h"
#include "field/FieldCalls.h"
#include "platform/ui/Ui.h"
#include "saves/PlayerManager.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

float GameManager::RunRate(int _cleared) {
    // Single precision, one rounding per step.
    return float(_cleared) / float(Defines::MODE_MAX_LEVEL);
}

int GameManager::RunBonus(int _cleared, int _mode) {
    int max = 0;
    if (_mode == ToInt(Defines::ModeType::Challenge)) max = Defines::BOUNUS_ICECREAM_MAX_CHALLENGE;
    else if (_mode == ToInt(Defines::ModeType::Hard))
        max = Defines::BOUNUS_ICECREAM_MAX_HARD;
    else
        return 0;
    const float rate = RunRate(_cleared);
    const float percent = rate * 100.0f;
    const float missedPercent = 100.0f - percent;
    const int missed = int(missedPercent);
    return max - missed / Defines::BOUNUS_ICECREAM_RATE;
}

Engine::Sequence GameManager::GameClear(bool _isFailed) {
    if (!_isFailed) {
        while (!isDropEnd) {
            // Left while the last ball was falling: no result.
            if (LeaveRunIfAsked()) co_return;
            co_await Engine::NextFrame{};
        }
    }
    isPlayGame = false;
    const int cleared = _isFailed ? currentModeLevel - 1 : Defines::MODE_MAX_LEVEL - wrongCount;
    const float rate = RunRate(cleared);
    const int bonus = RunBonus(cleared, syncPlayerData->current_Mode);
    SaveWallet();
    SaveWordRecord();
    EndWordRun();
    const int shownBonus = _isFailed || bonus < 0 ? 0 : bonus;
    if (main_UI && main_UI->PopUpWnd) {
        StartSequence(main_UI->PopUpWnd->PopResultWnd(rate, getIce_Count, shownBonus, _isFailed));
        if (isLoadedRewardAd()) main_UI->PopUpWnd->SetActvieRewardAdButton(true);
    }
}

void GameManager::InitGame() {
    // The run is over or left: what it taught goes on disk before the next word choice reads it.
    SaveWordRecord();
    EndWordRun();
    // At the tutorial's end (reward not yet taken) the menu still has to come back,
    // or the player is left on an empty play field; only the step is not advanced.
    if (!TutorialOver(*this)) SkipTutorialStep(*this);
    isTutorialGame = false;
    if (main_UI) StartSequence(main_UI->InitHearts());
    SetMascotMood(*this, Defines::ANI_STR_PARAM_SUCCESS, false);
    isPlayGame = false;
    // Back at the menu nothing of the run goes on: no throws, no quiz rules,
    // and the next run's quit question returns to the menu again.
    isPlayControl = false;
    isQuizMode = false;
    isBackMenu = false;
    isBurningMode = false;
    isColUnderBoard = false;
    InitActiveBoards();
    wrongCount = 0;
    getIcecream = 0;
    getIce_Count = 0;
    currentModeLevel = 0;
    if (ball) ball->Init();
    ChoiceQuizLevel();
    UpdateRobyText();
    if (main_UI) {
        main_UI->SetQrestionText("", "");
        main_UI->SetActiveMainWindow(true);
    }
    for (auto& group : wordData_Prioritys) group.clear();
    InitDataPriority();
    qestionDatas.clear();
}

}  // namespace Tavrino
