// The tutorial's side of the controller: the offer at start-up, its end, and
// the level's wait while the first baskets are taught.
#include <algorithm>

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"
#include "ui/TutorialWindow.h"

namespace Tavrino {
using ReadOnlys::Defines;
using ReadOnlys::ToInt;

namespace {
// Set when the player takes the tutorial: the wallet is one this game has
// seen, and what the guided run changes in it is no sign of play from before.
constexpr const char* TUTORIAL_OFFERED_KEY = "TutorialOffered";
}  // namespace

void GameManager::SkipTutorialForPlayedWallet() {
    if (ansyncPlayerData.playTutorial) return;
    // An offered tutorial that was neither finished nor declined (the game
    // closed on the guided run's result, or before the reward) comes back.
    const Engine::PrefsStore* prefs = Engine::Services::Get().prefs;
    if (prefs && prefs->GetInt(TUTORIAL_OFFERED_KEY, 0) == 1) return;
    // Wallets were written before the tutorial existed with the flag clear. A
    // player who has already played is not sent through the first-game guide;
    // only a wallet as fresh as a first start gets the offer.
    const AnsyncPlayer& w = ansyncPlayerData;
    auto sum = [](const std::array<int32_t, 3>& _a) { return _a[0] + _a[1] + _a[2]; };
    bool played = w.IceCream != 0 || w.Ruby != 0;
    played = played || (w.collect_Stikers && w.collect_Stikers->size() > 1);
    played = played || (w.collect_Topics && w.collect_Topics->size() > 3);
    played = played || (w.GetBallCount && sum(*w.GetBallCount) > 1);
    played = played || (w.BallOverLapCount && sum(*w.BallOverLapCount) > 0);
    for (const TopicSuccess& t : syncPlayerData->list_TopicSuccess)
        played = played || std::any_of(t.Success.begin(), t.Success.end(), [](int32_t _s) { return _s != 0; });
    if (played) SetTutorialSuccess();
}

void GameManager::TutorialCheck() {
    if (TutorialOver(*this)) return;
    isTutorialGame = true;
    PopUpWindow* pop = main_UI ? main_UI->PopUpWnd : nullptr;
    if (!pop) return;
    pop->PopUpNotice(ToInt(Defines::NoticeType::Happy),
                     IsKorean() ? Defines::TUTORIAL_QUESTION_KOR : Defines::TUTORIAL_QUESTION_EN, [this, pop](bool _b) {
                         pop->CloseNotice();
                         if (_b) {
                             // Before the guided run changes the wallet.
                             if (Engine::PrefsStore* prefs = Engine::Services::Get().prefs) {
                                 prefs->SetInt(TUTORIAL_OFFERED_KEY, 1);
                                 prefs->Save();
                             }
                             main_UI->SetEnableMainWnd(false, true, false);
                             if (main_UI->TutorialWnd) main_UI->TutorialWnd->node().SetActive(true);
                         } else {
                             SetTutorialSuccess();
                             GiftButtonAfterTutorial();
                         }
                     });
}

void GameManager::SetTutorialSuccess() {
    ansyncPlayerData.playTutorial = true;
    SaveWallet();
}

Engine::Sequence GameManager::TutorialPlayRoutine() {
    while (!isSuccess && !isFail) {
        if (LeaveRunIfAsked()) co_return;
        co_await Engine::NextFrame{};
    }
    StartSequence(WaitBallDropEnd(false));
}

}  // namespace Tavrino
