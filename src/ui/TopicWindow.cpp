/*
 * Runs the choice and the purchase of topics. A click on a picture reaches SetTopic, which moves
 * the marker and closes the window for an owned topic, or asks first and then starts BuyTopic for
 * a locked one; closing hands current_Topic to the game. isBuyTopic is up from the question to the
 * end of the purchase, and meanwhile neither another choice nor the back button has an effect.
 * TopicWndInit rereads the game's state at each opening.
 */
#include "ui/TopicWindow.h"

#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"
#include "ui/SelectTopicButton.h"

namespace Tavrino {
using ReadOnlys::ToInt;

void TopicWindow::Setup() {
    if (ready) return;
    ready = true;
    GameMgr = GameManager::Inst();
    current_Topic = GameMgr->SyncPlayerData()->current_Topic;
    Engine::Node& w = node();
    RubyText = w.Part("RubyText").GetComponent<Engine::Text>();
    Engine::Node& content = w.Part("Scroll/Viewport/Content");
    SelectTr = &content.Part("Select");
    for (int i = 0; i < Defines::TOPIC_COUNT; ++i) {
        Engine::Node* picture = &content.Part(std::to_string(i));
        TopicImages[size_t(i)] = picture ? picture->GetComponent<Engine::UiImage>() : nullptr;
        // The pictures start hidden with the window: they learn their number now.
        if (auto* button = picture ? picture->GetComponent<SelectTopicButton>() : nullptr) button->Setup();
    }
    if (auto* b = w.Part("BackButton").GetComponent<Engine::Button>())
        b->AddListener([this] { TopicWindowBackButton(); });
    isBuyTopic = false;
    for (int i = 0; i < Defines::TOPIC_COUNT; ++i) ShowLock(i, !Owns(i));
    PlaceMarker(current_Topic);
}

// Gives null for a number outside 0 to TOPIC_COUNT - 1 and for a picture without an image, so
// ShowLock and PlaceMarker do nothing for those.
Engine::Node* TopicWindow::Picture(int _index) const {
    if (_index < 0 || _index >= Defines::TOPIC_COUNT || !TopicImages[size_t(_index)]) return nullptr;
    return &TopicImages[size_t(_index)]->node();
}

bool TopicWindow::Owns(int _index) const {
    const auto topics = GameMgr->AnsyncPlayerData().collect_Topics;
    return std::find(topics->begin(), topics->end(), _index) != topics->end();
}

void TopicWindow::ShowLock(int _index, bool _shown) {
    if (Engine::Node* picture = Picture(_index)) picture->Part("Lock").SetActive(_shown);
}

void TopicWindow::PlaceMarker(int _index) {
    // The marker and the pictures are children of the same content node, so the local position can
    // be copied as it is.
    if (Engine::Node* picture = Picture(_index); picture && SelectTr) SelectTr->localPosition = picture->localPosition;
}

void TopicWindow::Click() {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
}

void TopicWindow::TopicWndInit() {
    Setup();
    // The game's topic and collection may have changed since the last visit.
    current_Topic = GameMgr->SyncPlayerData()->current_Topic;
    for (int i = 0; i < Defines::TOPIC_COUNT; ++i) ShowLock(i, !Owns(i));
    PlaceMarker(current_Topic);
    node().SetActive(true);
    SetRubyText();
}

void TopicWindow::SetRubyText() {
    if (RubyText) RubyText->text = "x " + std::to_string(GameMgr->AnsyncPlayerData().Ruby);
}

// A tap on the current topic skips the whole block and just closes the window.
void TopicWindow::SetTopic(int _index, bool _haveTopic) {
    if (_index != current_Topic && !isBuyTopic) {
        Click();
        if (!_haveTopic) {
            PopUpWindow* pop = GameMgr->Main_UI() ? GameMgr->Main_UI()->PopUpWnd : nullptr;
            if (!pop) return;
            // Exactly 20 rubies are enough: 20 < 20 is false and the purchase leaves 0, while 19
            // brings up the refusal.
            if (GameMgr->AnsyncPlayerData().Ruby < TOPIC_PRICE) {
                pop->NotEnoughRuby();  // the tap says why nothing opens
                return;
            }
            // A number past the end of the table gives an empty name instead of a read out of
            // range.
            const auto& topics = GameMgr->Topics();
            const std::string name = _index < int(topics.size()) ? topics[size_t(_index)].Name : std::string();
            isBuyTopic = true;
            pop->PopUpNotice(ToInt(Defines::NoticeType::Happy),
                             name + (GameMgr->IsKorean() ? BUY_QUESTION_KOR : BUY_QUESTION_EN),
                             [this, pop, _index](bool _b) {
                                 pop->CloseNotice();
                                 // After a yes the flag stays up, and BuyTopic lowers it at its
                                 // end; after a no it falls at once.
                                 if (_b) StartSequence(BuyTopic(_index));
                                 else
                                     isBuyTopic = false;
                             });
            // Another pop-up was open: the question was not asked.
            if (!GameMgr->IsPopUp()) isBuyTopic = false;
            return;
        }
        PlaceMarker(_index);
        current_Topic = _index;
    }
    TopicWindowBackButton();
}

Engine::Sequence TopicWindow::BuyTopic(int _index) {
    co_await Engine::WaitForSeconds(BUY_WAIT_TIME);
    curBuyTopic_Image = TopicImages[size_t(_index)];
    // The topic has to join the collection before AddRuby writes, or the payment would be stored
    // without it. With 25 rubies the wallet ends at 5.
    GameMgr->AnsyncPlayerData().collect_Topics->push_back(_index);
    // Writes the wallet, and with it the new topic.
    GameMgr->AddRuby(-TOPIC_PRICE, false);
    SetRubyText();
    if (GameMgr->Main_UI() && GameMgr->Main_UI()->PopUpWnd)
        GameMgr->Main_UI()->PopUpWnd->PopupWindow(ToInt(Defines::PopUpType::GetItem),
                                                  ToInt(Defines::PopUpItemType::Topic), _index);
    ShowLock(_index, false);
    // Unlike the choice of an owned topic, a purchase leaves the window open; the game gets the
    // new topic when the window closes.
    PlaceMarker(_index);
    current_Topic = _index;
    isBuyTopic = false;
}

void TopicWindow::TopicWindowBackButton() {
    if (isBuyTopic) return;
    Click();
    // Runs on each close that goes through, also when the topic is unchanged.
    GameMgr->ChoiceTopic(current_Topic);
    node().SetActive(false);
    if (GameMgr->Main_UI()) {
        GameMgr->Main_UI()->SetActiveMainWindow(true);
        GameMgr->Main_UI()->UseTopicWindow = false;
    }
    // Clears the press tint, so no picture is still dark at the next opening.
    for (auto* image : TopicImages)
        if (image) image->color = Engine::Color::White();
}

}  // namespace Tavrino
