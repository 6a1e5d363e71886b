/*
 * Runs the interface around the game. Awake looks up the parts by name, keeps pointers to them,
 * sets up the windows and wires the buttons, and the other methods work through those pointers.
 * SetActiveMainWindow switches between menu and play, and while the menu is active Update keeps
 * the level line below the ball. Timed effects run as sequences that share members: isHeartBoomEnd
 * makes a refill wait for a burst, and neonGeneration lets a newer colour cycle end an older one.
 */
#include "ui/MainUI.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "field/Ball.h"
#include "platform/Node.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/CustomizeWindow.h"
#include "ui/GetStikerWindow.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainWindow.h"
#include "ui/ModeWindow.h"
#include "ui/PopUpWindow.h"
#include "ui/TopicWindow.h"
#include "ui/TutorialWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {

Engine::Text* TextOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Text>() : nullptr; }
Engine::Animator* AnimatorOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Animator>() : nullptr; }

// A node without a button is passed over quietly, so one plain part does not stop the rest of the
// wiring.
void Wire(Engine::Node* _n, std::function<void()> _handler) {
    if (!_n) return;
    if (auto* b = _n->GetComponent<Engine::Button>()) b->AddListener(std::move(_handler));
}

}  // namespace

// The HUD's parts by name: a layout whose order changes still wires the same parts.
const char* MainUI::ChildName(Defines::UI_Childs _child) {
    switch (_child) {
        case Defines::UI_Childs::Sound:
            return "Sound";
        case Defines::UI_Childs::Ruby:
            return "Ruby";
        case Defines::UI_Childs::Icecream:
            return "Icecream";
        case Defines::UI_Childs::Helth:
            return "Helth";
        // The prompt and the level line are named by their shadow node; Awake finds the front
        // label as a part inside it.
        case Defines::UI_Childs::QrestionText:
            return "QrestionTextShadow";
        case Defines::UI_Childs::MainWindow:
            return "MainWindow";
        case Defines::UI_Childs::LevelText:
            return "LevelTextShadow";
        case Defines::UI_Childs::RubyNunber:
            return "RubyNunber";
        case Defines::UI_Childs::IcecreamNumber:
            return "IcecreamNumber";
        case Defines::UI_Childs::Pause:
            return "Pause";
        case Defines::UI_Childs::Back:
            return "Back";
        case Defines::UI_Childs::ModeWindow:
            return "ModeWindow";
        case Defines::UI_Childs::TopicWindow:
            return "TopicWindow";
        case Defines::UI_Childs::CustomWindow:
            return "CustomWindow";
        case Defines::UI_Childs::GetStikerWindow:
            return "GetStikerWindow";
        case Defines::UI_Childs::IcecreamStoreWindow:
            return "IcecreamStoreWindow";
        case Defines::UI_Childs::TutorialWindow:
            return "TutorialWindow";
        case Defines::UI_Childs::PopUpWindow:
            return "PopUpWindow";
    }
    // A value without a case ends here, and Child then looks for a part of this name.
    return "?";
}

Engine::Node* MainUI::Child(Defines::UI_Childs _child) const { return &node().Part(ChildName(_child)); }

void MainUI::Awake() {
    GameMgr = GameManager::Inst();
    if (Engine::Node* cam = Engine::World::Current().FindWithTag(Defines::TAG_UI_CAMERA))
        UI_Camera = cam->GetComponent<Engine::Camera>();

    PlaySoundBtn = Child(Defines::UI_Childs::Sound);
    Ruby = Child(Defines::UI_Childs::Ruby);
    Icecream = Child(Defines::UI_Childs::Icecream);
    Helth = Child(Defines::UI_Childs::Helth);
    if (Engine::Node* q = Child(Defines::UI_Childs::QrestionText)) {
        QrestionTextShadow = TextOf(q);
        QrestionText = TextOf(&q->Part("QrestionText"));
        QuizHint = &q->Part("QuizHint");
        QuizHintText = TextOf(&QuizHint->Part("Text"));
        Wire(QuizHintButton(), [this] { ShowQuizHint(); });
        SetQuizHint("");
    }
    if (Engine::Node* l = Child(Defines::UI_Childs::LevelText)) {
        LevelTextShadow = TextOf(l);
        LevelText = TextOf(&l->Part("LevelText"));
        levelLine = l;
        levelLineRect = l->GetComponent<Engine::RectTransform>();
    }
    ownCanvas = node().GetComponent<Engine::Canvas>();
    RubyNumber = TextOf(Child(Defines::UI_Childs::RubyNunber));
    IceCreamNumber = TextOf(Child(Defines::UI_Childs::IcecreamNumber));

    if (Engine::Node* n = Child(Defines::UI_Childs::MainWindow)) MainWnd = n->GetComponent<MainWindow>();
    if (Engine::Node* n = Child(Defines::UI_Childs::ModeWindow)) ModeWnd = n->GetComponent<ModeWindow>();
    if (Engine::Node* n = Child(Defines::UI_Childs::TopicWindow)) TopicWnd = n->GetComponent<TopicWindow>();
    if (Engine::Node* n = Child(Defines::UI_Childs::PopUpWindow)) PopUpWnd = n->GetComponent<PopUpWindow>();
    if (Engine::Node* n = Child(Defines::UI_Childs::TutorialWindow)) TutorialWnd = n->GetComponent<TutorialWindow>();
    if (Engine::Node* n = Child(Defines::UI_Childs::IcecreamStoreWindow))
        IceCreamStoreWnd = n->GetComponent<IceCreamStoreWindow>();
    if (Engine::Node* n = Child(Defines::UI_Childs::CustomWindow)) CustomWnd = n->GetComponent<CustomizeWindow>();
    if (Engine::Node* n = Child(Defines::UI_Childs::GetStikerWindow)) GetStikerWnd = n->GetComponent<GetStikerWindow>();
    if (CustomWnd) CustomWnd->Setup();
    if (GetStikerWnd) GetStikerWnd->Setup();
    // The windows start hidden; they find their parts now so that others can call them.
    if (ModeWnd) ModeWnd->Setup();
    if (TopicWnd) TopicWnd->Setup();
    if (PopUpWnd) PopUpWnd->Setup();
    if (TutorialWnd) TutorialWnd->Setup();
    if (IceCreamStoreWnd) IceCreamStoreWnd->Setup();

    // Heart0 to Heart4 fill slots 0 to 4, so the index given to HeartBoomStart is the number in
    // the node's name. Helth must be found before this.
    for (int i = 0; i < 5; ++i) Heart[size_t(i)] = &Helth->Part("Heart" + std::to_string(i));

    Wire(Child(Defines::UI_Childs::Pause), [this] { PauseButton(); });
    Wire(Child(Defines::UI_Childs::Back), [this] { BackButtonClick(); });

    UseModeWindow = UseTopicWindow = UseCustomWindow = UseStikerWindow = UseIceCreamStoreWindow = false;
    isHeartBoomEnd = true;
    // Started after the heart array is filled, since the sequence walks through it.
    StartSequence(HeartIdle());
}

// During play the line keeps the fixed place that SetActiveMainWindow gave it.
void MainUI::Update() {
    if (MainWnd && MainWnd->node().activeSelf()) PlaceMenuLine();
}

// Turns the ball's lowest world point into a screen height, then canvas units, then this node's
// local units, and puts the line's centre half its height below that. Example with pivot 960,
// scale 1 and half height 50: a lowest point at 170 gives top 170 - 50 - 960 = -840 and centre
// -890, which is under the usual -870 and is used. A lowest point at 100 would give -960, so the
// bottom limit of -910 takes over.
void MainUI::PlaceMenuLine() {
    Engine::Node* line = levelLine;
    if (!line) return;
    Engine::Vec2 p = LEVEL_TEXT_MENU_POS;
    Engine::RectTransform* rt = levelLineRect;
    Engine::Canvas* canvas = ownCanvas;
    Engine::Camera* cam = GameMgr ? GameMgr->MainCamera() : nullptr;
    Ball* ball = GameMgr ? GameMgr->GetBall() : nullptr;
    const auto& w = Engine::World::Current();
    // If one of these is missing, the line still gets its standard menu position below.
    if (rt && canvas && cam && ball && w.screenHeight > 0) {
        // The lowest point of the ball and its shadow, in canvas units.
        float lowest = ball->node().Position().y - 0.4f;
        if (ball->Shadow) lowest = std::min(lowest, ball->Shadow->Position().y - 0.11f);
        const float scale = canvas->ScaleFactor(w.screenWidth, w.screenHeight);
        const float lowestY = cam->WorldToScreenPoint({0, lowest}).y / scale;
        const Engine::UiFrame me = Engine::ComputeUiFrame(node());
        const float half = rt->Size().y * 0.5f;
        // Under the shadow, but never below the screen's edge.
        const float top = (lowestY - MENU_LINE_GAP - me.pivotPoint.y) / me.scale.y;
        // Screen height 0 in local units, raised by half the line's height so that its lower edge
        // stays visible. This limit is applied last and so wins over the gap to the shadow.
        const float bottom = (-me.pivotPoint.y) / me.scale.y + half;
        p.y = std::max(std::min(p.y, top - half), bottom);
    }
    line->localPosition = {p.x, p.y, 0};
}

// The parts that need only the interface come first, so they also work while GameMgr is null. The
// line gets its fixed position and is then adjusted at once for the menu, without waiting for the
// next Update.
void MainUI::SetActiveMainWindow(bool _bool) {
    if (Engine::Node* l = Child(Defines::UI_Childs::LevelText)) {
        const Engine::Vec2 p = _bool ? LEVEL_TEXT_MENU_POS : LEVEL_TEXT_PLAY_POS;
        l->localPosition = {p.x, p.y, 0};
        l->Part("Plate").SetActive(_bool);
    }
    if (_bool) PlaceMenuLine();
    if (MainWnd) MainWnd->node().SetActive(_bool);
    if (Ruby) Ruby->SetActive(!_bool);
    if (Icecream) Icecream->SetActive(!_bool);
    if (MainWnd) MainWnd->SetStikerNewActive();
    if (!GameMgr) return;
    // While the tutorial runs, the menu buttons are left as they are.
    if (TutorialOver(*GameMgr)) SetEnableMainWnd(_bool, false, false);
    // The glow is switched on only when the menu opens and the gift's remaining time has run down
    // to zero or less.
    if (_bool && GameMgr->SyncPlayerData()->getGift_RemaningTime <= 0 && GameMgr->Obj_GiftButton())
        if (auto* ani = AnimatorOf(&GameMgr->Obj_GiftButton()->Part("GiftGlow")))
            ani->SetBool(Defines::ANI_STR_PARAM_OPENTIME, true);
}

// Sets every collected menu button to _bool. With isUpdate the work ends there; otherwise the
// sound button is also shown or hidden, opposite to _bool, unless isGetItem is set.
// SetActiveMainWindow(true) after the tutorial passes true, false, false: the buttons work and the
// sound button is hidden.
void MainUI::SetEnableMainWnd(bool _bool, bool isUpdate, bool isGetItem) {
    std::vector<Engine::Button*> buttons;
    if (MainWnd) MainWnd->node().GetComponentsInChildren<Engine::Button>(buttons, true);
    for (auto* b : buttons) b->interactable = _bool;
    if (isUpdate) return;
    // During the tutorial the first button stays usable even when _bool is false. Which one that
    // is depends on the order of the nodes under the main window.
    if (GameMgr && !TutorialOver(*GameMgr) && !buttons.empty()) buttons.front()->interactable = true;
    if (!isGetItem && PlaySoundBtn) PlaySoundBtn->SetActive(!_bool);
}

void MainUI::SetQrestionText(const std::string& _str, const std::string& _strShadow) {
    if (QrestionText) QrestionText->text = _str;
    if (QrestionTextShadow) QrestionTextShadow->text = _strShadow.empty() ? _str : _strShadow;
    if (_str.empty()) SetQuizHint("");  // no prompt, no hint
    // Comes after the text is written, because the outline depends on the colour tags in it.
    FitPromptOutline();
}

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how
// bright the eye sees it. White gives 1, black 0 and a grey of 0.5 about 0.214. Alpha plays no
// part.
float MainUI::RelativeLuminance(Engine::Color _c) {
    const auto lin = [](float _v) { return _v <= 0.04045f ? _v / 12.92f : std::pow((_v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(_c.r) + 0.7152f * lin(_c.g) + 0.0722f * lin(_c.b);
}

void MainUI::FitPromptOutline() {
    // The letters get an outline of the other end of the scale, so they stand
    // out whatever the backdrop behind them. Light letters, or a light word
    // filled into the sentence, take a dark outline; dark letters a white one.
    if (!QrestionText) return;
    // At a luminance of about 0.179, black and white contrast equally with the letters. A grey of
    // 0.5 (0.214) counts as light, a grey of 0.4 (about 0.133) as dark.
    bool light = RelativeLuminance(QrestionText->color) > 0.179f;
    // One of these tags is enough to make the prompt count as light, even when the label's own
    // colour is dark. The match is on the exact spelling, so a new light colour used in prompts
    // has to be added here.
    for (const char* tag : {"<color=yellow>", "<color=white>", "<color=cyan>", "<color=lime>", "<color=orange>"})
        light = light || QrestionText->text->find(tag) != std::string::npos;
    QrestionText->outline = true;
    QrestionText->outlineColor = light ? PROMPT_DARK_OUTLINE : Engine::Color{1, 1, 1, 1};
}

void MainUI::SetLevelText(const std::string& _str, const std::optional<std::string>& _strShadow) {
    if (LevelText) LevelText->text = _str;
    if (LevelTextShadow) LevelTextShadow->text = _strShadow ? *_strShadow : _str;
}

void MainUI::SetRubyNumber(int _int) {
    if (RubyNumber) RubyNumber->text = "x " + std::to_string(_int);
}

void MainUI::SetIceCreamNumber(int _int) {
    if (IceCreamNumber) IceCreamNumber->text = "x " + std::to_string(_int);
}

namespace {

// Backdrops have bright and dark spots alike: an edge in the opposite shade
// keeps a label readable over both (light labels get a dark edge, dark ones a white one).
void EdgeAgainst(Engine::Text* _label, float _width) {
    if (!_label) return;
    const Engine::Color c = _label->color;
    // The weights go on the raw channels, without the linear step of RelativeLuminance, hence a
    // different limit. Yellow gives 0.2126 + 0.7152 = 0.9278 and takes the dark edge; pure blue
    // gives 0.0722 and takes the white one.
    const bool light = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b > 0.5f;
    _label->outline = true;
    _label->outlineWidth = _width;
    _label->outlineColor = light ? Engine::Color{0.04f, 0.08f, 0.2f, 1} : Engine::Color::White();
}

}  // namespace

void MainUI::SetColorPlayGameFonts(Engine::Color _color, Engine::Color _colorQuestion) {
    const Engine::Color clear{0, 0, 0, 0};
    // All four channels at zero mean that no separate prompt colour was given, so the prompt takes
    // the common colour.
    if (QrestionText) QrestionText->color = _colorQuestion == clear ? _color : _colorQuestion;
    FitPromptOutline();
    if (GameMgr && GameMgr->TimeText()) GameMgr->TimeText()->color = _color;
    if (RubyNumber) RubyNumber->color = _color;
    if (IceCreamNumber) IceCreamNumber->color = _color;
    EdgeAgainst(QrestionText, PROMPT_EDGE_WIDTH);
    EdgeAgainst(RubyNumber, COUNTER_EDGE_WIDTH);
    EdgeAgainst(IceCreamNumber, COUNTER_EDGE_WIDTH);
}

// The index must be 0 to 4, as it is not checked here. A heart without an animator counts as not
// bursting.
bool MainUI::HeartBooming(int _index) const {
    auto* ani = AnimatorOf(Heart[size_t(_index)]);
    return ani && ani->GetBool(Defines::ANI_STR_PARAM_BOOM);
}

void MainUI::HeartBoomStart(int _index) {
    if (_index < 0 || _index > 4 || !Heart[size_t(_index)]) return;
    if (auto* ani = AnimatorOf(Heart[size_t(_index)])) ani->SetBool(Defines::ANI_STR_PARAM_BOOM, true);
    StartSequence(SetHeartBoomScale(_index));
    StartSequence(HeartBoomEnd(_index));
}

Engine::Sequence MainUI::SetHeartBoomScale(int _index) {
    co_await Engine::WaitForSeconds(HEART_BOOM_SCALE_TIME);
    Heart[size_t(_index)]->localScale = {2, 2};
}

Engine::Sequence MainUI::HeartBoomEnd(int _index) {
    isHeartBoomEnd = false;
    co_await Engine::WaitForSeconds(HEART_BOOM_END_TIME);
    Engine::Node* heart = Heart[size_t(_index)];
    if (auto* ani = AnimatorOf(heart)) ani->SetBool(Defines::ANI_STR_PARAM_BOOM, false);
    // Restored before hiding, so that InitHearts brings the heart back at its normal size.
    heart->localScale = {1, 1};
    // With a negative HP the heart stays on screen after its burst.
    if (GameMgr && GameMgr->HP() >= 0) heart->SetActive(false);
    isHeartBoomEnd = true;
}

// Runs for as long as the sequence lives, with the first nudge after one full wait. Hidden hearts
// are skipped, and so are bursting ones, whose animation the idle trigger could disturb.
Engine::Sequence MainUI::HeartIdle() {
    for (;;) {
        co_await Engine::WaitForSeconds(HEART_IDLE_TIME);
        for (int i = 0; i < 5; ++i) {
            Engine::Node* heart = Heart[size_t(i)];
            if (!heart || !heart->activeSelf() || HeartBooming(i)) continue;
            if (auto* ani = AnimatorOf(heart)) ani->SetTrigger(Defines::ANI_STR_PARAM_IDLE);
        }
    }
}

Engine::Sequence MainUI::InitHearts() {
    // HeartBoomEnd hides its heart as its last act, so a refill before that would lose the heart
    // again.
    if (!isHeartBoomEnd) co_await Engine::WaitUntilGameState([this] { return isHeartBoomEnd; });
    for (Engine::Node* heart : Heart)
        if (heart) heart->SetActive(true);
}

// Moves one channel at a time between 0.72 and 1, through light red, magenta, blue, cyan, green,
// yellow and back to red. A rise of 0.28 in steps of 0.015 takes 19 frames and ends near 1.005, so
// a channel may pass its limit by less than one step.
Engine::Sequence MainUI::StartNeonsign() {
    const int generation = ++neonGeneration;
    // Light, opaque colours: with the line's dark edge they read on every backdrop.
    // One step a frame of game time: the colour holds while the game is
    // paused, so a still window over the level presents nothing.
    const float step = 0.015f, upper = 1.0f, lower = 0.72f, alpha = 1.0f;
    for (;;) {
        // Each round starts from the exact limits, so the small overshoots do not add up.
        float r = upper, g = lower, b = lower;
        while (g < upper) {
            if (b < upper) b += step;
            else if (r > lower)
                r -= step;
            else
                g += step;
            // Tested before the colour is written, so an older cycle stops without overwriting the
            // newer one's colour.
            if (generation != neonGeneration) co_return;
            if (LevelText) LevelText->color = {r, g, b, alpha};
            co_await Engine::NextGameFrame{};
        }
        // The way back: blue falls first, then red rises, then green falls and ends the round.
        while (g > lower) {
            if (b > lower) b -= step;
            else if (r < upper)
                r += step;
            else
                g -= step;
            if (generation != neonGeneration) co_return;
            if (LevelText) LevelText->color = {r, g, b, alpha};
            co_await Engine::NextGameFrame{};
        }
    }
}

void MainUI::PauseButton() {
    // An open pop-up ends the call before timeScale is touched, so whatever pause is in force
    // stays.
    if (!GameMgr || GameMgr->IsPopUp() || !PopUpWnd) return;
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    Engine::Time::timeScale = 0;
    PopUpWnd->PopupWindow(ToInt(Defines::PopUpType::Option), ToInt(Defines::PopUpItemType::Default), 0);
    // The host refuses while the ball flies or the tutorial gift waits: undo the pause.
    if (!GameMgr->IsPopUp()) Engine::Time::timeScale = 1;
}

// Unlike PauseButton, this does not touch timeScale or check for an open pop-up; the request goes
// straight to PopUpWnd.
void MainUI::BackButtonClick() {
    if (PopUpWnd) PopUpWnd->PopupWindow(ToInt(Defines::PopUpType::GameQuit), ToInt(Defines::PopUpItemType::Default), 0);
}

}  // namespace Tavrino
