#pragma once
// The level flow's calls into the play scene's interface and the mascot.
// Each does nothing when its object is not there, as in a bare test world.
#include <optional>
#include <string>

#include "core/Defines.h"
#include "platform/Math.h"

namespace Tavrino {

class GameManager;

void HudQuestion(GameManager& _g, const std::string& _front, const std::string& _shadow);
// The quiz's Korean hint under the prompt; empty: none.
void HudQuizHint(GameManager& _g, const std::string& _korean);
void HudLevelLine(GameManager& _g, const std::string& _front, const std::optional<std::string>& _shadow);
void HudStartNeonsign(GameManager& _g);
void HudHeartBoom(GameManager& _g, int _index);
void HudHeartBack(GameManager& _g, int _index);
void HudHeartSign(GameManager& _g, ReadOnlys::Defines::IncreaseType _type);

}  // namespace Tavrino
