#pragma once
// One topic picture of the topic window: a press darkens it, and a single
// click (not a double tap, not the end of a scroll) chooses or offers the
// topic. Its number is the picture's name ("0" to "19").
#include "platform/Component.h"

namespace Engine {
class ScrollRect;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;
class TopicWindow;

class SelectTopicButton : public Engine::Behaviour {
public:
    static constexpr float PRESSED_TINT = 0.75f;

    void Awake() override { Setup(); }
    // Takes the controller, the window and the number; safe to call again.
    void Setup();

    void OnPointerDown();
    void OnPointerUp();
    void OnClick();

    GameManager* GameMgr = nullptr;
    TopicWindow* TopicWnd = nullptr;
    Engine::UiImage* TopicImage = nullptr;
    int Index = -1;

private:
    Engine::ScrollRect* scroll = nullptr;
    bool ready = false;
};

}  // namespace Tavrino
