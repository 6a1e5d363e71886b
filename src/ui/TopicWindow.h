#pragma once
// The topic window: the 20 topics as pictures, the marker on the chosen one,
// owned topics to choose and locked ones to buy for 20 rubies. The choice is
// applied to the game when the window closes.
//
// Children by position: 0 the scroll view (its first child's first child is
// the content: pictures "0" to "19", each with its lock cover as first child,
// then one more child, then the marker), 1 the back button, 2 the title,
// 3 the ruby count, 4 the ruby icon.
#include <array>

#include "platform/Component.h"

namespace Engine {
class Node;
class Text;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;

class TopicWindow : public Engine::Behaviour {
public:
    static constexpr int TOPIC_PRICE = 20;
    static constexpr float BUY_WAIT_TIME = 0.8f;
    static constexpr const char* BUY_QUESTION_EN = "\nDo you really\nwant to buy?";
    static constexpr const char* BUY_QUESTION_KOR = "\n토픽을 구매할까요?";

    void Awake() override { Setup(); }
    // Creation: finds the parts and marks owned and chosen topics; runs once.
    void Setup();

    void TopicWndInit();
    void SetRubyText();
    void SetTopic(int _index, bool _haveTopic);
    void TopicWindowBackButton();
    bool Owns(int _index) const;

    GameManager* GameMgr = nullptr;
    std::array<Engine::UiImage*, 20> TopicImages{};
    Engine::Node* SelectTr = nullptr;
    Engine::Text* RubyText = nullptr;
    int current_Topic = 0;
    bool isBuyTopic = false;
    Engine::UiImage* curBuyTopic_Image = nullptr;

private:
    Engine::Sequence BuyTopic(int _index);
    void Click();
    void PlaceMarker(int _index);
    void ShowLock(int _index, bool _shown);
    Engine::Node* Picture(int _index) const;
    bool ready = false;
};

}  // namespace Tavrino
