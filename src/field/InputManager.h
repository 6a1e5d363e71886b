#pragma once
// Per-frame input on the controller's object: a flick on the resting ball
// throws it, a tap catches the flying gift, and the back key closes what is
// open or asks to quit.
#include "field/AimGuide.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Tavrino {

class GameManager;

class InputManager : public Engine::Behaviour {
public:
    GameManager* GameMgr = nullptr;
    Engine::Vec2 TouchBeginPos;
    Engine::Vec2 TouchEndPos;
    float time = 0;
    // Back key locked: presses are ignored while set.
    bool isBackButton = false;

    void Awake() override;
    void Update() override;

    void BallTouchBegin();
    Engine::Sequence BallTouchEnd();
    void BackButton();
    Engine::Sequence LateBackButtonUp();
    // The dotted aim guide is up (while a finger drags the ball).
    bool AimGuideShown() const { return guide.Shown(); }

private:
    // The guide for the drag from TouchBeginPos to TouchEndPos, or none.
    void UpdateGuide();
    AimGuide guide;
    bool guideAllowed = true;  // the build setting
    bool BackHeld() const;
    void BackAction();
};

}  // namespace Tavrino
