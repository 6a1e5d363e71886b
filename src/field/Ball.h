#pragma once
// The one ball: at rest at the bottom, rising and shrinking with collisions
// off, falling with collisions on, and back to rest once it leaves the field.
#include "field/FlickAim.h"
#include "platform/Component.h"

namespace Engine {
class Node;
class SpriteRenderer;
class Rigidbody2D;
class CircleCollider2D;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class Ball : public Engine::Behaviour {
public:
    bool bShooting = false;
    bool isTrowing = false;
    Engine::SpriteRenderer* sprite = nullptr;
    Engine::SpriteRenderer* spriteShadow = nullptr;
    GameManager* GameMgr = nullptr;
    Engine::Node* Shadow = nullptr;
    Engine::Rigidbody2D* rig = nullptr;
    Engine::CircleCollider2D* coll = nullptr;
    int prevModeLevel = 0;
    float BallSetPosX = 0;

    void Awake() override;
    void Update() override;

    void Init();
    // _x: the x of the flick's unit direction (upwards); the aim setting
    // decides how far sideways that sends the ball.
    void ShootBall(float _x);
    FlickMapping Mapping() const { return flickMapping; }

    Engine::Sequence Throwing();
    Engine::Sequence Droping();
    Engine::Sequence Faid(Engine::Node* _obj, float _scale, int _type);
    void ReducScale(Engine::Node* _obj, float _scale);
    static void SetAlpha(Engine::SpriteRenderer& _sprite, float _alpha);

private:
    void ChooseRestX();
    float SidewaysForce(float _x);
    int DropOrder(float _y) const;
    FlickMapping flickMapping = FlickMapping::FollowFinger;
    // Moved on by every Init: the sequences of a throw cut short by a reset
    // end without reporting a drop.
    int throwNumber = 0;
    // The ball's picture and shadow were put away under a covering window.
    bool hiddenByWindow = false;
};

}  // namespace Tavrino
