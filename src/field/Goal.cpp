/*
 * Judges a basket when the ball leaves the hoop's trigger area. Entering from above sets
 * isBallColEnter and hides the ball and its shadow with a colour of zero alpha; outside the
 * burning tutorial step, leaving without that flag does nothing. Judge() compares the board's word
 * with the answer and either marks the miss or hands out ice cream and, outside quiz mode, a
 * heart.
 */
#include "field/Goal.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "field/FieldCalls.h"
#include "platform/Node.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace Tavrino {
using ReadOnlys::Defines;

namespace {
Board* BoardTwoUp(Engine::Node& _n) {
    Engine::Node* p = _n.Parent();
    p = p ? p->Parent() : nullptr;
    return p ? p->GetComponent<Board>() : nullptr;
}
}  // namespace

void Goal::Awake() {
    GameMgr = GameManager::Inst();
    borad = BoardTwoUp(node());
    isBallColEnter = false;
    color = {1, 1, 1, 0};
}

float Goal::EntryCutOff() const {
    // The area's bottom edge: a ball coming up from below first touches it with
    // its top, its centre still under the edge; one dropping in has its centre
    // above it. A fixed distance under the goal's centre would let a ball that
    // has shrunk in flight slip in from below.
    const auto* box = node().GetComponent<Engine::BoxCollider2D>();
    if (!box) return node().Position().y - 0.5f;
    const float sy = std::fabs(node().LossyScale().y);
    // With the centre at y 5, scale 0.5, offset 0.2 and height 1, the edge is at 5 + 0.1 - 0.25 =
    // 4.85.
    return node().Position().y + box->offset.y * sy - box->size.y * sy * 0.5f;
}

void Goal::OnTriggerEnter2D(Engine::Collider2D& _other) {
    if (_other.Tag() != Defines::TEXT_BALL) return;
    if (!(_other.node().Position().y > EntryCutOff())) return;
    isBallColEnter = true;
    if (Ball* b = GameMgr->GetBall()) {
        if (b->spriteShadow) b->spriteShadow->color = color;
        if (b->sprite) b->sprite->color = color;
    }
}

void Goal::OnTriggerExit2D(Engine::Collider2D& _other) {
    if (InBurningTutorialStep(*GameMgr)) {
        // In this step the right basket gets its sound but no reward while IsNotCleanShout()
        // holds, because Judge() is not reached.
        if (borad && borad->Word == GameMgr->AnswerData().Word && GameMgr->IsNotCleanShout()) {
            GameMgr->SetGoalBoard(borad);
            PlayEffect(*GameMgr, Defines::EffectSound::Success, Defines::EffectAudioType::Third);
            return;
        }
    } else if (GameMgr->IsWrong() || GameMgr->IsSuccess() || !isBallColEnter || _other.Tag() != Defines::TEXT_BALL) {
        return;
    }
    Judge();
    isBallColEnter = false;
}

void Goal::Judge() {
    if (!borad) return;
    // Even the right word counts as wrong on a first-row board once IsColUnderBoard() is set.
    const bool wrong = borad->Word != GameMgr->AnswerData().Word ||
                       (GameMgr->IsColUnderBoard() && borad->BoardIndex <= Defines::BOARD_SECOND_LINE_CRITERIA);
    if (wrong) {
        GameMgr->WrongBasket();
        GameMgr->NoteWrongBasket(borad->Word);
        PlayEffect(*GameMgr, Defines::EffectSound::Fail, Defines::EffectAudioType::Third);
        // Show the child which board it was and which one it should have been.
        borad->ShowWrong();
        // The b != borad test matters when the right board was refused for its row: it then keeps
        // only its wrong mark.
        for (Board* b : GameMgr->ActiveBoards())
            if (b->BoardIndex == GameMgr->GetAnswerIndex() && b != borad) b->ShowAnswer();
        return;
    }
    GameMgr->SetGoalBoard(borad);
    const Engine::Vec2 p = GameMgr->MainCamera() ? GameMgr->MainCamera()->WorldToScreenPoint(node().Position().xy())
                                                 : node().Position().xy();
    GameMgr->GetItemAction(p, Defines::GetItem::Borad_IceCream, borad->Changed ? 2 : 1, false);
    if (GameMgr->IsQuizMode()) GameMgr->GetItemAction(p, Defines::GetItem::Borad_IceCream, 1, false);
    else
        GameMgr->GetHeart();
    // The throw that starts burning mode earns no bonus itself; a basket gets one only if the mode
    // was already on. A changed board in quiz mode while burning gives 2 + 1 ice cream plus the
    // bonus.
    if (GameMgr->IsBurningMode()) {
        GameMgr->GetItemAction(p, Defines::GetItem::Borad_IceCream, Defines::BURRNIG_ICECREAM_BOUNUS, false);
    } else if (!GameMgr->IsNotCleanShout()) {
        GameMgr->StartBurningMode();
        SetMascotMood(*GameMgr, Defines::ANI_STR_PARAM_BURNING, true);
    }
    PlayEffect(*GameMgr, GameMgr->IsBurningMode() ? Defines::EffectSound::CleanShoot : Defines::EffectSound::Success,
               Defines::EffectAudioType::Third);
}

}  // namespace Tavrino
