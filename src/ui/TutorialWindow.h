#pragma once
// The guided first game, as an overlay over the menu and the play field: a
// pointer at the element being explained, a demo of the flick, and a
// text on its own panel. The controller shows the steps at the moments the
// level flow reaches them; a tap on the overlay moves the menu steps on.
//
// Children by position: 0 pointer, 1 flick demo (ghost ball, hand), 2 text
// (on its panel, with the tap hint as its child).
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {
class Button;
class Node;
class Text;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class TutorialWindow : public Engine::Behaviour {
public:
    // Where the text goes from the play step on (bottom of the screen).
    static constexpr Engine::Vec2 PLAY_TEXT_POS{0, 100};
    static constexpr Engine::Vec2 MENU_POINTER_OFFSET{50, -50};
    static constexpr Engine::Vec2 PLAY_POINTER_OFFSET{50, -100};
    static constexpr float TAP_HIDE_WAIT_IN_PLAY = 2.5f;
    static constexpr float NEXT_STEP_WAIT = 0.5f;
    static constexpr float END_HIDE_WAIT = 1.0f;

    void Awake() override { Setup(); }
    // Creation: finds the parts; runs once.
    void Setup();

    void SetTutorial();
    void TouchBegin();
    Engine::Sequence WaitHideInfo(float _time);
    void HideInfo();
    Engine::Sequence TextFadeAction(bool _bool);
    void SetTextAlpha(float _alpha);

    int ProgressCount = 0;
    Engine::UiImage* Panel_Image = nullptr;
    Engine::Text* InfoText = nullptr;
    bool isEnd = false;
    GameManager* GameMgr = nullptr;
    Engine::Node* PointAni = nullptr;
    Engine::Node* InfoAni = nullptr;
    std::string sysLanguage;
    bool isFading = false;
    bool isStartNext = false;

    // The flick demo on the real ball: the hand's fingertip starts on the
    // ball and flicks it up twice, then once towards the side.
    static constexpr float DEMO_FLICK_SIDE_DEGREES = 35.0f;
    // The pointer picture's fingertip, from its centre, in its 150-unit rectangle.
    static constexpr Engine::Vec2 DEMO_FINGERTIP{-9, 66};
    Engine::Sequence FlickDemo();
    // Where the demo's fingertip presses at the start of a flick, in screen pixels.
    Engine::Vec2 DemoTouchScreenPoint() const;

private:
    void ShowText(int _row);
    void PointAt(Engine::Node* _target, Engine::Vec2 _offset);
    void CatchTouches(bool _on);
    void KeepOnScreen(Engine::Node& _n);
    void OpenReward();
    // Puts the demo's ghost ball _ball and fingertip _finger (canvas units
    // from the real ball's centre) over the real ball.
    void PlaceDemo(Engine::Vec2 _ball, Engine::Vec2 _finger, float _ballAlpha, float _handAlpha);
    Engine::Vec2 BallCanvasPoint(float* _radius) const;
    Engine::UiImage* textPanel = nullptr;
    Engine::Text* tapHint = nullptr;
    bool ready = false;
};

}  // namespace Tavrino
