#include "core/HudCalls.h"

#include "core/GameManager.h"

namespace Tavrino {

namespace {
std::string gQuestion;
std::string gLevelLine;
}  // namespace

const std::string& LastQuestionText() { return gQuestion; }
const std::string& LastLevelLine() { return gLevelLine; }

void HudQuestion(GameManager& _g, const std::string& _front, const std::string& _shadow) {
    gQuestion = _front;
    (void)_g;
    (void)_shadow;
}

void HudLevelLine(GameManager& _g, const std::string& _front, const std::optional<std::string>& _shadow) {
    gLevelLine = _front;
    (void)_g;
    (void)_shadow;
}

void HudStartNeonsign(GameManager& _g) { (void)_g; }
void HudHeartBoom(GameManager& _g, int _index) { (void)_g; (void)_index; }
void HudHeartBack(GameManager& _g, int _index) { (void)_g; (void)_index; }
void HudHeartSign(GameManager& _g, ReadOnlys::Defines::IncreaseType _type) { (void)_g; (void)_type; }
void HudStartFlyingGift(GameManager& _g) { (void)_g; }
void HudStartTutorialRoutine(GameManager& _g) { (void)_g; }
void HudGameClear(GameManager& _g, bool _failed) { (void)_g; (void)_failed; }
void HudInitGame(GameManager& _g) { (void)_g; }
bool HudIconBusy(GameManager& _g, int _index) { (void)_g; (void)_index; return false; }
void HudLaunchIcon(GameManager& _g, int _index, Engine::Vec2 _pos, ReadOnlys::Defines::GetItem _type) {
    (void)_g; (void)_index; (void)_pos; (void)_type;
}

}  // namespace Tavrino
