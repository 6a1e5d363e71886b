/*
 * Shows the success rates of the current topic and lets the player pick one of three modes.
 * ModeWndInit is the way in: it makes sure the parts are found, fills in the texts from the
 * player's data and places the marker. A choice is stored through the game manager and then leaves
 * by the same path as the back button, which brings the main menu back.
 */
#include "ui/ModeWindow.h"

#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"

namespace Tavrino {
using ReadOnlys::ToInt;

void ModeWindow::Setup() {
    // Both Awake and ModeWndInit come through here, so whichever runs first does the work and the
    // listeners are added once.
    if (ready) return;
    ready = true;
    GameMgr = GameManager::Inst();
    Engine::Node& w = node();
    topicText = w.Part("TopicText").GetComponent<Engine::Text>();
    // The order matters: the position in this list is the mode number that PlaceArrow looks up,
    // and also the index of the rate in Success.
    const char* buttons[3] = {"PracticeButton", "ChallengeButton", "HardButton"};
    for (int i = 0; i < 3; ++i) {
        ModeButtonTr[size_t(i)] = &w.Part(buttons[i]);
        successText[size_t(i)] = ModeButtonTr[size_t(i)]->Part("Rate").GetComponent<Engine::Text>();
    }
    arrowTr = &w.Part("Arrow");
    auto wire = [](Engine::Node* _n, std::function<void()> _h) {
        if (_n)
            if (auto* b = _n->GetComponent<Engine::Button>()) b->AddListener(std::move(_h));
    };
    wire(ModeButtonTr[0], [this] { PracticeModeButton(); });
    wire(ModeButtonTr[1], [this] { ChallengeModeButton(); });
    wire(ModeButtonTr[2], [this] { HardModeButton(); });
    wire(&w.Part("BackButton"), [this] { ModeWindowBackButton(); });
}

void ModeWindow::ModeWndInit() {
    Setup();
    node().SetActive(true);
    const auto& sync = GameMgr->SyncPlayerData();
    const auto& topics = GameMgr->Topics();
    const int topic = sync->current_Topic;
    if (topicText && topic >= 0 && size_t(topic) < topics.size()) topicText->text = topics[size_t(topic)].Name;
    const char* label = GameMgr->IsKorean() ? ANSWER_RATE_KOR : ANSWER_RATE_EN;
    for (int i = 0; i < 3; ++i) {
        // A topic without a success entry shows 0 %.
        int rate = 0;
        if (topic >= 0 && size_t(topic) < sync->list_TopicSuccess.size())
            rate = sync->list_TopicSuccess[size_t(topic)].Success[size_t(i)];
        if (successText[size_t(i)]) successText[size_t(i)]->text = label + std::to_string(rate) + " %";
    }
    PlaceArrow();
}

// A mode outside 0..2 leaves the marker where it was. A button at height 40 puts it at 34.
void ModeWindow::PlaceArrow() {
    const int mode = GameMgr->SyncPlayerData()->current_Mode;
    if (!arrowTr || mode < 0 || mode > 2 || !ModeButtonTr[size_t(mode)]) return;
    // Siblings: the marker keeps its column and sits just below the chosen button.
    arrowTr->localPosition.Change(
        [&](auto& v_) { v_.y = ModeButtonTr[size_t(mode)]->localPosition->y - ARROW_OFFSET_Y; });
}

void ModeWindow::ChooseMode(int _mode) {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    GameMgr->ChoiceMode(_mode);
    PlaceArrow();
    // Closing through the back button's handler keeps the return to the menu and the clearing of
    // UseModeWindow in one place.
    ModeWindowBackButton();
}

void ModeWindow::PracticeModeButton() { ChooseMode(ToInt(Defines::ModeType::Practice)); }
void ModeWindow::ChallengeModeButton() { ChooseMode(ToInt(Defines::ModeType::Challenge)); }
void ModeWindow::HardModeButton() { ChooseMode(ToInt(Defines::ModeType::Hard)); }

void ModeWindow::ModeWindowBackButton() {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    node().SetActive(false);
    if (GameMgr->Main_UI()) {
        GameMgr->Main_UI()->SetActiveMainWindow(true);
        GameMgr->Main_UI()->UseModeWindow = false;
    }
}

}  // namespace Tavrino
