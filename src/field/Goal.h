#pragma once
// The trigger area inside a hoop: judges a ball that dropped in from above
// when it leaves again.
#include "platform/Component.h"
#include "platform/Math.h"

namespace Tavrino {

class GameManager;
class Board;

class Goal : public Engine::Behaviour {
public:
    Board* borad = nullptr;
    GameManager* GameMgr = nullptr;
    Engine::Color color{1, 1, 1, 0};
    bool isBallColEnter = false;

    void Awake() override;
    void OnTriggerEnter2D(Engine::Collider2D& _other) override;
    void OnTriggerExit2D(Engine::Collider2D& _other) override;

    // The height a ball's centre must be above when it enters: it came from above.
    float EntryCutOff() const;

private:
    void Judge();
};

}  // namespace Tavrino
