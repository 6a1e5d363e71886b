#pragma once
// The mascot beside the play field. Its state machine acts out success,
// failure and burning mode (at most one mood at a time), and a small plus or
// minus heart sign rises from it when a heart is won or lost.
// Children by position: 0 the plus sign, 1 the minus sign, 2 the body with
// its sprite and state machine.
#include <array>
#include <string>

#include "core/Defines.h"
#include "platform/Component.h"

namespace Engine {
class Animator;
class Node;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class CharacterTavrino : public Engine::Behaviour {
public:
    void Awake() override;

    // Sets one mood and switches the other moods off; does nothing in the tutorial's burning step.
    void SetAni(const std::string& _str, bool _bool);
    // Shows the heart sign rising and fading in, then hides it (started by the caller).
    Engine::Sequence HeartIncreaseAction(ReadOnlys::Defines::IncreaseType _type);
    // Colours the sign with the mascot's own colour and the given alpha.
    void SetAlpha(Engine::Node* _obj, float _alpha);

    // Seconds a risen sign stays before it hides.
    static constexpr float SIGN_LINGER_TIME = 0.3f;
    static constexpr float SIGN_ALPHA_STEP = 0.08f;
    static constexpr float SIGN_RISE_SPEED = 1.0f;

    GameManager* GameMgr = nullptr;
    Engine::Animator* ani = nullptr;
    Engine::Node* Plus = nullptr;
    Engine::Node* Minus = nullptr;

private:
    // A newer sequence for a sign ends the older one, which would otherwise move it too.
    std::array<int, 2> signGeneration{};
};

}  // namespace Tavrino
