/*
 * Passes a tap on a ball to the customisation window and greys the ball's picture while it is
 * pressed. CustomizeWindow sets Index and Window right after creating the button; until Window is
 * set, a click does nothing.
 */
#include "ui/CustomBallButton.h"

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/CustomizeWindow.h"

namespace Tavrino {

void CustomBallButton::Awake() {
    GameMgr = GameManager::Inst();
    BtnImage = node().Part("Ball").GetComponent<Engine::UiImage>();
    if (auto* b = node().GetComponent<Engine::Button>()) {
        b->onPointerDown = [this] { OnPointerDown(); };
        b->onPointerUp = [this] { OnPointerUp(); };
        b->AddListener([this] { OnClick(); });
    }
}

void CustomBallButton::OnPointerDown() {
    if (BtnImage) BtnImage->color = {0.6f, 0.6f, 0.6f, 1};
}

void CustomBallButton::OnPointerUp() {
    if (BtnImage) BtnImage->color = Engine::Color::White();
}

void CustomBallButton::OnClick() {
    auto* b = node().GetComponent<Engine::Button>();
    if (!b || b->clickCount != 1 || !Window) return;
    // The search climbs through the ancestors because the scroll view sits above both grid and
    // viewport. A release that ends a drag must not pick a ball.
    for (Engine::Node* n = node().Parent(); n; n = n->Parent())
        if (auto* scroll = n->GetComponent<Engine::ScrollRect>(); scroll && scroll->Dragged()) return;
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    Window->SetChoiceBallIndex(Index);
}

}  // namespace Tavrino
