#pragma once
// One owned ball in the customisation grid: made from its template the first
// time the ball is shown and kept with the ball. Child 0 is the ball's picture.
#include "platform/Component.h"

namespace Engine {
class UiImage;
}

namespace Tavrino {

class CustomizeWindow;
class GameManager;

class CustomBallButton : public Engine::Behaviour {
public:
    void Awake() override;

    void OnPointerDown();
    void OnPointerUp();
    // A single tap chooses the ball; a drag of the grid chooses nothing.
    void OnClick();

    int Index = 0;
    Engine::UiImage* BtnImage = nullptr;
    GameManager* GameMgr = nullptr;
    CustomizeWindow* Window = nullptr;
};

}  // namespace Tavrino
