/*
 * Runs one gift flight at a time, from Init to PutAway. Init starts the animated path and
 * DistCheck, which watches the distance to the ball; a catch goes through End, StartDie and Faid,
 * while a finished path or a stopped game goes straight to EndAni. isClick marks the flight as
 * over and ends the watching loop. PutAway hides the gift and already draws the next path.
 */
#include "field/FlyingGift.h"

#include "core/GameManager.h"
#include "field/Ball.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"

namespace Tavrino {
using ReadOnlys::Defines;

void FlyingGift::Awake() {
    GameMgr = GameManager::Inst();
    Ani = node().GetComponent<Engine::Animator>();
    SpriteRender = node().GetComponent<Engine::SpriteRenderer>();
    if (SpriteRender) GiftSprite = SpriteRender->sprite;
    AniParams = {"First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth"};
    if (auto* res = Engine::Services::Get().resources) Die_Sprites = res->LoadAllSprites(DIE_SPRITES_PATH);
    // A path may end on screen: its last key puts the gift away.
    if (Ani) Ani->SetEventHandler("EndAni", [this] { EndAni(); });
    isClick = false;
    // Draws the first path and start side, which Init relies on.
    PutAway();
}

void FlyingGift::Init() {
    isClick = false;
    node().SetActive(true);
    if (SpriteRender) {
        SpriteRender->sprite = GiftSprite;
        // Paths 4 to 7 start on the right, matching the side chosen in PutAway, so their picture
        // is mirrored.
        SpriteRender->flipX = current_Ani > 3;
    }
    SetAlpha(1);
    if (Ani) {
        Ani->SetBool(ANI_BASE, false);
        Ani->SetEnabled(true);
        Ani->SetTrigger(AniParams[size_t(current_Ani)]);
    }
    StartSequence(DistCheck());
}

Engine::Sequence FlyingGift::DistCheck() {
    while (GameMgr->IsPlayGame() && !isClick) {
        if (GameMgr->IsBackMenu()) co_await Engine::NextFrame{};
        if (GameMgr->GetBall()) {
            const Engine::Vec2 d = GameMgr->GetBall()->node().Position().xy() - node().Position().xy();
            if (d.Length() < CATCH_DISTANCE) {
                End();
                break;
            }
        }
        co_await Engine::NextFrame{};
    }
    // After a catch during play the fade puts the gift away; only a stopped game needs it done
    // here.
    if (!GameMgr->IsPlayGame()) EndAni();
}

void FlyingGift::End() {
    // A tap and the ball in the same frame: the first catch wins.
    if (isClick) return;
    isClick = true;
    if (Ani) {
        // Stopped before the picture is swapped, so the path no longer drives the gift while it
        // fades.
        Ani->SetEnabled(false);
        Ani->SetBool(ANI_BASE, true);
    }
    // Path 6 takes picture 2. The second modulo keeps the index in range when fewer than four
    // pictures were loaded.
    if (SpriteRender && !Die_Sprites.empty())
        SpriteRender->sprite = Die_Sprites[size_t(current_Ani % 4) % Die_Sprites.size()];
    const Engine::Vec2 p = node().Position().xy();
    // Without a camera the world position is passed on unchanged.
    const Engine::Vec2 screen = GameMgr->MainCamera() ? GameMgr->MainCamera()->WorldToScreenPoint(p) : p;
    GameMgr->GetItemAction(screen, Defines::GetItem::Borad_IceCream, 1, true);
    StartSequence(StartDie());
}

Engine::Sequence FlyingGift::StartDie() {
    co_await Engine::WaitForSeconds(DIE_WAIT);
    StartSequence(Faid(FADE_STEP, 1));
}

Engine::Sequence FlyingGift::Faid(float _scale, int _type) {
    float alpha = _type == 0 ? 0.0f : 1.0f;
    // Fading out starts at alpha 1, so the limit must lie above 1 or the loop would put the gift
    // away at once. At -0.05 a frame the fade takes about 21 frames, until alpha drops below 0.
    const float limit = _type == 0 ? 1.0f : 1.1f;
    for (;;) {
        if (alpha < limit) {
            alpha += _scale;
            SetAlpha(alpha);
        }
        if (alpha < limit && (alpha >= 0 || _type != 1)) {
            co_await Engine::NextFrame{};
            continue;
        }
        PutAway();
        co_return;
    }
}

void FlyingGift::EndAni() {
    // Also ends DistCheck when the path ran out without a catch.
    isClick = true;
    if (Ani) {
        Ani->SetEnabled(false);
        Ani->SetBool(ANI_BASE, true);
    }
    PutAway();
}

void FlyingGift::PutAway() {
    // The number indexes the eight names in AniParams, so it must stay within 0 to 7. Drawn here,
    // it lets the gift wait on the correct side before it is shown.
    current_Ani = Engine::Random::Range(0, 8);
    node().localPosition = {current_Ani >= 4 ? HOME_X : -HOME_X, 0, 0};
    node().SetActive(false);
}

void FlyingGift::SetAlpha(float _alpha) {
    if (SpriteRender) SpriteRender->color.Change([&](auto& v_) { v_.a = _alpha; });
}

}  // namespace Tavrino
