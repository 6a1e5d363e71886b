/*
 * Runs the sticker draw from the press of the button to the saved prize. OnClickPush checks the
 * ice cream and starts a timed animation; when that ends, GetItem takes the price, rolls a grade,
 * picks a ball and shows the result. Meanwhile isPush blocks further presses and the back button.
 * If ice cream is short, a notice can lead on to the store window instead. The duplicate counters,
 * owned balls and grade counts belong to the shared wallet, so they carry over from draw to draw.
 */
#include "ui/GetStikerWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/CustomizeWindow.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {
constexpr const char* ANI_STR_PARAM_PLAY = "isPlay";
Engine::Text* TextOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Text>() : nullptr; }

// Clamped because a bonus added to a grade's chance can exceed 1. Halves round up: 0.125 becomes
// 13.
int Percent(float _chance) { return int(std::lround(std::clamp(_chance, 0.0f, 1.0f) * 100)); }
}  // namespace

// StikerWndInit calls this too, since the window can be opened before Awake; the flag keeps the
// buttons from being wired twice.
void GetStikerWindow::Setup() {
    if (ready) return;
    ready = true;
    GameMgr = GameManager::Inst();
    Engine::Node& w = node();
    GetButtonAni = w.Part("DrawButton").GetComponent<Engine::Animator>();
    PushImage = &w.Part("PushImage");
    IcecreamText = TextOf(&w.Part("IcecreamText"));
    auto wire = [](Engine::Node* _n, std::function<void()> _h) {
        if (_n)
            if (auto* b = _n->GetComponent<Engine::Button>()) b->AddListener(std::move(_h));
    };
    wire(&w.Part("BackButton"), [this] { StikerWindowBackButton(); });
    wire(&w.Part("DrawButton"), [this] { OnClickPush(); });
}

void GetStikerWindow::ShowIceCream() {
    if (IcecreamText) IcecreamText->text = "x " + std::to_string(GameMgr->AnsyncPlayerData().IceCream);
}

void GetStikerWindow::ShowChances() {
    // What a parent may want to know before the child spends: the chances of this player's next draw.
    Engine::Text* line = TextOf(&node().Part("Chances"));
    if (!line) return;
    // The same bonus rule as in GetItem; the two must change together or the line shows chances
    // that the draw does not use.
    const float bonus = (*GameMgr->AnsyncPlayerData().GetBallCount)[ToInt(Defines::BallType::Unique)] <= 0
                            ? GameMgr->Plus_UniquePoint()
                            : 0.0f;
    // The points are cumulative limits, so Unique is subtracted from the Rare figure. With a bonus
    // of 0.10, UniquePoint 0.05 and RarePoint 0.25 the line reads Unique 15, Rare 35 - 15 = 20 and
    // Normal 65. Taking Normal as the remainder keeps the sum at 100 despite rounding.
    const int unique = Percent(bonus + GameMgr->UniquePoint());
    const int rare = Percent(bonus + GameMgr->RarePoint()) - unique;
    const int normal = 100 - unique - rare;
    const bool kor = GameMgr->IsKorean();
    line->text = std::string(kor ? "노말 " : "Normal ") + std::to_string(normal) + "%  ·  " +
                 (kor ? "레어 " : "Rare ") + std::to_string(rare) + "%  ·  " + (kor ? "유니크 " : "Unique ") +
                 std::to_string(unique) + "%";
}

void GetStikerWindow::StikerWndInit() {
    Setup();
    node().SetActive(true);
    ShowIceCream();
    ShowChances();
    if (GameMgr->Main_UI()) GameMgr->Main_UI()->UseStikerWindow = true;
}

void GetStikerWindow::OnClickPush() {
    if (isPush) return;
    if (PushImage) PushImage->SetActive(false);
    if (GameMgr->AnsyncPlayerData().IceCream >= Defines::GET_ITEM_NEED_ICECREAM) {
        // Stays set until GetItem clears it, so a second press during the animation cannot start
        // another draw on ice cream that has been checked but not yet taken.
        isPush = true;
        if (GameMgr->GetSoundManager())
            GameMgr->GetSoundManager()->PlayEffectSound(Defines::EffectSound::Shoot, Defines::EffectAudioType::First);
        StartSequence(WaitAni(GetButtonAni, DRAW_ANIMATION_TIME, [this] {
            if (GameMgr->GetSoundManager())
                GameMgr->GetSoundManager()->PlayEffectSound(Defines::EffectSound::Success,
                                                            Defines::EffectAudioType::Third);
            GetItem();
        }));
    } else {
        NotEnoughIceCream();
    }
}

// OnClickPush has already hidden the press hint, so each way out of an opened notice has to bring
// it back; the callback does so for both answers.
void GetStikerWindow::NotEnoughIceCream() {
    MainUI* ui = GameMgr->Main_UI();
    if (!ui || !ui->PopUpWnd) return;
    PopUpWindow* popUp = ui->PopUpWnd;
    const bool kor = GameMgr->IsKorean();
    popUp->PopUpNotice(ToInt(Defines::NoticeType::Sad), kor ? Defines::NOT_ENOUGH_ICE_KOR : Defines::NOT_ENOUGH_ICE_EN,
                       [this, popUp](bool _yes) {
                           if (PushImage) PushImage->SetActive(true);
                           popUp->CloseNotice();
                           if (_yes) OpenIceCreamStore();
                       });
    // The notice may not have opened (another pop-up was up): then it offers nothing more.
    if (GameMgr->IsPopUp() && GameMgr->isLoadedRewardAd()) popUp->SetActvieRewardAdButton(true);
    // No pop-up is up, so no answer will come to restore the hint.
    if (!GameMgr->IsPopUp() && PushImage) PushImage->SetActive(true);
}

void GetStikerWindow::OpenIceCreamStore() {
    MainUI* ui = GameMgr->Main_UI();
    if (!ui || !ui->IceCreamStoreWnd) return;
    node().SetActive(false);
    ui->UseStikerWindow = false;
    ui->UseIceCreamStoreWindow = true;
    ui->IceCreamStoreWnd->IceCreamStoreInit();
}

// A coroutine: the action is taken by value so that it lives in the coroutine's frame through the
// wait. A reference to the caller's temporary would dangle by then.
Engine::Sequence GetStikerWindow::WaitAni(Engine::Animator* _ani, float _time, std::function<void()> _action) {
    if (_ani) _ani->SetTrigger(ANI_STR_PARAM_PLAY);
    co_await Engine::WaitForSeconds(_time);
    if (_action) _action();
}

int GetStikerWindow::OverLapThreshold(Defines::BallType _type) {
    switch (_type) {
        case Defines::BallType::Unique:
            return 1;
        case Defines::BallType::Rare:
            return 2;
        default:
            return 3;
    }
}

// The bonus raises both limits, so it widens Unique at the expense of Normal and leaves the Rare
// band as wide as before. With limits 0.05 and 0.25, a roll of 0.12 is Rare; a bonus of 0.10 lifts
// the Unique limit to 0.15 and makes it Unique.
Defines::BallType GetStikerWindow::RollGrade(float _p, float _bonus, float _uniquePoint, float _rarePoint) {
    if (_p <= _bonus + _uniquePoint) return Defines::BallType::Unique;
    if (_p <= _bonus + _rarePoint) return Defines::BallType::Rare;
    return Defines::BallType::Normal;
}

// The lowest roll is 0.001, so a grade limit of 0 cannot be hit. Seeding affects later users of
// the shared generator too, among them the ball pick in GetItem.
float GetStikerWindow::GetPercent() {
    Engine::Random::InitState(uint32_t(Engine::Services::Get().device->TickCount()));
    return float(Engine::Random::Range(1, 1001)) / 1000.0f;
}

void GetStikerWindow::GetItem() {
    GameMgr->AddIceCream(-Defines::GET_ITEM_NEED_ICECREAM);
    ShowIceCream();
    isPush = false;

    AnsyncPlayer wallet = GameMgr->AnsyncPlayerData();  // shares the live lists
    auto& owned = *wallet.collect_Stikers;
    auto& counts = *wallet.GetBallCount;
    auto& overlaps = *wallet.BallOverLapCount;
    const float bonus = counts[ToInt(Defines::BallType::Unique)] <= 0 ? GameMgr->Plus_UniquePoint() : 0.0f;
    const Defines::BallType grade = RollGrade(GetPercent(), bonus, GameMgr->UniquePoint(), GameMgr->RarePoint());
    const int g = ToInt(grade);

    const auto isOwned = [&owned](int _index) { return std::find(owned.begin(), owned.end(), _index) != owned.end(); };
    // Two Rare duplicates bring the Rare counter to 2, so the next Rare roll chooses among unowned
    // balls and resets the counter. If none are left, the list is empty, a ruby is given and the
    // counter goes from 0 to 1.
    const bool onlyNew = overlaps[size_t(g)] >= OverLapThreshold(grade);
    std::vector<const BallData*> candidates;
    // Ball 0 is kept out of the draw, whatever its grade.
    for (const BallData& b : GameMgr->BallDatas())
        if (b.Index != 0 && b.Type == g && (!onlyNew || !isOwned(b.Index))) candidates.push_back(&b);
    if (onlyNew) overlaps[size_t(g)] = 0;

    // The pick goes on from the roll's seed: seeding again within the same
    // millisecond would tie the ball to the roll and leave most balls out of reach.
    const BallData* picked =
        candidates.empty() ? nullptr : candidates[size_t(Engine::Random::Range(0, int(candidates.size())))];

    PopUpWindow* popUp = GameMgr->Main_UI() ? GameMgr->Main_UI()->PopUpWnd : nullptr;
    if (!picked || isOwned(picked->Index)) {
        overlaps[size_t(g)] += 1;
        GameMgr->AddRuby(1, false);
        if (popUp) popUp->PopupWindow(ToInt(Defines::PopUpType::GetItem), ToInt(Defines::PopUpItemType::CustomRuby), 1);
    } else {
        owned.push_back(picked->Index);
        counts[size_t(g)] += 1;
        if (popUp)
            popUp->PopupWindow(ToInt(Defines::PopUpType::GetItem), ToInt(Defines::PopUpItemType::Ball), picked->Index);
    }
    // Saved after the price, the counters and the prize have been applied, so the stored wallet
    // holds the whole draw.
    GameMgr->SaveWallet();
    // The first Unique ball ends the bonus, which changes the chances shown for the next draw.
    ShowChances();
    if (PushImage) PushImage->SetActive(true);
}

void GetStikerWindow::StikerWindowBackButton() {
    // Leaving is refused while a draw is running, because its result has yet to be applied and
    // shown.
    if (isPush) return;
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    node().SetActive(false);
    if (GameMgr->Main_UI()) {
        GameMgr->Main_UI()->UseStikerWindow = false;
        if (GameMgr->Main_UI()->CustomWnd) GameMgr->Main_UI()->CustomWnd->CustomWndInit();
    }
}

}  // namespace Tavrino
