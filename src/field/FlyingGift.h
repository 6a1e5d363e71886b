#pragma once
// The gift that now and then flies across the play field on one of eight
// animated paths. A tap or the ball catches it: it shows its caught picture,
// pays one ice cream through the icon flight and fades away.
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace Engine {
class Animator;
class SpriteRenderer;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class FlyingGift : public Engine::Behaviour {
public:
    static constexpr float CATCH_DISTANCE = 1.0f;  // ball to gift, world units
    static constexpr float DIE_WAIT = 1.0f;
    static constexpr float FADE_STEP = -0.05f;
    static constexpr float HOME_X = 4.0f;
    static constexpr const char* ANI_BASE = "Base";
    static constexpr const char* DIE_SPRITES_PATH = "Image/FlyingIcons_Die";

    void Awake() override;

    void Init();
    void End();
    void EndAni();

    Engine::Sequence DistCheck();
    Engine::Sequence StartDie();
    Engine::Sequence Faid(float _scale, int _type);
    void SetAlpha(float _alpha);

    bool isClick = false;
    Engine::Animator* Ani = nullptr;
    Engine::SpriteRenderer* SpriteRender = nullptr;
    GameManager* GameMgr = nullptr;
    std::vector<Engine::SpritePtr> Die_Sprites;
    std::vector<std::string> AniParams;
    int current_Ani = 0;
    // The flying picture, put back at each start (a catch swaps it).
    Engine::SpritePtr GiftSprite;

private:
    void PutAway();
};

}  // namespace Tavrino
