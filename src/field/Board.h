#pragma once
// One backboard with a hoop that shows a word as a picture. The controller
// places it and starts one of its movement sequences on itself, so a move
// runs until the level ends or the hearts run out, whatever the board does.
#include <string>
#include <utility>
#include <vector>

#include "platform/Assets.h"
#include "platform/Component.h"

namespace Engine {
class SpriteRenderer;
}

namespace Tavrino {

class GameManager;

class Board : public Engine::Behaviour {
public:
    GameManager* GameMgr = nullptr;
    Engine::Node* Object = nullptr;
    int BoardIndex = 0;
    std::string Word;
    Engine::SpritePtr Sprite;
    bool Changed = false;
    Engine::Node* SuccessEffect = nullptr;

    void Awake() override;

    void Init();
    void SetSprite(Engine::SpritePtr _sprite);
    void OnEffect();
    // Feedback of a wrong basket, kept until the board is put away (Init) or
    // changes its word: this board shakes once and shows a cross; the right
    // board glows. Both follow the board's fade.
    void ShowWrong();
    void ShowAnswer();
    void ClearMarks();
    Engine::Node* WrongMark() const;
    Engine::Node* AnswerGlow() const;

    // The board's own sprite and its first child's (picture and backboard).
    Engine::SpriteRenderer* OwnSprite() const;
    Engine::SpriteRenderer* FrameSprite() const;
    // What the level end fades and the next set-up makes opaque again: the two
    // above and the hoop and net, so the board fades as a whole; the success
    // effect keeps its own fade.
    std::vector<Engine::SpriteRenderer*> FadeSprites() const;

    // A second-row board draws all its parts behind every first-row board, so
    // that where the rows cross, the first row's hoops stay in sight.
    static constexpr int SECOND_ROW_ORDER_SHIFT = -5;
    void SetBehindFirstRow(bool _behind);
    bool BehindFirstRow() const { return behind; }

    Engine::Sequence MoveHorizontal(float _velocity, int _moveType);
    Engine::Sequence MoveReverseHorizontal(float _velocity, int _moveType);
    Engine::Sequence MoveVertical(float _velocity);
    Engine::Sequence MoveRotateAround(float _velocity, int _moveType);

private:
    bool Stopped() const;
    void Move(float _dx, float _dy);
    Engine::Sequence Shake();
    Engine::Sequence FollowBoardAlpha(Engine::Node* _mark, bool _pulse);
    bool shaking = false;
    bool behind = false;
    // Every sprite of the board with its drawing order from the template.
    std::vector<std::pair<Engine::SpriteRenderer*, int>> baseOrders;
};

}  // namespace Tavrino
