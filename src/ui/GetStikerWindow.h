#pragma once
// The sticker draw: 100 ice cream buy one random ball sticker. A draw rolls a
// grade (Normal, Rare, Unique) and then a ball of that grade; a ball already
// owned turns into 1 ruby. After a number of duplicates of a grade the next
// draw of that grade is sure to be a new ball, and players without a Unique
// ball get a bonus on the Unique chance. Opened from the customisation
// window and returns to it.
//
// Children by position: 0 title, 1 back button, 2 hint, 3 chances line,
// 4 price, 5 ice-cream icon, 6 the draw button (its animation has the trigger
// "isPlay"), 7 and 8 (8 is the ice-cream count), 9 and 10 decoration, 11 the
// press hint.
#include <functional>
#include <vector>

#include "core/Defines.h"
#include "platform/Component.h"

namespace Engine {
class Animator;
class Node;
class Text;
}  // namespace Engine

namespace Tavrino {

class GameManager;
using ReadOnlys::Defines;

class GetStikerWindow : public Engine::Behaviour {
public:
    static constexpr float DRAW_ANIMATION_TIME = 4.0f;

    void Awake() override { Setup(); }
    // Finds the parts and wires the buttons; runs once (the window starts hidden).
    void Setup();

    void StikerWndInit();
    void OnClickPush();
    void StikerWindowBackButton();
    // One draw: takes the ice cream, rolls, gives a ball or a ruby, shows it and saves the wallet.
    void GetItem();
    // The grade roll: 0.001 to 1.000 in steps of 0.001, from the shared generator seeded by the tick count.
    float GetPercent();
    Engine::Sequence WaitAni(Engine::Animator* _ani, float _time, std::function<void()> _action);

    // Duplicates of a grade after which its next draw is sure to be new: Unique 1, Rare 2, Normal 3.
    static int OverLapThreshold(Defines::BallType _type);
    // The grade of a roll: Unique up to bonus + UniquePoint, Rare up to bonus + RarePoint, else Normal.
    static Defines::BallType RollGrade(float _p, float _bonus, float _uniquePoint, float _rarePoint);

    bool isPush = false;
    Engine::Animator* GetButtonAni = nullptr;
    Engine::Node* PushImage = nullptr;
    Engine::Text* IcecreamText = nullptr;
    GameManager* GameMgr = nullptr;

private:
    void ShowIceCream();
    void ShowChances();
    void NotEnoughIceCream();
    // Where the short-of-ice-cream notice's Yes leads: the ice-cream exchange.
    void OpenIceCreamStore();
    bool ready = false;
};

}  // namespace Tavrino
