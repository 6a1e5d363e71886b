#pragma once
// One ice-cream icon of the pool: it fades in while whirling about a point
// near where the ice cream was earned, then flies up to the ice-cream
// counter, where the ice cream it carries is credited. The pool is a
// persistent overlay canvas whose children are these icons; an icon that is
// showing is busy.
#include "core/Defines.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {
class Camera;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;
using ReadOnlys::Defines;

class GetItem : public Engine::Behaviour {
public:
    static constexpr float GIFT_TURN_SPEED = 450.0f;  // degrees per second
    static constexpr float BOARD_TURN_SPEED = 750.0f;
    static constexpr float FLIGHT_SPEED = 0.78f;     // screen heights per second
    static constexpr float ARRIVAL_DISTANCE = 0.1f;  // display camera units
    static constexpr float ALPHA_STEP = 0.05f;       // per frame

    void Awake() override;

    // Starts the flight from the screen point _pos (pixels, origin bottom
    // left). The icon carries _value ice cream; _inBatch marks an icon whose
    // ice cream is counted in the controller's GetIcecream().
    void Init(Engine::Vec3 _pos, Defines::GetItem _getItemType, int _value = 1, bool _inBatch = false);
    bool Busy() const;
    // Credits what the icon carries now and puts it away, without the arrival sound.
    void LandNow();

    Engine::Sequence ItemRotateAround(Engine::Vec3 _pos);
    Engine::Sequence ItemMoveAction(Engine::Vec3 _dir, float _alpha);
    static void SetAlpha(Engine::UiImage& _image, float _alpha);

    // Where the icon is, in screen pixels, and moving it there.
    Engine::Vec2 ScreenPoint() const;
    void SetScreenPoint(Engine::Vec2 _screen);
    // A point of the screen interface in screen pixels (the centre of its rectangle).
    static Engine::Vec2 ScreenPointOf(const Engine::Node& _uiNode);

    GameManager* GameMgr = nullptr;
    Engine::Camera* UI_Camera = nullptr;
    Engine::Vec2 InitPos;
    Defines::GetItem current_ItemType = Defines::GetItem::Borad_IceCream;
    int value = 1;
    bool inBatch = false;
    // The whirl is over and the icon climbs straight to the counter.
    bool isClimbing = false;

private:
    Engine::Vec2 ToWorld(Engine::Vec2 _screen) const;
    void Arrive(bool _sound);
    Engine::UiImage* image = nullptr;
};

}  // namespace Tavrino
