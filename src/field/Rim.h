#pragma once
// A hoop's solid edge: a touch spoils the clean shot and, on a second-row
// board, any first-row basket of the same throw.
#include "platform/Component.h"

namespace Tavrino {

class GameManager;
class Board;

class Rim : public Engine::Behaviour {
public:
    GameManager* GameMgr = nullptr;
    Board* parentBoard = nullptr;

    void Awake() override;
    void OnCollisionEnter2D(Engine::Collider2D& _other, const Engine::ContactInfo& _contact) override;
};

}  // namespace Tavrino
