#pragma once
// The run's state that the whole game reads: the controller's flags, its
// counters and its references to the play-field and play-scene objects.
// Everyone reads it through these accessors; only the controller
// (GameManager, which derives from it) changes it, through its operations.
#include <deque>
#include <vector>

#include "core/Defines.h"
#include "core/Records.h"
#include "platform/Sequence.h"

namespace Engine {
class Camera;
class Node;
class Text;
}  // namespace Engine

namespace Tavrino {

class Background;
class Ball;
class Board;
class CharacterTavrino;
class FlyingGift;
class GameManager;
class GetItem;
class InputManager;
class MainUI;
class PlayerManager;
class SoundManager;

class GameState {
public:
    // Hearts left, 0 to 5.
    int HP() const { return hp; }
    // The next entry of the change list for the changing board.
    int ChanageCount() const { return chanageCount; }
    // Baskets in a wrong board during this run.
    int WrongCount() const { return wrongCount; }
    // Ice cream of large batches still flying to the counter.
    int GetIcecream() const { return getIcecream; }

    // Flags (all false after creation), read here; the controller's operations set them.
    bool IsPlayControl() const { return isPlayControl; }
    bool IsLoading() const { return isLoading; }
    bool IsPlayGame() const { return isPlayGame; }
    bool IsLevelEnd() const { return isLevelEnd; }
    bool IsQuizMode() const { return isQuizMode; }
    bool IsSuccess() const { return isSuccess; }
    bool IsWrong() const { return isWrong; }
    bool IsNetWork() const { return isNetWork; }
    bool IsNotCleanShout() const { return isNotCleanShout; }
    bool IsBurningMode() const { return isBurningMode; }
    bool IsColUnderBoard() const { return isColUnderBoard; }
    bool IsPopUp() const { return isPopUp; }
    bool IsBackMenu() const { return isBackMenu; }
    bool IsTutorialGift() const { return isTutorialGift; }

    // Object references. The controller finds or creates them at start-up;
    // the four whose names are also their classes' are read as Get<Class>().
    Ball* GetBall() const { return ball; }
    Engine::Node* BallNode() const { return ballNode; }
    Engine::Node* Obj_GiftButton() const { return obj_GiftButton; }
    Engine::Camera* MainCamera() const { return mainCamera; }
    MainUI* Main_UI() const { return main_UI; }
    Engine::Node* Main_UI_Node() const { return main_UI_Node; }
    PlayerManager* GetPlayerManager() const { return playerManager; }
    InputManager* GetInputManager() const { return inputManager; }
    SoundManager* GetSoundManager() const { return soundManager; }
    CharacterTavrino* Tavrino_Ani() const { return tavrino_Ani; }
    Engine::Text* TimeText() const { return timeText; }
    FlyingGift* Obj_FlyingGift() const { return obj_FlyingGift; }
    const std::vector<GetItem*>& GetIceCreams() const { return getIceCreams; }
    Background* BackGround() const { return backGround; }

    // Boards: the queue of boards not in use, the current level's in slot
    // order, the word priority groups and the running board movements (a
    // board put back in the queue stops moving).
    const std::deque<Board*>& NotActiveBoards() const { return notActiveBoards; }
    const std::vector<Board*>& ActiveBoards() const { return activeBoards; }
    const std::vector<std::vector<WordData>>& WordData_Prioritys() const { return wordData_Prioritys; }
    const std::vector<Engine::SequenceHandle>& BoardMoves() const { return boardMoves; }

private:
    friend class GameManager;
    GameState() = default;

    bool isPlayControl = false;
    bool isLoading = false;
    bool isPlayGame = false;
    bool isLevelEnd = false;
    bool isQuizMode = false;
    bool isSuccess = false;
    bool isWrong = false;
    bool isNetWork = false;
    bool isNotCleanShout = false;
    bool isBurningMode = false;
    bool isColUnderBoard = false;
    bool isPopUp = false;
    bool isBackMenu = false;
    bool isTutorialGift = false;

    Ball* ball = nullptr;
    Engine::Node* ballNode = nullptr;
    Engine::Node* obj_GiftButton = nullptr;
    Engine::Camera* mainCamera = nullptr;
    MainUI* main_UI = nullptr;
    Engine::Node* main_UI_Node = nullptr;
    PlayerManager* playerManager = nullptr;
    InputManager* inputManager = nullptr;
    SoundManager* soundManager = nullptr;
    CharacterTavrino* tavrino_Ani = nullptr;
    Engine::Text* timeText = nullptr;
    FlyingGift* obj_FlyingGift = nullptr;
    std::vector<GetItem*> getIceCreams;
    Background* backGround = nullptr;
    std::deque<Board*> notActiveBoards;
    std::vector<Board*> activeBoards;
    std::vector<std::vector<WordData>> wordData_Prioritys;
    std::vector<Engine::SequenceHandle> boardMoves;

    int hp = ReadOnlys::Defines::MAX_HP;
    int chanageCount = 0;
    int wrongCount = 0;
    int getIcecream = 0;
};

}  // namespace Tavrino
