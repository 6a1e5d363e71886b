/*
 * Flies one ice-cream icon from where it was earned to the counter and credits its amount on
 * arrival. Init() places and shows the icon and starts ItemRotateAround(), which hands over to
 * ItemMoveAction(), which ends in Arrive(). LandNow() cuts either stage short and goes straight to
 * Arrive(). The icon is moved in screen pixels through SetScreenPoint(), while distances and
 * directions are measured in display camera units through ToWorld(). The node's active flag
 * doubles as the busy state.
 */
#include "field/GetItem.h"

#include <cmath>

#include "core/GameManager.h"
#include "field/FieldCalls.h"
#include "platform/Node.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "ui/MainUI.h"

namespace Tavrino {

namespace {

Engine::Canvas* CanvasAbove(const Engine::Node& _n) {
    for (const Engine::Node* p = &_n; p; p = p->Parent())
        if (auto* c = p->GetComponent<Engine::Canvas>()) return c;
    return nullptr;
}

// Screen pixels per canvas unit; a node outside any canvas gets 1, so its units count as pixels.
float CanvasScale(const Engine::Node& _n) {
    const auto& w = Engine::World::Current();
    const Engine::Canvas* c = CanvasAbove(_n);
    return c ? c->ScaleFactor(w.screenWidth, w.screenHeight) : 1.0f;
}

// Turns _p about _pivot by _degrees (counter-clockwise for positive angles).
Engine::Vec2 RotateAbout(Engine::Vec2 _p, Engine::Vec2 _pivot, float _degrees) {
    const float r = _degrees * Engine::kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    const Engine::Vec2 d = _p - _pivot;
    return {_pivot.x + d.x * c - d.y * s, _pivot.y + d.x * s + d.y * c};
}

float Dot(Engine::Vec2 _a, Engine::Vec2 _b) { return _a.x * _b.x + _a.y * _b.y; }

// One of the two offset ranges, chosen by a coin: 0.1 to 0.5 or -0.5 to -0.1.
float PivotOffset() {
    return Engine::Random::Range(0, 2) == 0 ? Engine::Random::Range(0.1f, 0.5f) : Engine::Random::Range(-0.5f, -0.1f);
}

}  // namespace

void GetItem::Awake() {
    GameMgr = GameManager::Inst();
    image = node().GetComponent<Engine::UiImage>();
}

bool GetItem::Busy() const { return node().activeSelf(); }

Engine::Vec2 GetItem::ScreenPointOf(const Engine::Node& _uiNode) {
    const Engine::UiFrame f = Engine::ComputeUiFrame(_uiNode);
    // The pivot is the frame's origin, so the centre lies at size * (0.5 - pivot): a 100 by 40
    // frame with pivot (0, 1) has it at (50, -20).
    const Engine::Vec2 c = f.ToCanvas({f.size.x * (0.5f - f.pivot.x), f.size.y * (0.5f - f.pivot.y)});
    const float s = CanvasScale(_uiNode);
    return {c.x * s, c.y * s};
}

Engine::Vec2 GetItem::ScreenPoint() const { return ScreenPointOf(node()); }

void GetItem::SetScreenPoint(Engine::Vec2 _screen) {
    // The pool's canvas fills the screen and its icons sit about its centre.
    const auto& w = Engine::World::Current();
    const float s = CanvasScale(node());
    // Pixels become canvas units measured from the centre: on a 1080x1920 screen at scale 2 the
    // canvas is 540x960, and pixel (810, 960) lands at (135, 0).
    const Engine::Vec2 size{float(w.screenWidth) / s, float(w.screenHeight) / s};
    node().localPosition = {_screen.x / s - size.x * 0.5f, _screen.y / s - size.y * 0.5f, 0};
}

Engine::Vec2 GetItem::ToWorld(Engine::Vec2 _screen) const {
    if (UI_Camera) return UI_Camera->ScreenToWorldPoint(_screen);
    // Without the display camera: its usual scale, 100 pixels a unit at the reference height.
    const auto& w = Engine::World::Current();
    const float ppu = float(w.screenHeight) / 19.2f;
    return {_screen.x / ppu, _screen.y / ppu};
}

void GetItem::SetAlpha(Engine::UiImage& _image, float _alpha) {
    // Both stages keep adding ALPHA_STEP past full opacity, so the cap sits here.
    _image.color.Change([&](Engine::Color& c) { c.a = std::fmin(_alpha, 1.0f); });
}

void GetItem::Init(Engine::Vec3 _pos, Defines::GetItem _getItemType, int _value, bool _inBatch) {
    if (!GameMgr) GameMgr = GameManager::Inst();
    if (GameMgr->Main_UI()) {
        UI_Camera = GameMgr->Main_UI()->UI_Camera;
        // The icons scale with the interface they fly over.
        auto* mine = CanvasAbove(node());
        auto* theirs = CanvasAbove(GameMgr->Main_UI()->node());
        // Must come before SetScreenPoint(), which divides by this canvas's scale.
        if (mine && theirs && mine != theirs) mine->matchWidthOrHeight = theirs->matchWidthOrHeight;
    }
    node().SetActive(true);
    if (!image) image = node().GetComponent<Engine::UiImage>();
    InitPos = ToWorld(_pos.xy());
    SetScreenPoint(_pos.xy());
    node().localRotation = 0;
    current_ItemType = _getItemType;
    value = _value;
    inBatch = _inBatch;
    isClimbing = false;
    // If there is no counter the start point serves as the target, so the icon still whirls and
    // ends in Arrive().
    Engine::Vec2 counter = _pos.xy();
    if (GameMgr->Main_UI() && GameMgr->Main_UI()->Icecream) counter = ScreenPointOf(*GameMgr->Main_UI()->Icecream);
    const Engine::Vec2 t = ToWorld(counter);
    StartSequence(ItemRotateAround({t.x, t.y, 0}));
}

Engine::Sequence GetItem::ItemRotateAround(Engine::Vec3 _pos) {
    const Engine::Vec2 target = _pos.xy();
    const float sign = Engine::Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
    float turned = 0;
    const float dx = PivotOffset();
    const float dy = PivotOffset();
    const Engine::Vec2 pivot{InitPos.x + dx, InitPos.y + dy};
    const Engine::Vec2 away = pivot - target;
    // d is positive while the icon is on the target's side of the pivot. With pivot (0, 0), target
    // (0, 10) and the icon at (0.3, 0.4), away is (0, -10) and d is 4.
    float d = Dot(pivot - ToWorld(ScreenPoint()), away);
    const float limit = d > 0 ? 180.0f : 360.0f;
    const float speed = current_ItemType == Defines::GetItem::Gift_IceCream ? GIFT_TURN_SPEED : BOARD_TURN_SPEED;
    float alpha = 0;
    if (image) SetAlpha(*image, alpha);
    // The rotation is done in pixels, so the pivot is converted too; without a camera this undoes
    // the division in ToWorld().
    const Engine::Vec2 pivotScreen = UI_Camera ? UI_Camera->WorldToScreenPoint(pivot)
                                               : pivot * (float(Engine::World::Current().screenHeight) / 19.2f);
    for (;;) {
        // Both tests must pass: after its 180 or 360 degrees the icon circles on until it is on
        // the target's side, and only then leaves. At 750 degrees a second the shorter limit takes
        // 0.24 s.
        if (turned > limit && d > 0) {
            StartSequence(ItemMoveAction(_pos, alpha));
            co_return;
        }
        alpha += ALPHA_STEP;
        if (image) SetAlpha(*image, alpha);
        SetScreenPoint(RotateAbout(ScreenPoint(), pivotScreen, speed * sign * Engine::Time::deltaTime));
        turned += speed * Engine::Time::deltaTime;
        d = Dot(pivot - ToWorld(ScreenPoint()), away);
        node().localRotation = 0;
        co_await Engine::NextFrame{};
    }
}

Engine::Sequence GetItem::ItemMoveAction(Engine::Vec3 _dir, float _alpha) {
    const Engine::Vec2 target = _dir.xy();
    const float speed = float(Engine::World::Current().screenHeight) * FLIGHT_SPEED;
    float alpha = _alpha;
    isClimbing = true;
    Engine::Vec2 m = ToWorld(ScreenPoint());
    // The height test ends the flight of an icon that steps over the target: on a screen 1920
    // pixels high it moves about 25 pixels in a 1/60 s frame, while ARRIVAL_DISTANCE is 10 pixels
    // at 100 pixels a unit.
    while ((m - target).Length() > ARRIVAL_DISTANCE && m.y < target.y) {
        alpha += ALPHA_STEP;
        if (image) SetAlpha(*image, alpha);
        Engine::Vec2 dir = target - m;
        const float len = dir.Length();
        dir = len > 0 ? dir / len : Engine::Vec2{0, 0};
        m = ToWorld(ScreenPoint());
        SetScreenPoint(ScreenPoint() + dir * (speed * Engine::Time::deltaTime));
        co_await Engine::NextFrame{};
    }
    Arrive(true);
}

void GetItem::LandNow() {
    if (!Busy()) return;
    // The running stage has to stop first, or it would go on moving the icon and could reach
    // Arrive() a second time.
    StopAllSequences();
    Arrive(false);
}

void GetItem::Arrive(bool _sound) {
    // Each icon credits what it carries, so ice cream that could not get an
    // icon of its own (pool full) was credited at launch and nothing is counted twice.
    // Nothing is left on board: a wallet written below counts it once, in the balance.
    const int carried = value;
    value = 0;
    GameMgr->IceCreamLanded(carried);
    if (inBatch) {
        GameMgr->BatchIconLanded(carried);
    }
    if (_sound) PlayEffect(*GameMgr, Defines::EffectSound::Icecream, Defines::EffectAudioType::Second);
    // Hidden last: this ends Busy() and frees the icon for another Init().
    node().SetActive(false);
}

}  // namespace Tavrino
