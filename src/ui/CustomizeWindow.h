#pragma once
// The ball customisation window: every owned ball sticker in three tabbed
// grids (Normal, Rare, Unique) with an owned-of-total count per grade, a mark
// on the ball in use, and a button to the sticker draw. Picking a ball, or
// leaving, puts the ball in use on the field (GameManager::ChoiceCustom).
//
// Children by position: 0-2 the scroll views of the Normal, Rare and Unique
// grids (each view's child 0 is its viewport, whose child 0 is the grid),
// 3 back button, 4-6 the count texts, 7-9 the tabs, 10 the sticker draw
// button, 11 the mark shown when a draw is affordable.
#include <array>
#include <vector>

#include "core/Defines.h"
#include "core/Records.h"
#include "platform/Assets.h"
#include "platform/Component.h"

namespace Engine {
class Node;
class Text;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class CustomizeWindow : public Engine::Behaviour {
public:
    void Awake() override { Setup(); }
    // Finds the parts, wires the buttons and loads the template; runs once.
    void Setup();

    void CustomWndInit();
    void ChoiceBallKind(int _index);
    void SetChoiceBallIndex(int _index);
    void SetChoiceImage();
    void SetUI_Balls(Engine::Node* _scrollTr, const std::vector<BallData>& _balls);
    void CustomizeWindowBackButton();
    void GoStikerWindow();

    // Where the i-th of _count balls sits in a grid whose content is _extra taller than the view.
    static Engine::Vec2 CellPosition(int _i, int _count, float _extra);
    // How much taller than the view a grid of _count balls is.
    static float ExtraHeight(int _count);

    std::array<Engine::Node*, 3> Scroll{};
    Engine::Node* ChoiceImage = nullptr;
    Engine::Text* NormalText = nullptr;
    Engine::Text* RareText = nullptr;
    Engine::Text* UniqueText = nullptr;
    Engine::Node* NormalButton = nullptr;
    Engine::Node* RareButton = nullptr;
    Engine::Node* UniqueButton = nullptr;
    std::vector<Engine::SpritePtr> ButtonSprites;
    Engine::UiImage* NormalButtonImage = nullptr;
    Engine::UiImage* RareButtonImage = nullptr;
    Engine::UiImage* UniqueButtonImage = nullptr;
    Engine::Node* NewIcon = nullptr;
    int ChoiceScroll = -1;
    int current_Ball_Index = 0;
    std::vector<BallData> NormalBalls, RareBalls, UniqueBalls;
    GameManager* GameMgr = nullptr;

private:
    Engine::Node* ScrollView(int _tab) const;
    Engine::Text* CountText(int _tab) const;
    Engine::UiImage* TabImage(int _tab) const;
    void SetTab(int _tab, bool _on);
    void ResetTint(int _tab);
    Engine::Node* ButtonOfBall(int _index) const;
    int TypeOf(int _index) const;
    bool ready = false;
};

}  // namespace Tavrino
