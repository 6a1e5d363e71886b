/*
 * Opens, fills and closes the option, quit, item and notice windows, which share one host node.
 * Setup finds the windows and wires their buttons. An opener then gives up if a pop-up is already
 * up, otherwise shows the host, marks the pop-up open on GameMgr and queues a close action on
 * ListPopUpAction. The close buttons come back through ClickOK (false) or NoticeOk (true), which
 * run the queue through CallPopUpActions. The queued action must hide its window and the host and
 * call ClosePopUp, because the openers refuse to work while IsPopUp holds.
 */
#include "ui/PopUpWindow.h"

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "field/Ball.h"
#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/files/Resources.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"
#include "ui/ParentalGate.h"
#include "ui/ParentsPage.h"
#include "ui/ScrollBar.h"
#include "ui/TopicWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {

Engine::Text* TextOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Text>() : nullptr; }
Engine::UiImage* ImageOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::UiImage>() : nullptr; }
// A null parent gives null back, so nested lookups can be passed straight to TextOf, ImageOf,
// SetActive and Wire, which all accept null.
Engine::Node* PartOf(Engine::Node* _n, const std::string& _name) { return _n ? &_n->Part(_name) : nullptr; }
bool TutorialPending(const GameManager& _gameMgr) { return !TutorialOver(_gameMgr); }
bool BallThrowing(const GameManager& _gameMgr) { return _gameMgr.GetBall() && _gameMgr.GetBall()->isTrowing; }
void SetActive(Engine::Node* _n, bool _on) {
    if (_n) _n->SetActive(_on);
}
// Does nothing when the node is null or carries no Button. Each call adds a listener beside those
// already there, so wiring a button twice makes one tap run both handlers.
void Wire(Engine::Node* _n, std::function<void()> _handler) {
    if (!_n) return;
    if (auto* b = _n->GetComponent<Engine::Button>()) b->AddListener(std::move(_handler));
}

}  // namespace

// Called from Awake and again at the start of the public openers, so a pop-up asked for before
// Awake still finds its windows. GameManager must exist by then, since the end of this method uses
// GameMgr without a check.
void PopUpWindow::Setup() {
    if (ready) return;
    // Set before the work, so that a repeated call returns at once instead of adding every
    // listener a second time.
    ready = true;
    GameMgr = GameManager::Inst();
    ListPopUpAction.clear();
    Engine::Node& host = node();
    OptionWndTr = &host.Part("Option");
    GameQuitWndTr = &host.Part("Quit");
    GetItemWndTr = &host.Part("GetItem");
    ResultWndTr = &host.Part("Result");
    ResultFailedWndTr = &host.Part("ResultFailed");
    NoticeWndTr = &host.Part("Notice");
    InfoWndTr = &host.Part("Info");
    RewardAdPanel = &host.Part("RewardAd");

    NoticeHappy = PartOf(NoticeWndTr, "Happy");
    NoticeSad = PartOf(NoticeWndTr, "Sad");
    Notice_Text = TextOf(PartOf(NoticeWndTr, "Message"));
    GetItemPopImage = ImageOf(GetItemWndTr);
    GetItemPopUp_Text = TextOf(PartOf(GetItemWndTr, "Message"));
    Img_GetItemBall = PartOf(GetItemWndTr, "Ball");
    Img_GetItemIceCream = PartOf(GetItemWndTr, "IceCream");
    Img_GetItemRuby = PartOf(GetItemWndTr, "Ruby");
    Img_GetItemTopic = PartOf(GetItemWndTr, "Topic");
    SuccessEffectImage = ImageOf(PartOf(ResultWndTr, "Celebration1"));
    SuccessEffectImage2 = ImageOf(PartOf(ResultWndTr, "Celebration2"));
    Result_Text = TextOf(PartOf(ResultWndTr, "ResultText"));
    // Page, tab button and tab label share one index from 0 to 2; InfoTabButton relies on the
    // three arrays lining up this way.
    for (int i = 0; i < 3; ++i) {
        Engine::Node* page = PartOf(InfoWndTr, "Page" + std::to_string(i));
        InfoScrollBar[size_t(i)] = page->Part("ScrollBar").GetComponent<ScrollBar>();
        Engine::Node* tab = PartOf(InfoWndTr, "Tab" + std::to_string(i));
        InfoButton[size_t(i)] = tab ? tab->GetComponent<Engine::Button>() : nullptr;
        InfoButton_Text[size_t(i)] = TextOf(PartOf(tab, "Label"));
    }
    if (auto* res = Engine::Services::Get().resources) GetItemPopImages = res->LoadAllSprites("Image/GetItemPop");
    isWaitBounus = false;
    isPopInfo = false;

    // Close buttons of the option, quit, item and result windows.
    for (Engine::Node* wnd : {OptionWndTr, GetItemWndTr, ResultWndTr, ResultFailedWndTr})
        for (const char* button : {"Close", "OK"}) Wire(PartOf(wnd, button), [this] { ClickOK(); });
    // Yes gets two listeners: this shared close, which also restores the time scale and the music,
    // and QuitYes, which does the leaving. No has the close alone.
    for (const char* button : {"Yes", "No"}) Wire(PartOf(GameQuitWndTr, button), [this] { ClickOK(); });
    Wire(PartOf(GameQuitWndTr, "Yes"), [this] { QuitYes(); });
    // OK and Close differ in the flag they hand to the notice's action: NoticeOk passes true,
    // ClickOK passes false.
    Wire(PartOf(NoticeWndTr, "OK"), [this] { NoticeOk(); });
    Wire(PartOf(NoticeWndTr, "Close"), [this] { ClickOK(); });
    Wire(PartOf(OptionWndTr, "EffectToggle"), [this] {
        if (GameMgr && GameMgr->GetSoundManager())
            GameMgr->GetSoundManager()->SetEffectSoundButton(Defines::VolumeType::Default);
    });
    Wire(PartOf(OptionWndTr, "MusicToggle"), [this] {
        if (GameMgr && GameMgr->GetSoundManager())
            GameMgr->GetSoundManager()->SetBGMSoundButton(Defines::VolumeType::Default);
    });
    // The index is captured by value, so each tab keeps its own number after the loop has ended.
    for (int i = 0; i < 3; ++i) Wire(PartOf(InfoWndTr, "Tab" + std::to_string(i)), [this, i] { InfoTabButton(i); });
    Wire(PartOf(InfoWndTr, "Close"), [this] { InfoExitButton(); });
    Wire(PartOf(InfoWndTr, "Parents"), [this] { InfoParentsButton(); });
    for (const char* button : {"Watch", "WatchRuby"})
        Wire(PartOf(RewardAdPanel, button), [this] { RewardAdButtonClick(); });

    // Brings the two "off" marks in line with the saved sound settings before the option window is
    // first seen.
    const auto& sync = GameMgr->SyncPlayerData();
    SetActive(PartOf(OptionWndTr, "EffectOff"), sync->effectSoundOff);
    SetActive(PartOf(OptionWndTr, "MusicOff"), sync->BGMSoundOff);
    // Only the English text is set here; in Korean the note keeps the text it already has.
    if (!GameMgr->IsKorean())
        if (Engine::Text* t = TextOf(PartOf(PartOf(GameQuitWndTr, "InGameMessage"), "Note"))) t->text = QUIT_INGAME_EN;
    if (Engine::Text* caption = TextOf(PartOf(RewardAdPanel, "Caption")))
        caption->text = GameMgr->IsKorean() ? Defines::REWARD_AD_INFO_KOR : Defines::REWARD_AD_INFO_EN;
}

void PopUpWindow::Show(bool _shown) { node().SetActive(_shown); }

void PopUpWindow::Click() {
    if (GameMgr && GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
}

void PopUpWindow::CallPopUpActions(bool _bool) {
    // Taken off first: an action that throws still leaves the list empty,
    // and an action that opens the next pop-up keeps that one's actions.
    std::vector<PopUpAction> actions;
    // After the swap the member list is empty and the old actions live in the local vector, so
    // pushes made by an action cannot disturb the loop below.
    actions.swap(ListPopUpAction);
    // Runs in the order of pushing. For a ruby notice with a video offer, the notice closes first
    // and the offer panel is hidden second.
    for (auto& a : actions)
        if (a) a(_bool);
}

// The notice's OK: its action receives true, which lets a caller tell a confirmation from a
// dismissal.
void PopUpWindow::NoticeOk() {
    Click();
    if (!ListPopUpAction.empty()) CallPopUpActions(true);
    SetActive(NoticeHappy, false);
    SetActive(NoticeSad, false);
}

// Shared by the close buttons of the option, quit, item, result and notice windows, and called by
// RewardAdButtonClick. Actions receive false.
void PopUpWindow::ClickOK() {
    Click();
    // While WaitBounus has its flag up, a tap makes the click sound but leaves the result window
    // open and its action queued.
    if (isWaitBounus) return;
    if (!ListPopUpAction.empty()) CallPopUpActions(false);
    SetActive(NoticeHappy, false);
    SetActive(NoticeSad, false);
}

// _popupType picks the window. _itemType and _itemIdex matter to FillItemWindow, which runs at the
// end whatever window was chosen.
void PopUpWindow::PopupWindow(int _popupType, int _itemType, int _itemIdex) {
    Setup();
    if (!GameMgr) GameMgr = GameManager::Inst();
    // The request is dropped, not kept for later, when another pop-up is open, the ball is in
    // flight or the tutorial gift is showing.
    if (GameMgr->IsPopUp() || BallThrowing(*GameMgr) || GameMgr->IsTutorialGift()) return;
    Show(true);
    GameMgr->OpenPopUp();
    const auto type = Defines::PopUpType(_popupType);
    if (type == Defines::PopUpType::GameQuit) {
        // Before the HP step of a pending tutorial the quit question is refused. The host is
        // already shown and the pop-up already marked open, so both are undone before returning;
        // otherwise later pop-ups would stay blocked.
        if (TutorialPending(*GameMgr) && TutorialProgress(*GameMgr) < Defines::Tutorial::HP) {
            Show(false);
            GameMgr->ClosePopUp();
            return;
        }
        // Undoes everything the opening does below: window, both messages, host, time scale,
        // pop-up mark and music. Both messages are hidden because the action does not record which
        // one was shown.
        ListPopUpAction.push_back([this](bool) {
            SetActive(GameQuitWndTr, false);
            SetActive(PartOf(GameQuitWndTr, "InGameMessage"), false);
            SetActive(PartOf(GameQuitWndTr, "MenuMessage"), false);
            Show(false);
            Engine::Time::timeScale = 1;
            GameMgr->ClosePopUp();
            if (GameMgr->GetSoundManager() && GameMgr->GetSoundManager()->BGM_AudioSrc)
                GameMgr->GetSoundManager()->BGM_AudioSrc->UnPause();
        });
        if (GameMgr->GetSoundManager() && GameMgr->GetSoundManager()->BGM_AudioSrc)
            GameMgr->GetSoundManager()->BGM_AudioSrc->Pause();
        // Halts scaled game time while the question is up; the close action sets it back to 1.
        Engine::Time::timeScale = 0;
        SetActive(GameQuitWndTr, true);
        SetActive(PartOf(GameQuitWndTr, GameMgr->IsPlayGame() ? "InGameMessage" : "MenuMessage"), true);
    } else if (type == Defines::PopUpType::GetItem) {
        // All four pictures are hidden, whichever was shown, so the next item window does not open
        // with an old one still visible.
        ListPopUpAction.push_back([this](bool) {
            for (Engine::Node* img : {Img_GetItemBall, Img_GetItemIceCream, Img_GetItemRuby, Img_GetItemTopic})
                SetActive(img, false);
            SetActive(GetItemWndTr, false);
            Show(false);
            GameMgr->ClosePopUp();
        });
        SetActive(GetItemWndTr, true);
    } else if (type == Defines::PopUpType::Option) {
        ListPopUpAction.push_back([this](bool) {
            SetActive(OptionWndTr, false);
            Show(false);
            GameMgr->ClosePopUp();
            Engine::Time::timeScale = 1;
        });
        SetActive(OptionWndTr, true);
    }
    FillItemWindow(Defines::PopUpItemType(_itemType), _itemIdex);
}

// The meaning of _n depends on _item: an index into BallDatas for a ball, the amount to print for
// ice cream and rubies, and unused for a topic. An item type without a case changes nothing.
void PopUpWindow::FillItemWindow(Defines::PopUpItemType _item, int _n) {
    const bool kor = GameMgr->IsKorean();
    // Balls use picture 1, the other items picture 0. If the loaded list is too short, the present
    // picture stays.
    auto background = [this](size_t _i) {
        if (GetItemPopImage && _i < GetItemPopImages.size()) GetItemPopImage->sprite = GetItemPopImages[_i];
    };
    auto message = [this](const std::string& _s) {
        if (GetItemPopUp_Text) GetItemPopUp_Text->text = _s;
    };
    const std::string n = std::to_string(_n);
    switch (_item) {
        case Defines::PopUpItemType::Ball: {
            background(1);
            SetActive(Img_GetItemBall, true);
            auto& balls = GameMgr->BallDatas();
            // An index outside the ball list keeps grade 0, so the message says normal and the
            // ball picture is left as it was.
            int grade = 0;
            if (_n >= 0 && size_t(_n) < balls.size()) {
                grade = balls[size_t(_n)].Type;
                if (auto* img = ImageOf(Img_GetItemBall)) img->sprite = balls[size_t(_n)].Image;
            }
            // Type 2 reads as unique, 1 as rare and any other value as normal. The word is then
            // put in front of the "get ball" text of the same language.
            const char* word = grade == 2   ? (kor ? Defines::UNIQUE_KOR : Defines::UNIQUE_EN)
                               : grade == 1 ? (kor ? Defines::RARE_KOR : Defines::RARE_EN)
                                            : (kor ? Defines::NORMAL_KOR : Defines::NORMAL_EN);
            message(std::string(word) + (kor ? Defines::GET_BALL_KOR : Defines::GET_BALL_EN));
            break;
        }
        case Defines::PopUpItemType::IceCream:
            background(0);
            SetActive(Img_GetItemIceCream, true);
            message(std::string(kor ? Defines::SUCCESS_BUY_ICE_KOR : Defines::SUCCESS_BUY_ICE_EN) + n +
                    (kor ? Defines::ICECREAM_KOR : Defines::ICECREAM_EN));
            break;
        case Defines::PopUpItemType::CustomRuby:
            background(0);
            SetActive(Img_GetItemRuby, true);
            message(std::string(kor ? Defines::STIKER_RUBY_GET_KOR : Defines::STIKER_RUBY_GET_EN) + n);
            break;
        case Defines::PopUpItemType::Topic:
            background(0);
            SetActive(Img_GetItemTopic, true);
            // The picture is borrowed from the topic window's current purchase. If the main UI,
            // the topic window or that image is absent, the old sprite stays and the message is
            // still set.
            if (auto* img = ImageOf(Img_GetItemTopic); img && GameMgr->Main_UI() && GameMgr->Main_UI()->TopicWnd)
                if (auto* bought = GameMgr->Main_UI()->TopicWnd->curBuyTopic_Image) img->sprite = bought->sprite;
            message(kor ? Defines::GET_TOPIC_KOR : Defines::GET_TOPIC_EN);
            break;
        case Defines::PopUpItemType::RewardRuby:
            background(0);
            SetActive(Img_GetItemRuby, true);
            message(std::string(kor ? Defines::RWARD_RUBY_GET_KOR : Defines::RWARD_RUBY_GET_EN) + n);
            break;
        default:
            break;
    }
}

void PopUpWindow::CloseNotice() {
    // One face is up at a time; both go.
    SetActive(NoticeHappy, false);
    SetActive(NoticeSad, false);
    SetActive(NoticeWndTr, false);
    Show(false);
    GameMgr->ClosePopUp();
}

void PopUpWindow::DefaultNoticeClose(bool) { CloseNotice(); }

// A non-null _action replaces the default close instead of adding to it, so it has to call
// CloseNotice itself or the notice stays up. The message is dropped if another pop-up is already
// open.
void PopUpWindow::PopUpNotice(int _type, const std::string& _message, PopUpAction _action) {
    Setup();
    if (!GameMgr) GameMgr = GameManager::Inst();
    if (GameMgr->IsPopUp()) return;
    Show(true);
    if (TutorialPending(*GameMgr) && Notice_Text) Notice_Text->fontSize = 45;
    GameMgr->OpenPopUp();
    SetActive(NoticeWndTr, true);
    // Any type other than Sad shows the happy face.
    const bool sad = Defines::NoticeType(_type) == Defines::NoticeType::Sad;
    SetActive(sad ? NoticeSad : NoticeHappy, true);
    if (Notice_Text) Notice_Text->text = _message;
    if (_action) ListPopUpAction.push_back(std::move(_action));
    else
        ListPopUpAction.push_back([this](bool _b) { DefaultNoticeClose(_b); });
}

void PopUpWindow::NotEnoughRuby() {
    Setup();
    if (!GameMgr) GameMgr = GameManager::Inst();
    // PopUpNotice makes the same test but returns silently; without this one the fail sound would
    // play over a pop-up that is already open.
    if (GameMgr->IsPopUp()) return;
    // The null action selects the default close.
    PopUpNotice(ToInt(Defines::NoticeType::Sad),
                GameMgr->IsKorean() ? Defines::NOT_ENOUGH_RUBY_KOR : Defines::NOT_ENOUGH_RUBY_EN, nullptr);
    if (GameMgr->GetSoundManager())
        GameMgr->GetSoundManager()->PlayEffectSound(Defines::EffectSound::Fail, Defines::EffectAudioType::Third);
    // Comes after PopUpNotice so that the offer's hide action is queued behind the notice's own
    // close, and one tap on either button clears both.
    if (GameMgr->IsPopUp() && GameMgr->isLoadedRewardAd()) SetActvieRewardAdButton(true);
}

// Leaves the application from the menu, or when a return to the menu is already under way. During
// a run it gives up the run's ice cream and asks for the menu instead.
void PopUpWindow::QuitYes() {
    Click();
    if (!GameMgr->IsPlayGame() || GameMgr->IsBackMenu()) {
        GameMgr->GameQuit();
        return;
    }
    // The tutorial lends its own look to the ball; the chosen one comes back.
    if (TutorialPending(*GameMgr)) GameMgr->ChoiceCustom(GameMgr->SyncPlayerData()->current_CustomBall);
    SetActive(PartOf(GameQuitWndTr, "InGameMessage"), false);
    // What is still flying lands now, so the take-back meets every ice cream of the run.
    GameMgr->LandFlyingIcons();
    // A negative amount takes the run's earnings back: with a count of 12 this adds -12.
    GameMgr->AddIceCream(-GameMgr->GetIce_Count());
    GameMgr->AskBackMenu();
}

}  // namespace Tavrino
