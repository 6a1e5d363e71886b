/*
 * Thin forwarders that hold no state: each takes the controller, reads the interface or mascot
 * from it and passes the request on, so callers need no null checks. Work that spans frames is
 * started as a sequence, the neon sign's on the controller and the heart sign's on the mascot.
 */
#include "core/HudCalls.h"

#include "core/GameManager.h"
#include "field/CharacterTavrino.h"
#include "platform/Node.h"
#include "platform/animation/Animator.h"
#include "ui/MainUI.h"

namespace Tavrino {

void HudQuestion(GameManager& _g, const std::string& _front, const std::string& _shadow) {
    if (_g.Main_UI()) _g.Main_UI()->SetQrestionText(_front, _shadow);
}

void HudQuizHint(GameManager& _g, const std::string& _korean) {
    if (_g.Main_UI()) _g.Main_UI()->SetQuizHint(_korean);
}

void HudLevelLine(GameManager& _g, const std::string& _front, const std::optional<std::string>& _shadow) {
    if (_g.Main_UI()) _g.Main_UI()->SetLevelText(_front, _shadow);
}

void HudStartNeonsign(GameManager& _g) {
    if (_g.Main_UI()) _g.StartSequence(_g.Main_UI()->StartNeonsign());
}
void HudHeartBoom(GameManager& _g, int _index) {
    if (_g.Main_UI()) _g.Main_UI()->HeartBoomStart(_index);
}
void HudHeartBack(GameManager& _g, int _index) {
    // Five heart slots, 0 to 4: an index of -1 or 5 returns here, before the cast to size_t and
    // the array read.
    if (!_g.Main_UI() || _index < 0 || _index > 4) return;
    Engine::Node* heart = _g.Main_UI()->Heart[size_t(_index)];
    if (!heart) return;
    heart->SetActive(true);
    // A heart without an animator is still shown; just the idle trigger is skipped.
    if (auto* ani = heart->GetComponent<Engine::Animator>()) ani->SetTrigger(ReadOnlys::Defines::ANI_STR_PARAM_IDLE);
}
void HudHeartSign(GameManager& _g, ReadOnlys::Defines::IncreaseType _type) {
    // An inactive parent also counts as hidden; the request is then dropped, not kept for later.
    if (_g.Tavrino_Ani() && _g.Tavrino_Ani()->node().activeInHierarchy())
        _g.Tavrino_Ani()->StartSequence(_g.Tavrino_Ani()->HeartIncreaseAction(_type));
}

}  // namespace Tavrino
