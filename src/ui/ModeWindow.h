#pragma once
// The mode window: the current topic, the success rate of each mode and the
// three mode buttons. Children by position: 0 topic name, 1-3 the Practice,
// Challenge and Hard buttons (each with its rate label as first child), 4 the
// back button, 5 the marker beside the chosen mode.
#include <array>

#include "platform/Component.h"

namespace Engine {
class Node;
class Text;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class ModeWindow : public Engine::Behaviour {
public:
    static constexpr const char* ANSWER_RATE_EN = "Success rate :  ";
    static constexpr const char* ANSWER_RATE_KOR = "Success rate :  ";
    // The marker sits this far below the chosen button.
    static constexpr float ARROW_OFFSET_Y = 6.0f;

    void Awake() override { Setup(); }
    // Finds the parts; safe to call more than once (the window starts hidden).
    void Setup();

    void ModeWndInit();
    void PracticeModeButton();
    void ChallengeModeButton();
    void HardModeButton();
    void ModeWindowBackButton();

    GameManager* GameMgr = nullptr;
    Engine::Text* topicText = nullptr;
    std::array<Engine::Text*, 3> successText{};
    std::array<Engine::Node*, 3> ModeButtonTr{};
    Engine::Node* arrowTr = nullptr;

private:
    void ChooseMode(int _mode);
    void PlaceArrow();
    bool ready = false;
};

}  // namespace Tavrino
