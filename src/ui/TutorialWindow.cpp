/*
 * Leads the player through the tutorial as a state machine on ProgressCount, which as a rule holds
 * the step to show next, not the one on screen. SetTutorial shows that step and moves the count
 * on. A tap runs through TouchBegin, WaitHideInfo and HideInfo to TextFadeAction, which calls
 * SetTutorial again for the menu steps and the last step and opens the reward after that. The
 * steps during play need a call to SetTutorial from outside this chain.
 */
#include "ui/TutorialWindow.h"

#include <cmath>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/ui/Ui.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::Defines;
using ReadOnlys::ToInt;

namespace {
// What the menu steps point at, in step order, then the play button.
constexpr const char* MENU_STEP_PARTS[6] = {"ModeButton", "TopicButton", "StikerButton",
                                            "GiftButton", "RubyPlate",   "IceCreamStoreButton"};
// Null when the main UI or its main window is missing; PointAt then shows the pointer without
// moving it.
Engine::Node* MainWindowPart(GameManager& _g, const char* _name) {
    if (!_g.Main_UI()) return nullptr;
    Engine::Node* wnd = _g.Main_UI()->Child(Defines::UI_Childs::MainWindow);
    return wnd ? &wnd->Part(_name) : nullptr;
}
}  // namespace

void TutorialWindow::Setup() {
    if (ready) return;
    ready = true;
    GameMgr = GameManager::Inst();
    Panel_Image = node().GetComponent<Engine::UiImage>();
    PointAni = &node().Part("Pointer");
    InfoAni = &node().Part("InfoAni");
    Engine::Node& text = node().Part("InfoText");
    InfoText = text.GetComponent<Engine::Text>();
    textPanel = text.GetComponent<Engine::UiImage>();
    tapHint = text.Part("TapHint").GetComponent<Engine::Text>();
    sysLanguage = GameMgr->Language();
    ProgressCount = 0;
    isFading = isStartNext = isEnd = false;
    if (sysLanguage != Defines::KOR && InfoText) InfoText->text = Defines::TUTORIAL_WELCOME_EN;
    if (auto* b = node().GetComponent<Engine::Button>()) b->onPointerDown = [this] { TouchBegin(); };
    // The overlay opens waiting for the tap after the welcome.
    CatchTouches(true);
}

// Each language but Korean reads the English rows, whose entries can be null. Missing data, a row
// past the end or a null entry gives an empty text. _row must not be negative, as only the upper
// end is checked.
void TutorialWindow::ShowText(int _row) {
    if (!InfoText) return;
    const auto& data = GameMgr->GetTutorialData();
    std::string s;
    if (data) {
        if (sysLanguage != Defines::KOR) {
            if (data->En && _row < int(data->En->size()) && (*data->En)[size_t(_row)]) s = *(*data->En)[size_t(_row)];
        } else if (data->Kor && _row < int(data->Kor->size())) {
            s = (*data->Kor)[size_t(_row)];
        }
    }
    InfoText->text = s;
}

// The target's local position is used unconverted, so its parent has to share this window's origin
// and scale.
void TutorialWindow::PointAt(Engine::Node* _target, Engine::Vec2 _offset) {
    if (!PointAni) return;
    PointAni->SetActive(true);
    if (_target)
        PointAni->localPosition = {_target->localPosition->x + _offset.x, _target->localPosition->y + _offset.y, 0};
}

void TutorialWindow::KeepOnScreen(Engine::Node& _n) {
    // The fifth heart sits at the screen's edge: the whole hand stays in view.
    const Engine::UiFrame me = Engine::ComputeUiFrame(node());
    const Engine::UiFrame it = Engine::ComputeUiFrame(_n);
    // Half the window less half the node is the farthest its centre may go: in a window 600 wide,
    // a hand 150 wide stays within -225 to 225.
    const float maxX = me.size.x * 0.5f - it.size.x * 0.5f;
    const float maxY = me.size.y * 0.5f - it.size.y * 0.5f;
    _n.localPosition.Change([&](auto& v_) { v_.x = std::fmax(-maxX, std::fmin(maxX, _n.localPosition->x)); });
    _n.localPosition.Change([&](auto& v_) { v_.y = std::fmax(-maxY, std::fmin(maxY, _n.localPosition->y)); });
}

// The panel's touch flag and the hint switch together, so the hint shows just while a tap counts.
void TutorialWindow::CatchTouches(bool _on) {
    if (Panel_Image) Panel_Image->raycastTarget = _on;
    if (tapHint) tapHint->node().SetActive(_on);
}

void TutorialWindow::SetTutorial() {
    // The fade of the step before may have left the text invisible.
    SetTextAlpha(1);
    const int p = ProgressCount;
    if (p >= ToInt(Defines::Tutorial::Mode) && p <= ToInt(Defines::Tutorial::IceCream)) {
        // The step number is the index into the array, so the steps from Mode to IceCream must
        // match its six entries in order.
        PointAt(MainWindowPart(*GameMgr, MENU_STEP_PARTS[p]), MENU_POINTER_OFFSET);
        ShowText(p);
        CatchTouches(true);
        ProgressCount = p + 1;
    } else if (p == ToInt(Defines::Tutorial::StartGame)) {
        // The overlay lets touches through from here, so the play button under it can be pressed.
        CatchTouches(false);
        PointAt(MainWindowPart(*GameMgr, "PlayButton"), PLAY_POINTER_OFFSET);
        ShowText(p);
        if (GameMgr->Main_UI()) GameMgr->Main_UI()->SetEnableMainWnd(false, false, false);
        ProgressCount = ToInt(Defines::Tutorial::Play);
    } else if (p == ToInt(Defines::Tutorial::Play)) {
        if (PointAni) PointAni->SetActive(false);
        if (InfoAni) {
            InfoAni->SetActive(true);
            StartSequence(FlickDemo());
        }
        if (InfoText) {
            if (auto* rt = InfoText->node().GetComponent<Engine::RectTransform>()) rt->anchoredPosition = PLAY_TEXT_POS;
            InfoText->node().localPosition = {0, 0, 0};
        }
        ShowText(p);
        ProgressCount = ToInt(Defines::Tutorial::Control);
    } else if (p == ToInt(Defines::Tutorial::Control)) {
        if (InfoAni) InfoAni->SetActive(false);
        // Outside burning mode the count stays at Control, so the next call makes this check
        // again.
        if (GameMgr->IsBurningMode()) {
            ShowText(ToInt(Defines::Tutorial::Burrning));
            ProgressCount = ToInt(Defines::Tutorial::Burrning);
        } else {
            ShowText(p);
        }
    } else if (p == ToInt(Defines::Tutorial::Burrning)) {
        // Returning leaves the count as it is, and a later call tests again. Once the test passes,
        // the call below shows the next text at once.
        if (GameMgr->IsNotCleanShout()) return;
        ProgressCount = ToInt(Defines::Tutorial::GetIceCream);
        SetTutorial();
    } else if (p == ToInt(Defines::Tutorial::GetIceCream)) {
        ShowText(p);
        CatchTouches(true);
        ProgressCount = ToInt(Defines::Tutorial::HP);
    } else if (p == ToInt(Defines::Tutorial::HP)) {
        if (PointAni) {
            PointAni->SetActive(true);
            Engine::Node* heart = GameMgr->Main_UI() ? GameMgr->Main_UI()->Heart[4] : nullptr;
            if (heart) {
                // The fifth heart's place on the interface, as a position in this window.
                const Engine::Vec2 h = Engine::ComputeUiFrame(*heart).pivotPoint;
                const Engine::Vec2 me = Engine::ComputeUiFrame(node()).pivotPoint;
                // With the heart at (600, 1200) and this window's pivot at (360, 640), the
                // difference is (240, 560) and the offset makes it (290, 510).
                PointAni->localPosition = {h.x - me.x + MENU_POINTER_OFFSET.x, h.y - me.y + MENU_POINTER_OFFSET.y, 0};
                KeepOnScreen(*PointAni);
            }
        }
        ShowText(p);
        // The text before may still be fading; the flag stops that fade before it dims and then
        // empties the text just set.
        if (isFading) isStartNext = true;
        CatchTouches(true);
        ProgressCount = ToInt(Defines::Tutorial::End);
    } else if (p == ToInt(Defines::Tutorial::End)) {
        ShowText(p);
        isEnd = true;
        GameMgr->SetTutorialGift(true);
        StartSequence(WaitHideInfo(END_HIDE_WAIT));
        // Past the last step: the tutorial has nothing more to show.
        ProgressCount = ToInt(Defines::Tutorial::End) + 1;
    } else {
        ProgressCount = p + 1;
    }
}

void TutorialWindow::TouchBegin() {
    // The touch flag doubles as a lock: it is cleared below, so a second tap cannot start a second
    // hide.
    if (!Panel_Image || !Panel_Image->raycastTarget) return;
    // After the welcome the count is 0 and the text goes without a wait; once the count reaches
    // Control, it stays readable for 2.5 more seconds.
    StartSequence(WaitHideInfo(ProgressCount < ToInt(Defines::Tutorial::Control) ? 0.0f : TAP_HIDE_WAIT_IN_PLAY));
    CatchTouches(false);
}

Engine::Sequence TutorialWindow::WaitHideInfo(float _time) {
    co_await Engine::WaitForSeconds(_time);
    HideInfo();
}

void TutorialWindow::HideInfo() {
    if (PointAni) PointAni->SetActive(false);
    if (InfoAni) InfoAni->SetActive(false);
    StartSequence(TextFadeAction(false));
}

Engine::Sequence TutorialWindow::TextFadeAction(bool) {
    float t = 0;
    isFading = true;
    while (t <= Defines::TUTORIAL_TEXT_FADE_TIME) {
        // Tested before the alpha is touched: SetTutorial has already put it back to 1 for the new
        // text, and leaving here keeps it so.
        if (isStartNext) {
            isStartNext = false;
            co_return;
        }
        t += Engine::Time::deltaTime;
        // Gives 0.5 after a quarter of a second and 0 after half a second, then goes below 0;
        // SetTextAlpha holds only the panel's alpha at 0.
        SetTextAlpha(1 - 2 * t);
        co_await Engine::NextFrame{};
    }
    isFading = false;
    if (InfoText) InfoText->text = "";
    // These steps follow by themselves. At a count such as Control no branch runs, and the overlay
    // stays empty until SetTutorial is called from elsewhere.
    if (ProgressCount < ToInt(Defines::Tutorial::Control) || ProgressCount == ToInt(Defines::Tutorial::End)) {
        co_await Engine::WaitForSeconds(NEXT_STEP_WAIT);
        SetTutorial();
    } else if (ProgressCount > ToInt(Defines::Tutorial::End)) {
        // Another pop-up may be open (a result): the reward waits for it.
        if (GameMgr->IsPopUp()) co_await Engine::WaitUntilGameState([this] { return !GameMgr->IsPopUp(); });
        OpenReward();
    }
}

void TutorialWindow::OpenReward() {
    GameManager* g = GameMgr;
    PopUpWindow* pop = g->Main_UI() ? g->Main_UI()->PopUpWnd : nullptr;
    const Engine::Vec2 from = Engine::ComputeUiFrame(node()).pivotPoint;
    if (pop) {
        const auto* canvas = g->Main_UI()->node().GetComponent<Engine::Canvas>();
        const auto& w = Engine::World::Current();
        const float s = canvas ? canvas->ScaleFactor(w.screenWidth, w.screenHeight) : 1.0f;
        // Canvas units times the scale factor give screen pixels: (360, 640) at a scale of 1.5
        // becomes (540, 960).
        const Engine::Vec2 screen{from.x * s, from.y * s};
        // The callback holds the controller, the pop-up and the point, not this window, which is
        // hidden by the time the player answers. It ignores the answer: yes and no both bring the
        // gift.
        pop->PopUpNotice(ToInt(Defines::NoticeType::Happy),
                         sysLanguage == Defines::KOR ? Defines::TUTORIAL_REWARD_KOR : Defines::TUTORIAL_REWARD_EN,
                         [g, pop, screen](bool) {
                             pop->CloseNotice();
                             g->GetItemAction(screen, Defines::GetItem::Gift_IceCream, Defines::GIFT_ICECREAM, false);
                             g->SetTutorialSuccess();
                         });
    }
    g->SetTutorialGift(false);
    // Last: hiding the window ends this sequence.
    node().SetActive(false);
}

void TutorialWindow::SetTextAlpha(float _alpha) {
    if (InfoText) InfoText->color.Change([&](auto& v_) { v_.a = _alpha; });
    // The text's panel fades with it.
    if (textPanel) textPanel->color.Change([&](auto& v_) { v_.a = _alpha < 0 ? 0 : _alpha; });
    if (tapHint) tapHint->color.Change([&](auto& v_) { v_.a = _alpha; });
}

}  // namespace Tavrino
