/*
 * Makes one picture act as the button of its topic: setup reads the number from the node's name
 * and finds the window among the node's ancestors, a press tints the picture, and an accepted
 * click goes to the window's SetTopic.
 */
#include "ui/SelectTopicButton.h"

#include <cstdlib>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Ui.h"
#include "ui/TopicWindow.h"

namespace Tavrino {

namespace {

// "7" -> 7; anything but a plain decimal number -> -1.
int TopicNumber(const std::string& _name) {
    // Three digits at most keep the result within 0 to 999, so atoi cannot overflow: "12" gives
    // 12, "1000" and "-1" give -1.
    if (_name.empty() || _name.size() > 3) return -1;
    for (char c : _name)
        if (c < '0' || c > '9') return -1;
    return std::atoi(_name.c_str());
}

}  // namespace

void SelectTopicButton::Setup() {
    // The window's setup and Awake both come here; the guard keeps the click listener from being
    // added twice.
    if (ready) return;
    ready = true;
    GameMgr = GameManager::Inst();
    TopicImage = node().GetComponent<Engine::UiImage>();
    Index = TopicNumber(node().name);
    // The climb keeps the nearest scroll view and ends at the window.
    for (Engine::Node* n = node().Parent(); n; n = n->Parent()) {
        if (!scroll) scroll = n->GetComponent<Engine::ScrollRect>();
        if ((TopicWnd = n->GetComponent<TopicWindow>())) break;
    }
    if (auto* button = node().GetComponent<Engine::Button>()) {
        button->onPointerDown = [this] { OnPointerDown(); };
        button->onPointerUp = [this] { OnPointerUp(); };
        button->AddListener([this] { OnClick(); });
    }
}

void SelectTopicButton::OnPointerDown() {
    if (TopicImage) TopicImage->color = {PRESSED_TINT, PRESSED_TINT, PRESSED_TINT, 1};
}

void SelectTopicButton::OnPointerUp() {
    if (TopicImage) TopicImage->color = Engine::Color::White();
}

void SelectTopicButton::OnClick() {
    auto* button = node().GetComponent<Engine::Button>();
    // A double tap is no choice, and neither is lifting the finger after scrolling.
    if (!TopicWnd || Index < 0 || (button && button->clickCount != 1) || (scroll && scroll->Dragged())) return;
    // Ownership is read at the click, so a topic bought a moment ago is chosen, not offered again.
    TopicWnd->SetTopic(Index, TopicWnd->Owns(Index));
}

}  // namespace Tavrino
