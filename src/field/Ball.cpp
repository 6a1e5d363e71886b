/*
 * Runs the ball from its rest place through a flick to the drop and back to rest. Init sets it
 * down and ShootBall throws it; Throwing follows the rise and hands over to Droping, which reports
 * the end of the drop and calls Init again. Init raises throwNumber, and both flight sequences
 * stop once the number they began with no longer matches.
 */
#include "field/Ball.h"

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "field/Board.h"
#include "field/FieldCalls.h"
#include "field/FlickAim.h"
#include "field/InputManager.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/SpriteRenderer.h"

namespace Tavrino {
using ReadOnlys::Defines;
using ReadOnlys::ToInt;

namespace {
// Seconds after which Throwing stops waiting for the ball to reach the drop height, so a throw
// that never gets there still goes on to Droping.
constexpr float kRiseLimit = 5.0f;
constexpr int kSpinMin = 200;
}  // namespace

void Ball::Awake() {
    GameMgr = GameManager::Inst();
    prevModeLevel = 0;
    BallSetPosX = 0;
    sprite = node().Part("Sprite").GetComponent<Engine::SpriteRenderer>();
    if (sprite) sprite->sortingOrder = Defines::BALL_MONO_SORTING_ODER;
    rig = node().GetComponent<Engine::Rigidbody2D>();
    coll = node().GetComponent<Engine::CircleCollider2D>();
    if (coll) coll->SetEnabled(true);
    bShooting = false;
    isTrowing = false;
    flickMapping = AimSettings::From(Engine::Services::Get().settings).mapping;
    Shadow = Engine::World::Current().Instantiate(Defines::OBJECT_BALL_SHADOW_PATH);
    Shadow->DontDestroyOnLoad();
    Shadow->SetActive(false);
    spriteShadow = Shadow->GetComponent<Engine::SpriteRenderer>();
}

void Ball::Update() {
    const bool covered = GameMgr && FieldCoveredByWindow(*GameMgr);
    // hiddenByWindow lets one more pass through after the window closes, which shows the ball and
    // shadow again; after that Update leaves them alone.
    if (!covered && !hiddenByWindow) return;
    hiddenByWindow = covered;
    // Every frame while covered: a reset under the window shows the shadow again.
    (sprite ? sprite->node() : node().Part("Sprite")).SetActive(!covered);
    if (Shadow) Shadow->SetActive(!covered);
}

void Ball::Init() {
    // A throw still in the air ends here: its sequences see the new number and
    // stop without reporting a drop, and what its flight switched is undone.
    ++throwNumber;
    // Reads bShooting before it is cleared below; at rest there is no flight to undo.
    if (bShooting) {
        isTrowing = false;
        if (coll) coll->SetEnabled(true);
        if (GameMgr->GetInputManager()) GameMgr->GetInputManager()->isBackButton = false;
    }
    Shadow->SetActive(true);
    bShooting = false;
    GameMgr->NewThrow();
    if (rig) {
        rig->SetVelocity({0, 0});
        rig->SetAngularVelocity(0);
        rig->SetGravityScale(0);
    }
    if (sprite) sprite->sortingOrder = Defines::BALL_MONO_SORTING_ODER;
    node().localScale = {1, 1};
    ChooseRestX();
    Shadow->localPosition.Change([&](auto& v_) { v_.x = BallSetPosX; });
    Shadow->localPosition.Change([&](auto& v_) { v_.z = 0; });
    node().localRotation = 0;
    if (rig) rig->MovePosition({BallSetPosX, Defines::BALL_SET_POSTION_Y});
    else
        node().SetPosition({BallSetPosX, Defines::BALL_SET_POSTION_Y, 0});
    StartSequence(Faid(&node().Part("Sprite"), 0.1f, 0));
    StartSequence(Faid(Shadow, 0.1f, 0));
}

// Keeps the rest place for repeated throws on one level and draws one of seven for a new level.
// The first level, the last level and a game with no HP left use the middle.
void Ball::ChooseRestX() {
    const int level = GameMgr->CurrentModeLevel();
    if (level == prevModeLevel && GameMgr->HP() != 0) return;
    prevModeLevel = level;
    if (level == 0 || level == Defines::MODE_MAX_LEVEL || GameMgr->HP() == 0) {
        BallSetPosX = 0;
        return;
    }
    static const float xs[] = {-Defines::BALL_INIT_POS1, -Defines::BALL_INIT_POS2, -Defines::BALL_INIT_POS3,
                               Defines::BALL_INIT_POS0,  Defines::BALL_INIT_POS1,  Defines::BALL_INIT_POS2,
                               Defines::BALL_INIT_POS3};
    BallSetPosX = xs[Engine::Random::Range(0, 7)];
}

// _x is the sideways part of the flick's direction. Without a rigid body the fixed share is used
// too, because the other mapping needs its mass.
float Ball::SidewaysForce(float _x) {
    if (flickMapping == FlickMapping::FixedShare || !rig)
        return _x * Defines::BALL_CTRL_CORRENCT_PERCENT_X * Defines::BALL_SHOOTING_POWER;
    ShotPhysics shot;
    shot.upForce = Defines::BALL_SHOOTING_POWER;
    shot.mass = rig->mass;
    shot.step = Engine::World::Current().physics().world().FixedStep();
    shot.gravity = Engine::PhysicsSystem::kGravity * Defines::BALL_GRAVITY_SCALE;
    // Restores the upward part of a unit direction: an _x of 0.6 gives 0.8. The max keeps an _x
    // slightly beyond 1 from producing the root of a negative number.
    const float up = std::sqrt(std::max(0.0f, 1.0f - _x * _x));
    return FollowFingerForceX(shot, node().Position().xy(), {_x, up}, AimTargets(*GameMgr));
}

void Ball::ShootBall(float _x) {
    const float sideways = SidewaysForce(_x);
    const float spin = Engine::Random::Range(float(kSpinMin), float(Defines::BALL_ROT_POWER_RAND_RANGE));
    const bool positive = Engine::Random::Range(0, 2) == 1;
    if (rig) rig->SetGravityScale(Defines::BALL_GRAVITY_SCALE);
    // With the collider off the ball rises past the boards without touching them; Throwing turns
    // it on again when the drop begins.
    if (coll) coll->SetEnabled(false);
    StartSequence(Throwing());
    if (rig) {
        rig->AddForce({sideways, Defines::BALL_SHOOTING_POWER});
        rig->AddTorque(positive ? spin : -spin);
    }
    bShooting = true;
    StartSequence(Faid(Shadow, -0.2f, 1));
    PlayEffect(*GameMgr, Defines::EffectSound::Shoot, Defines::EffectAudioType::First);
}

Engine::Sequence Ball::Throwing() {
    const int thisThrow = throwNumber;
    isTrowing = true;
    if (GameMgr->GetInputManager()) GameMgr->GetInputManager()->isBackButton = true;
    float elapsed = 0;
    while (node().Position().y < Defines::BALL_DROP_START && elapsed < kRiseLimit) {
        elapsed += Engine::Time::deltaTime;
        ReducScale(gameObject(), Engine::Time::deltaTime * Defines::BALL_SCALE_REDUC_PERCENT);
        co_await Engine::NextFrame{};
        // Checked right after each wait, so an Init during the frame cannot have its sorting order
        // and collider changed by the old throw.
        if (thisThrow != throwNumber) co_return;
    }
    if (sprite) sprite->sortingOrder = Defines::BALL_DROP_SORTING_ODER;
    if (coll) coll->SetEnabled(true);
    StartSequence(Droping());
}

Engine::Sequence Ball::Droping() {
    const int thisThrow = throwNumber;
    isTrowing = false;
    bool shrinking = true;
    for (;;) {
        if (thisThrow != throwNumber) co_return;
        const float y = node().Position().y;
        // BallDropEnd comes before Init, so a change it makes to the level or HP already counts
        // when Init chooses the rest place.
        if (!(y > Defines::BALL_DROP_END)) {
            GameMgr->BallDropEnd();
            Init();
            co_return;
        }
        if (sprite) sprite->sortingOrder = DropOrder(y);
        if (y > Defines::BALL_DROP_SCALE_REDUC_DIST) {
            if (shrinking) ReducScale(gameObject(), Engine::Time::deltaTime * Defines::BALL_SCALE_REDUC_PERCENT);
        } else if (shrinking) {
            // Back is freed once the ball has fallen past the last shrinking height, before the
            // drop ends; clearing shrinking makes this happen once per drop.
            if (GameMgr->GetInputManager()) GameMgr->GetInputManager()->isBackButton = false;
            shrinking = false;
        }
        co_await Engine::NextFrame{};
    }
}

int Ball::DropOrder(float _y) const {
    // Below the first row, among the second row's boards (which draw behind
    // the first row), the ball keeps its place between a hoop's back and front.
    constexpr float kBelowFirstRow = -0.9f;
    if (_y >= kBelowFirstRow) return Defines::BALL_DROP_SORTING_ODER;
    for (const Board* b : GameMgr->ActiveBoards())
        if (b->BehindFirstRow() && b->node().activeInHierarchy())
            return Defines::BALL_DROP_SORTING_ODER + Board::SECOND_ROW_ORDER_SHIFT;
    return Defines::BALL_DROP_SORTING_ODER;
}

// Type 0 fades in from 0 and type 1 fades out from 1, changing by _scale each frame, so the
// duration depends on the frame rate. Steps of 0.1 take about ten frames; a fade-out needs a
// negative _scale and stops once alpha falls below 0.
Engine::Sequence Ball::Faid(Engine::Node* _obj, float _scale, int _type) {
    Engine::SpriteRenderer* target = _obj ? _obj->GetComponent<Engine::SpriteRenderer>() : nullptr;
    if (!target) co_return;
    float alpha = _type == 0 ? 0.0f : 1.0f;
    const float limit = _type == 0 ? 1.0f : 1.1f;
    for (;;) {
        if (alpha >= limit) co_return;
        alpha += _scale;
        SetAlpha(*target, alpha);
        if (_type == 1 && alpha < 0) co_return;
        co_await Engine::NextFrame{};
    }
}

void Ball::ReducScale(Engine::Node* _obj, float _scale) {
    // Always the ball itself, whatever object is named.
    (void)_obj;
    node().localScale = {node().localScale->x - _scale, node().localScale->y - _scale};
}

void Ball::SetAlpha(Engine::SpriteRenderer& _sprite, float _alpha) {
    _sprite.color.Change([&](Engine::Color& c) { c.a = _alpha; });
}

}  // namespace Tavrino
