/*
 * Reacts to the ball hitting a hoop's solid edge by setting the ball's scale, playing the bounce
 * and reporting the touch to GameManager.
 */
#include "field/Rim.h"

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/Board.h"
#include "field/FieldCalls.h"
#include "platform/Node.h"
#include "platform/physics/PhysicsSystem.h"

namespace Tavrino {
using ReadOnlys::Defines;

void Rim::Awake() {
    GameMgr = GameManager::Inst();
    Engine::Node* p = node().Parent();
    p = p ? p->Parent() : nullptr;
    parentBoard = p ? p->GetComponent<Board>() : nullptr;
}

void Rim::OnCollisionEnter2D(Engine::Collider2D& _other, const Engine::ContactInfo&) {
    if (_other.Tag() != Defines::TEXT_BALL) return;
    if (Ball* b = GameMgr->GetBall()) b->node().localScale = {0.6f, 0.6f};
    PlayEffect(*GameMgr, Defines::EffectSound::Bounce, Defines::EffectAudioType::First);
    // True only for a second-row board; a first-row board, or no board two levels up, passes
    // false.
    GameMgr->RimTouched(parentBoard && parentBoard->BoardIndex > Defines::BOARD_SECOND_LINE_CRITERIA);
    PlayBallHit(*GameMgr);
}

}  // namespace Tavrino
