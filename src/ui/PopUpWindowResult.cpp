// The result windows of a finished run and the bonus flight.
#include <cmath>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {
// Skips a null window and a part without a Text.
void SetText(Engine::Node* _wnd, const char* _part, const std::string& _s) {
    if (!_wnd) return;
    if (auto* t = _wnd->Part(_part).GetComponent<Engine::Text>()) t->text = _s;
}
}  // namespace

// The first limit is inclusive and the others are not: exactly 60 is "Good!", 80 is already
// "Nice!", and "Perfect!" needs 100.
const char* PopUpWindow::ResultWord(float _rate) {
    if (_rate <= 60) return "Good!";
    if (_rate < 80) return "Great!";
    if (_rate < 90) return "Nice!";
    if (_rate < 100) return "Excellent!";
    return "Perfect!";
}

Engine::Sequence PopUpWindow::PopResultWnd(float _sucRate, int _iceCount, int _bounusCount, bool isFailed) {
    Setup();
    // Waiting comes before anything is queued, so the result's close action cannot land among
    // those of the pop-up still open and be run by its buttons.
    if (GameMgr->IsPopUp()) co_await Engine::WaitUntilGameState([this] { return !GameMgr->IsPopUp(); });
    Show(true);
    Engine::Node* wnd = isFailed ? ResultFailedWndTr : ResultWndTr;
    // The window is captured by value, so closing hides the one chosen for this run.
    ListPopUpAction.push_back([this, wnd](bool) { ResultClose(wnd); });
    // Single precision, as the rate was computed.
    const float rate = _sucRate * 100.0f;
    // Cut down, not rounded: a rate of 0.998 shows 99%, so 100% appears only for a full score. The
    // praise word uses the uncut rate.
    const int shown = int(rate);
    if (isFailed) {
        if (SuccessEffectImage) SuccessEffectImage->node().SetActive(false);
    } else {
        if (GameMgr->GetSoundManager())
            GameMgr->GetSoundManager()->PlayEffectSound(Defines::EffectSound::Result, Defines::EffectAudioType::First);
        const auto& sync = GameMgr->SyncPlayerData();
        const int topic = sync->current_Topic, mode = sync->current_Mode;
        // Guards the indexing below: a negative topic or a mode outside 0 to 2 is not recorded. A
        // topic past the end of the list makes it grow; topic 4 in a list of 3 resizes it to 5.
        if (topic >= 0 && mode >= 0 && mode < 3) {
            if (sync->list_TopicSuccess.size() <= size_t(topic)) sync->list_TopicSuccess.resize(size_t(topic) + 1);
            sync->list_TopicSuccess[size_t(topic)].Success[size_t(mode)] = shown;
        }
        if (SuccessEffectImage) {
            // Shrunk to nothing before it is shown, so the picture does not appear at full size
            // before StartScaleUp begins.
            SuccessEffectImage->node().localScale = {0, 0};
            SuccessEffectImage->node().SetActive(true);
        }
        if (Result_Text) Result_Text->text = ResultWord(rate);
        GameMgr->StartSequence(StartScaleUp());
    }
    GameMgr->OpenPopUp();
    if (wnd) wnd->SetActive(true);
    const auto& topics = GameMgr->Topics();
    const int topic = GameMgr->SyncPlayerData()->current_Topic;
    // An unknown topic gives an empty name, which clears the name left by an earlier result.
    SetText(wnd, "TopicName", topic >= 0 && size_t(topic) < topics.size() ? topics[size_t(topic)].Name : std::string());
    SetText(wnd, "Rate", std::to_string(shown) + "%");
    SetText(wnd, "IceCream", "+" + std::to_string(_iceCount));
    SetText(wnd, "Bonus", "+" + std::to_string(_bounusCount));
    if (_bounusCount > 0 && wnd) {
        // The window's centre as a screen point (pixels, y up).
        Engine::Vec2 pos{0, 0};
        if (auto* rt = wnd->GetComponent<Engine::RectTransform>()) {
            const Engine::Vec2 c = rt->CanvasCenter();
            auto& world = Engine::World::Current();
            const Engine::Canvas* canvas = rt->OwnerCanvas();
            // The scale factor turns canvas units into pixels: a centre of (960, 540) at factor
            // 0.5 becomes (480, 270). Without a canvas the units are taken as they are.
            const float s = canvas ? canvas->ScaleFactor(world.screenWidth, world.screenHeight) : 1.0f;
            pos = {c.x * s, c.y * s};
        }
        GameMgr->StartSequence(WaitBounus(_bounusCount, pos));
    }
}

// The close action of both result windows. The game is reset while the pop-up still counts as
// open, and the wallet is saved last.
void PopUpWindow::ResultClose(Engine::Node* _window) {
    Click();
    if (_window) _window->SetActive(false);
    Show(false);
    GameMgr->InitGame();
    GameMgr->ClosePopUp();
    GameMgr->SaveWallet();
}

// Grows both celebration pictures by 0.05 a frame to about 1.5, roughly 30 frames, then snaps them
// back to normal size. The pace follows the frame rate, not the clock.
Engine::Sequence PopUpWindow::StartScaleUp() {
    float scale = 0;
    for (;;) {
        if (scale < 1.5f) {
            scale += 0.05f;
            for (Engine::UiImage* img : {SuccessEffectImage, SuccessEffectImage2})
                if (img) img->node().localScale = {scale, scale};
        } else {
            for (Engine::UiImage* img : {SuccessEffectImage, SuccessEffectImage2})
                if (img) img->node().localScale = {1, 1};
            co_return;
        }
        // Gives up the rest of the frame; without it the whole growth would happen within one
        // frame.
        co_await Engine::NextFrame{};
    }
}

Engine::Sequence PopUpWindow::WaitBounus(int _bounusCount, Engine::Vec2 _pos) {
    // Makes ClickOK ignore close taps until the wait below is over, so the window stays up during
    // the first second of the bonus flight.
    isWaitBounus = true;
    GameMgr->GetItemAction(_pos, Defines::GetItem::Borad_IceCream, _bounusCount, false);
    // Saved with the icons in flight: a bonus of one or two is no batch, and
    // would otherwise wait for the window to close.
    GameMgr->SaveWallet();
    co_await Engine::WaitForSeconds(1.0);
    isWaitBounus = false;
}

}  // namespace Tavrino
