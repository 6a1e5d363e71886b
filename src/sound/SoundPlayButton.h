#pragma once
// The speaker button of the play screen: says the current word again, or
// opens the option window when effects are switched off.
#include "platform/Component.h"

namespace Tavrino {

class GameManager;

class SoundPlayButton : public Engine::Behaviour {
public:
    void Awake() override;
    void ButtonClick();

    GameManager* GameMgr = nullptr;
};

}  // namespace Tavrino
