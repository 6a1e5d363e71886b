#include "field/InputManager.h"

#include <cmath>

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/FlickAim.h"
#include "field/FlyingGift.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/Input.h"
#include "services/HouseAdCard.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainUI.h"
#include "ui/ModeWindow.h"
#include "ui/ParentalGate.h"
#include "ui/ParentsPage.h"
#include "ui/PopUpWindow.h"
#include "ui/TopicWindow.h"

namespace Tavrino {
using ReadOnlys::Defines;

void InputManager::Awake() {
    GameMgr = GameManager::Inst();
    guideAllowed = AimSettings::From(Engine::Services::Get().settings).guide;
}

void InputManager::UpdateGuide() {
    const Engine::Vec2 drag = TouchEndPos - TouchBeginPos;
    const float screenH = float(Engine::World::Current().screenHeight);
    // A child's aid: never in Hard mode, and only for a drag that would throw.
    const bool hard = GameMgr->SyncPlayerData()->current_Mode == ReadOnlys::ToInt(Defines::ModeType::Hard);
    if (!guideAllowed || hard || !GameMgr->GetBall() || drag.y <= 0 || drag.Length() < 0.02f * screenH) {
        guide.Hide();
        return;
    }
    guide.Show(GameMgr->GetBall()->node().Position().xy(), drag / drag.Length());
}

void InputManager::Update() {
    // However a drag ends, the guide goes with it (each drag frame shows it again).
    if (!GameMgr->IsPlayControl() || GameMgr->IsPopUp() || !GameMgr->GetBall() || GameMgr->GetBall()->bShooting)
        guide.Hide();
    if (GameMgr->IsPlayControl() && !GameMgr->IsPopUp()) BallTouchBegin();
    BackButton();
}

void InputManager::BallTouchBegin() {
    auto& world = Engine::World::Current();
    const Engine::Input& in = world.input();
    if (in.touchCount() != 1 || in.GetTouch(0).phase != Engine::TouchPhase::Began) return;
    if (!GameMgr->MainCamera()) return;
    const Engine::Vec2 p = GameMgr->MainCamera()->ScreenToWorldPoint(in.GetTouch(0).position);
    Engine::Collider2D* hit = nullptr;
    for (Engine::Collider2D* c : world.physics().OverlapPoint(p)) {
        if (c->Tag() == Defines::TEXT_BALL || c->Tag() == Defines::TAG_FLY_GIFT) {
            hit = c;
            break;
        }
    }
    if (!hit) return;
    if (hit->Tag() == Defines::TEXT_BALL) {
        if (GameMgr->GetBall() && !GameMgr->GetBall()->bShooting) {
            TouchBeginPos = in.GetTouch(0).position;
            StartSequence(BallTouchEnd());
        }
    } else if (GameMgr->Obj_FlyingGift() && !GameMgr->Obj_FlyingGift()->isClick) {
        GameMgr->Obj_FlyingGift()->End();
    }
}

Engine::Sequence InputManager::BallTouchEnd() {
    const Engine::Input& in = Engine::World::Current().input();
    const float screenH = float(Engine::World::Current().screenHeight);
    time = 0;
    TouchEndPos = TouchBeginPos;
    for (;;) {
        // A touch that vanished without a lift (cancelled) throws nothing.
        if (in.touchCount() == 0 || in.GetTouch(0).phase == Engine::TouchPhase::Canceled) {
            guide.Hide();
            co_return;
        }
        if (in.GetTouch(0).phase == Engine::TouchPhase::Ended) break;
        time += Engine::Time::deltaTime;
        if (time > Defines::BALL_CTRL_WAIT_TIME || GameMgr->IsPopUp()) {
            guide.Hide();
            co_return;
        }
        TouchEndPos = in.GetTouch(0).position;
        if ((TouchEndPos - TouchBeginPos).Length() > Defines::BALL_DRAG_MAX_DIST_PERCENT * screenH) break;
        UpdateGuide();
        co_await Engine::NextFrame{};
    }
    guide.Hide();
    Engine::Vec2 d = TouchEndPos - TouchBeginPos;
    const float len = d.Length();
    d = len < 0.00001f ? Engine::Vec2{0, 0} : d / len;
    if (d.y < 0) co_return;
    // 90 degrees or more from straight up is d.y <= 0; a zero direction counts as 0 degrees.
    if (len >= 0.00001f && d.y <= std::cos(Defines::BALL_CTRL_MAX_DEGREE * Engine::kDeg2Rad) + 1e-7f) co_return;
    if (GameMgr->GetBall()) GameMgr->GetBall()->ShootBall(d.x);
}

bool InputManager::BackHeld() const { return Engine::World::Current().input().BackKeyDown(); }

void InputManager::BackButton() {
    if (!BackHeld() || isBackButton) return;
    // Set before acting and cleared only on release: the key reads as down in every frame it is
    // held, and without the lock one press would close several windows in a row.
    isBackButton = true;
    BackAction();
    StartSequence(LateBackButtonUp());
}

void InputManager::BackAction() {
    // Pop-up first, then the open secondary window, else the quit question.
    // An ad card covers the game: back closes it once it may close, and nothing else.
    if (HouseAdCard* card = HouseAdCard::Current()) {
        card->Close();
        return;
    }
    // The grown-up check sits above every window: back cancels it first.
    if (ParentalGate* gate = ParentalGate::Current(); gate && gate->IsOpen()) {
        gate->Cancel();
        return;
    }
    // The parents page is next: back takes back its reset question, then closes it.
    if (ParentsPage* page = ParentsPage::Current(); page && page->IsOpen()) {
        if (page->AskingReset()) page->ConfirmReset(false);
        else
            page->Close();
        return;
    }
    MainUI* ui = GameMgr ? GameMgr->Main_UI() : nullptr;
    if (!ui || !ui->PopUpWnd) return;
    PopUpWindow* popUp = ui->PopUpWnd;
    if (GameMgr->IsPopUp()) {
        if (popUp->isPopInfo) popUp->InfoExitButton();
        else
            popUp->ClickOK();
    } else if (popUp->isPopInfo) {
        // The info window opens from the menu without a pop-up flag.
        popUp->InfoExitButton();
    } else if (ui->UseModeWindow && ui->ModeWnd) {
        ui->ModeWnd->ModeWindowBackButton();
    } else if (ui->UseTopicWindow && ui->TopicWnd) {
        ui->TopicWnd->TopicWindowBackButton();
    } else if (ui->UseCustomWindow && ui->CustomWnd) {
        ui->CustomWnd->CustomizeWindowBackButton();
    } else if (ui->UseStikerWindow && ui->GetStikerWnd) {
        ui->GetStikerWnd->StikerWindowBackButton();
    } else if (ui->UseIceCreamStoreWindow && ui->IceCreamStoreWnd) {
        ui->IceCreamStoreWnd->IceCreamStoreWndBackButton();
    } else {
        popUp->PopupWindow(ReadOnlys::ToInt(Defines::PopUpType::GameQuit), 0, 0);
    }
}

Engine::Sequence InputManager::LateBackButtonUp() {
    if (BackHeld()) co_await Engine::WaitUntilGameState([this] { return !BackHeld(); });
    isBackButton = false;
}

}  // namespace Tavrino
