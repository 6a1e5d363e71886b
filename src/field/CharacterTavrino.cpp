/*
 * Drives the mascot's moods and the heart signs that rise beside it. Moods are flags in the
 * animator, kept exclusive by SetAni. A heart sign is moved by a sequence that compares its own
 * number with a counter per sign after each wait, so the newest run alone keeps control of that
 * sign.
 */
#include "field/CharacterTavrino.h"

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/animation/Animator.h"
#include "platform/render/SpriteRenderer.h"

namespace Tavrino {
using ReadOnlys::Defines;

void CharacterTavrino::Awake() {
    GameMgr = GameManager::Inst();
    // The moods move the body about its own origin, so the machine sits on the body.
    ani = node().GetComponentInChildren<Engine::Animator>(true);
    Plus = &node().Part("Plus");
    Minus = &node().Part("Minus");
}

void CharacterTavrino::SetAni(const std::string& _str, bool _bool) {
    if (InBurningTutorialStep(*GameMgr)) return;
    if (!ani) return;
    ani->SetBool(_str, _bool);
    // The other moods are cleared even when _bool is false, so switching success off also ends a
    // running failure or burning mood.
    for (const char* mood :
         {Defines::ANI_STR_PARAM_SUCCESS, Defines::ANI_STR_PARAM_FAIL, Defines::ANI_STR_PARAM_BURNING})
        if (_str != mood && ani->GetBool(mood)) ani->SetBool(mood, false);
}

void CharacterTavrino::SetAlpha(Engine::Node* _obj, float _alpha) {
    auto* sign = _obj ? _obj->GetComponent<Engine::SpriteRenderer>() : nullptr;
    if (!sign) return;
    // The sign borrows the body sprite's colour, so a tint on the mascot shows on it too; without
    // a body sprite it is white.
    const auto* own = ani ? ani->node().GetComponent<Engine::SpriteRenderer>() : nullptr;
    const Engine::Color base = own ? own->color : Engine::Color::White();
    sign->color = {base.r, base.g, base.b, _alpha};
}

Engine::Sequence CharacterTavrino::HeartIncreaseAction(Defines::IncreaseType _type) {
    const bool plus = _type == Defines::IncreaseType::Plus;
    Engine::Node* sign = plus ? Plus : Minus;
    if (!sign) co_return;
    // Plus and minus count separately and may rise together. If a second plus starts while run 1
    // is rising, the counter becomes 2 and run 1 stops after its next frame, leaving the sign to
    // run 2.
    const int generation = ++signGeneration[plus ? 1 : 0];
    auto current = [this, plus, generation] { return signGeneration[plus ? 1 : 0] == generation; };

    Engine::Vec3 p = sign->Position();
    sign->SetPosition({p.x, Defines::TAVRINO_HP_POS_Y, p.z});
    float alpha = 0;
    sign->SetActive(true);
    SetAlpha(sign, alpha);
    while (sign->Position().y < Defines::TAVRINO_HP_ACTION_END_POS_Y) {
        // Alpha grows per frame and passes 1 on the 13th (13 x 0.08 = 1.04), while the height
        // grows with time.
        alpha += SIGN_ALPHA_STEP;
        SetAlpha(sign, alpha);
        p = sign->Position();
        sign->SetPosition({p.x, p.y + SIGN_RISE_SPEED * Engine::Time::deltaTime, p.z});
        co_await Engine::NextFrame{};
        if (!current()) co_return;
    }
    co_await Engine::WaitForSeconds(SIGN_LINGER_TIME);
    // An overtaken run must not hide the sign, which the newer one is still showing.
    if (current()) sign->SetActive(false);
}

}  // namespace Tavrino
