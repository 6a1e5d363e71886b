// Network time, the time-keeping pass and the two countdowns: the gift on
// the main menu every five hours and the share reward's cool-down. Outside
// time is measured with the time server only, never with the device clock;
// in play the countdowns run on game time.
#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "field/GetItem.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/net/Sntp.h"
#include "platform/ui/Ui.h"
#include "services/NetworkTime.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {

Engine::Animator* GiftGlow(Engine::Node* _giftButton) {
    Engine::Node* glow = _giftButton ? &_giftButton->Part("GiftGlow") : nullptr;
    return glow ? glow->GetComponent<Engine::Animator>() : nullptr;
}

}  // namespace

NtpResultPtr GameManager::GetNTP() {
    auto answer = std::make_shared<NtpResult>();
    StartSequence(WaitNetworkTime(answer));
    return answer;
}

Engine::Sequence GameManager::WaitNetworkTime(std::shared_ptr<NtpResult> _answer) {
    Engine::TimeServer* server = Engine::Services::Get().timeServer;
    std::unique_ptr<Engine::TimeQuery> query = server ? server->Ask() : nullptr;
    // Polled once per frame: the frame never waits for the network.
    while (query && !query->Poll(0)) co_await Engine::NextFrame{};
    const auto now = query ? query->Result() : std::nullopt;
    isNetWork = now.has_value();
    _answer->ok = isNetWork;
    _answer->time = now ? ToLocalDateTime(*now) : syncPlayerData->gameOff_DateTime;
    _answer->done = true;
}

void GameManager::SetGiftButtonReacts(bool _on) {
    if (!obj_GiftButton) return;
    if (auto* button = obj_GiftButton->GetComponent<Engine::Button>()) button->interactable = _on;
}

void GameManager::ActiveGameTime() {
    if (Engine::World::Current().ActiveSceneIndex() != ToInt(Defines::Scene::Play)) return;
    SetGiftButtonReacts(false);
    isAskingTime = true;
    StartSequence(CreditOutsideTime(GetNTP()));
}

Engine::Sequence GameManager::CreditOutsideTime(NtpResultPtr _now) {
    while (!_now->done) co_await Engine::NextFrame{};
    isAskingTime = false;
    // Without network time _now is the reference itself: nothing is credited.
    double elapsed = SecondsBetween(syncPlayerData->gameOff_DateTime, _now->time);
    // Frames that ran since the background save (a desktop window without
    // focus keeps playing) were counted down already: credit only the rest.
    if (_now->ok && isTimeKept) elapsed -= double(game_PlayTime);
    isTimeKept = true;
    if (!(elapsed > 0)) elapsed = 0;
    // The reference is the network's now less the play time counted so far,
    // so that adding the play time at the next save gives the real time
    // again, without the seconds before this pass counted twice.
    syncPlayerData->gameOff_DateTime = _now->time;
    if (_now->ok) syncPlayerData->gameOff_DateTime.Ticks -= int64_t(double(game_PlayTime) * 1e7);
    syncPlayerData->getGift_RemaningTime -= elapsed;
    syncPlayerData->FB_Share_RemaningTime -= elapsed;
    if (syncPlayerData->getGift_RemaningTime <= 0) {
        // The answer may come frames after the tutorial locked the menu, or on
        // a return from the background mid-tutorial: the lock holds.
        if (TutorialOver(*this)) SetGiftButtonReacts(true);
        syncPlayerData->getGift_RemaningTime = 0;
    }
    if (!isUpdateGiftTime) StartSequence(UpdateGiftTime());
    if (syncPlayerData->FB_Share_RemaningTime <= 0) syncPlayerData->FB_Share_RemaningTime = 0;
    StartUpdateShareTime();
}

void GameManager::GiftButtonAfterTutorial() {
    // A pass still waiting for the server turns the button on itself.
    if (!isAskingTime && syncPlayerData->getGift_RemaningTime <= 0) SetGiftButtonReacts(true);
}

void GameManager::StartUpdateShareTime() {
    if (!isUpdateShareTime) StartSequence(UpdateShareTime());
}

Engine::Sequence GameManager::UpdateGiftTime() {
    isUpdateGiftTime = true;
    float accumulator = 0;
    while (syncPlayerData->getGift_RemaningTime > 0) {
        accumulator += Engine::Time::deltaTime;
        if (accumulator >= 1.0f) {
            syncPlayerData->getGift_RemaningTime -= accumulator;
            if (timeText) timeText->text = CountdownText(syncPlayerData->getGift_RemaningTime);
            accumulator = 0;
        }
        // A paused frame changes nothing here unless the time was set from outside.
        co_await Engine::NextGameFrameOr([this] { return !(syncPlayerData->getGift_RemaningTime > 0); });
    }
    isUpdateGiftTime = false;
    syncPlayerData->getGift_RemaningTime = 0;
    if (TutorialOver(*this)) SetGiftButtonReacts(true);
    if (main_UI && main_UI->MainWnd && main_UI->MainWnd->node().activeInHierarchy())
        if (auto* glow = GiftGlow(obj_GiftButton)) glow->SetBool(Defines::ANI_STR_PARAM_OPENTIME, true);
    if (timeText) timeText->text = "";
}

Engine::Sequence GameManager::UpdateShareTime() {
    isUpdateShareTime = true;
    while (syncPlayerData->FB_Share_RemaningTime > 0) {
        syncPlayerData->FB_Share_RemaningTime -= Engine::Time::deltaTime;
        co_await Engine::NextGameFrameOr([this] { return !(syncPlayerData->FB_Share_RemaningTime > 0); });
    }
    isUpdateShareTime = false;
}

void GameManager::GetGift() {
    if (syncPlayerData->getGift_RemaningTime > 0) return;
    if (soundManager) soundManager->PlayClick();
    // The menu waits while the ten icons fly from the button to the counter;
    // the last one to land unlocks it and saves the wallet.
    if (main_UI) main_UI->SetEnableMainWnd(false, false, true);
    GetItemAction(obj_GiftButton ? GetItem::ScreenPointOf(*obj_GiftButton) : Engine::Vec2{0, 0},
                  Defines::GetItem::Gift_IceCream, Defines::GIFT_ICECREAM, false);
    // The wallet counts the icons in flight: written before the cool-down, a
    // crash between the two writes can only give the gift again, never lose it.
    SaveWallet();
    syncPlayerData->getGift_RemaningTime = Defines::GIFT_TIME;
    SaveSettings();
    if (obj_GiftButton && obj_GiftButton->Part("GiftGlow").activeSelf())
        if (auto* glow = GiftGlow(obj_GiftButton)) glow->SetBool(Defines::ANI_STR_PARAM_OPENTIME, false);
    if (!isUpdateGiftTime) StartSequence(UpdateGiftTime());
}

}  // namespace Tavrino
