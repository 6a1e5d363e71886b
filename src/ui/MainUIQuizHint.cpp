// The quiz's Korean hint: a button under the prompt of a quiz level that
// shows the riddle in Korean (from the quiz table's Korean column).
#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"

namespace Tavrino {

Engine::Node* MainUI::QuizHintButton() const { return QuizHint ? &QuizHint->Part("Button") : nullptr; }

void MainUI::SetQuizHint(const std::string& _korean) {
    if (QuizHintText) QuizHintText->text = _korean;
    if (QuizHint) QuizHint->SetActive(!_korean.empty());
    if (Engine::Node* b = QuizHintButton()) b->SetActive(true);
    if (QuizHintText) QuizHintText->node().SetActive(false);
}

void MainUI::ShowQuizHint() {
    if (!QuizHintOffered() || QuizHintShown()) return;
    if (GameMgr && GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    if (QuizHintText) QuizHintText->node().SetActive(true);
    if (Engine::Node* b = QuizHintButton()) b->SetActive(false);
}

bool MainUI::QuizHintOffered() const {
    return QuizHint && QuizHint->activeSelf() && QuizHintText && !QuizHintText->text->empty();
}

bool MainUI::QuizHintShown() const { return QuizHintOffered() && QuizHintText->node().activeSelf(); }

}  // namespace Tavrino
