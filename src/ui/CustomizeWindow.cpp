/*
 * Shows the owned balls in three grids and hands the chosen one to the game. CustomWndInit is the
 * way in: it sorts the wallet's stickers by grade, creates missing buttons, lays out the grids and
 * then marks the ball in use. The number 0, 1 or 2 stands for the same grade in the tabs, grids,
 * count texts and button sprites. Taps arrive through SetChoiceBallIndex, which closes the window
 * by the same path as the back button. Ball buttons live in the game manager's ball table and
 * outlast a single opening, while the three ball lists are rebuilt each time.
 */
#include "ui/CustomizeWindow.h"

#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/files/Resources.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/CustomBallButton.h"
#include "ui/GetStikerWindow.h"
#include "ui/MainUI.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {
Engine::Text* TextOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::Text>() : nullptr; }
Engine::UiImage* ImageOf(Engine::Node* _n) { return _n ? _n->GetComponent<Engine::UiImage>() : nullptr; }
void Wire(Engine::Node* _n, std::function<void()> _h) {
    if (_n)
        if (auto* b = _n->GetComponent<Engine::Button>()) b->AddListener(std::move(_h));
}
// A scroll view's grid, inside its viewport.
Engine::Node* GridOf(Engine::Node& _view) { return &_view.Part("Viewport/Grid"); }
// Indexed by tab number, so the order must stay Normal, Rare, Unique.
constexpr int MAX_BALLS[3] = {Defines::BALL_NORMAL_MAX, Defines::BALL_RARE_MAX, Defines::BALL_UNIQUE_MAX};
}  // namespace

// Reached from both Awake and CustomWndInit, whichever comes first. Without the ready flag a
// second run would add the listeners again, and one click would be handled twice.
void CustomizeWindow::Setup() {
    if (ready) return;
    ready = true;
    GameMgr = GameManager::Inst();
    ChoiceScroll = -1;
    Engine::Node& w = node();
    const char* scrolls[3] = {"NormalScroll", "RareScroll", "UniqueScroll"};
    for (int i = 0; i < 3; ++i) Scroll[size_t(i)] = GridOf(w.Part(scrolls[i]));
    ChoiceImage = &Scroll[0]->Part("ChoiceImage");
    NormalText = TextOf(&w.Part("NormalText"));
    RareText = TextOf(&w.Part("RareText"));
    UniqueText = TextOf(&w.Part("UniqueText"));
    NormalButton = &w.Part("NormalButton");
    RareButton = &w.Part("RareButton");
    UniqueButton = &w.Part("UniqueButton");
    NormalButtonImage = ImageOf(NormalButton);
    RareButtonImage = ImageOf(RareButton);
    UniqueButtonImage = ImageOf(UniqueButton);
    NewIcon = &w.Part("NewIcon");
    Wire(NormalButton, [this] { ChoiceBallKind(0); });
    Wire(RareButton, [this] { ChoiceBallKind(1); });
    Wire(UniqueButton, [this] { ChoiceBallKind(2); });
    Wire(&w.Part("BackButton"), [this] { CustomizeWindowBackButton(); });
    Wire(&w.Part("StikerButton"), [this] { GoStikerWindow(); });
    if (auto* res = Engine::Services::Get().resources)
        ButtonSprites = res->LoadAllSprites(Defines::CUSTOM_BUTTONS_PATH);
}

// Climbs from the grid over the viewport to the scroll view, the reverse of GridOf. Hiding the
// grid alone would leave the view itself active.
Engine::Node* CustomizeWindow::ScrollView(int _tab) const {
    Engine::Node* grid = Scroll[size_t(_tab)];
    return grid && grid->Parent() ? grid->Parent()->Parent() : nullptr;
}

Engine::Text* CustomizeWindow::CountText(int _tab) const {
    return _tab == 0 ? NormalText : _tab == 1 ? RareText : UniqueText;
}
Engine::UiImage* CustomizeWindow::TabImage(int _tab) const {
    return _tab == 0 ? NormalButtonImage : _tab == 1 ? RareButtonImage : UniqueButtonImage;
}

// ButtonSprites holds a pair per tab, off before on: tab 1 uses sprite 2 when off and 3 when on.
// The size check tests the higher of the two, so a short sprite list leaves the tab's picture
// unchanged.
void CustomizeWindow::SetTab(int _tab, bool _on) {
    if (Engine::UiImage* img = TabImage(_tab); img && size_t(_tab * 2 + 1) < ButtonSprites.size())
        img->sprite = ButtonSprites[size_t(_tab * 2 + (_on ? 1 : 0))];
    if (Engine::Node* view = ScrollView(_tab)) view->SetActive(_on);
    if (Engine::Text* t = CountText(_tab)) t->gameObject()->SetActive(_on);
}

// Clears the grey that CustomBallButton puts on a pressed ball, in case the grid is hidden before
// the release arrives. The range check lets callers pass ChoiceScroll while it is still -1.
void CustomizeWindow::ResetTint(int _tab) {
    if (_tab < 0 || _tab > 2 || !Scroll[size_t(_tab)]) return;
    std::vector<Engine::UiImage*> images;
    Scroll[size_t(_tab)]->GetComponentsInChildren<Engine::UiImage>(images, true);
    for (auto* img : images) img->color = Engine::Color::White();
}

// An unknown ball or grade counts as Normal, so the result can index Scroll without a further
// check.
int CustomizeWindow::TypeOf(int _index) const {
    const auto& balls = GameMgr->BallDatas();
    const int t = _index >= 0 && size_t(_index) < balls.size() ? balls[size_t(_index)].Type : 0;
    return t < 0 || t > 2 ? 0 : t;
}

// Null for an index outside the table and for a ball whose button has not been created yet.
Engine::Node* CustomizeWindow::ButtonOfBall(int _index) const {
    const auto& balls = GameMgr->BallDatas();
    return _index >= 0 && size_t(_index) < balls.size() ? balls[size_t(_index)].UI_Object : nullptr;
}

void CustomizeWindow::CustomWndInit() {
    // The window may be opened before its Awake has run, and everything below needs GameMgr and
    // the grids.
    Setup();
    node().SetActive(true);
    const AnsyncPlayer wallet = GameMgr->AnsyncPlayerData();
    if (NewIcon) NewIcon->SetActive(wallet.IceCream >= Defines::GET_ITEM_NEED_ICECREAM);
    NormalBalls.clear();
    RareBalls.clear();
    UniqueBalls.clear();
    const auto& balls = GameMgr->BallDatas();
    for (int a : *wallet.collect_Stikers) {
        if (a < 0 || size_t(a) >= balls.size()) continue;  // a save naming a ball the table lacks
        const BallData& ball = balls[size_t(a)];
        const int type = TypeOf(a);
        // The button has to exist before the ball goes into a list: the lists hold copies, and
        // SetUI_Balls reads UI_Object from those copies. The ball variable is a reference into the
        // table, so the second test sees what SetBallButton stored there.
        if (!ball.UI_Object) {
            GameMgr->SetBallButton(
                a, Engine::World::Current().Instantiate(Defines::OBJECT_CUSTOMBALL_BTN_PATH, Scroll[size_t(type)]));
            if (!ball.UI_Object) continue;
            if (Engine::UiImage* pic = ImageOf(&ball.UI_Object->Part("Ball"))) pic->sprite = ball.Image;
            if (auto* button = ball.UI_Object->GetComponent<CustomBallButton>()) {
                button->Index = a;
                button->Window = this;
            }
        } else if (ball.UI_Object->Parent() != Scroll[size_t(type)]) {
            ball.UI_Object->SetParent(Scroll[size_t(type)], false);
        }
        (type == 0 ? NormalBalls : type == 1 ? RareBalls : UniqueBalls).push_back(ball);
        ball.UI_Object->localPosition = {0, 0, 0};
    }
    if (GameMgr->Main_UI()) GameMgr->Main_UI()->UseCustomWindow = true;
    // Layout must come before SetChoiceImage, which copies the position of the chosen ball's
    // button for its mark.
    SetUI_Balls(Scroll[0], NormalBalls);
    SetUI_Balls(Scroll[1], RareBalls);
    SetUI_Balls(Scroll[2], UniqueBalls);
    const auto& counts = *wallet.GetBallCount;
    for (int t = 0; t < 3; ++t)
        if (Engine::Text* text = CountText(t))
            text->text = std::to_string(counts[size_t(t)]) + " / " + std::to_string(MAX_BALLS[t]);
    current_Ball_Index = GameMgr->SyncPlayerData()->current_CustomBall;
    SetChoiceImage();
}

// Up to the minimum count the balls fit the view and nothing is added. Above it the height grows
// in whole rows; one ball more than the minimum already adds a row.
float CustomizeWindow::ExtraHeight(int _count) {
    if (_count <= Defines::CUSTOM_WND_MIN_BALL_COUNT) return 0;
    const int rows = (_count - Defines::CUSTOM_WND_MIN_BALL_COUNT) / Defines::CUSTOM_WND_MIN_BALL_COUNT_ROW_LINE + 1;
    return float(rows) * Defines::UI_BALL_INTERVAL_SIZE_Y;
}

// Counts from the end of the list, so the last ball comes first: with 5 balls, index 4 gets k = 0,
// the top left cell, and index 0 gets k = 4. Since a draw appends to the owned list, the newest
// ball leads its grid. Columns 0, 1 and 2 lie one interval left of the centre, on it and one
// interval right; rows run down from the top edge, half the content height above the centre.
Engine::Vec2 CustomizeWindow::CellPosition(int _i, int _count, float _extra) {
    const int k = _count - 1 - _i;
    const int column = k % Defines::CUSTOM_WND_MIN_BALL_COUNT_ROW_LINE;
    const int row = k / Defines::CUSTOM_WND_MIN_BALL_COUNT_ROW_LINE;
    return {float(column) * Defines::UI_BALL_INTERVAL_SIZE_X - Defines::UI_BALL_INTERVAL_SIZE_X,
            (Defines::BASE_CUSTOM_WND_SCROLL_SIZE_Y + _extra) * 0.5f - Defines::UI_BALL_INTERVAL_SIZE_Y * 0.5f -
                float(row) * Defines::UI_BALL_INTERVAL_SIZE_Y};
}

void CustomizeWindow::SetUI_Balls(Engine::Node* _scrollTr, const std::vector<BallData>& _balls) {
    if (!_scrollTr) return;
    const int n = int(_balls.size());
    const float extra = ExtraHeight(n);
    if (auto* rt = _scrollTr->GetComponent<Engine::RectTransform>()) {
        // Stretched to the view, with the bottom edge lowered by the extra rows.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 0.5f};
        // With stretched anchors the size is an addition to the parent's. An extra of 200 makes
        // the grid 200 taller and moves its centre down 100, so the top edge stays level with the
        // viewport.
        rt->sizeDelta = {0, extra};
        rt->anchoredPosition = {0, -extra * 0.5f};
    }
    for (int i = 0; i < n; ++i) {
        Engine::Node* button = _balls[size_t(i)].UI_Object;
        if (!button) continue;
        const Engine::Vec2 p = CellPosition(i, n, extra);
        button->localPosition = {p.x, p.y, 0};
        button->localScale = {1, 1};
    }
    // A grid that shrank must not stay scrolled past its end.
    if (Engine::Node* view = _scrollTr->Parent() ? _scrollTr->Parent()->Parent() : nullptr)
        if (auto* scroll = view->GetComponent<Engine::ScrollRect>())
            scroll->SetNormalizedPosition(scroll->NormalizedPosition());
}

// A ChoiceScroll of -1 means no tab was shown yet, and the tab of the ball in use opens. Later
// calls keep the tab the player left, even if the ball in use lies in another grid.
void CustomizeWindow::SetChoiceImage() {
    const int inUse = TypeOf(current_Ball_Index);
    int tab = ChoiceScroll == -1 ? inUse : ChoiceScroll;
    if (tab < 0 || tab > 2) tab = 2;
    for (int t = 0; t < 3; ++t) SetTab(t, t == tab);
    ChoiceScroll = tab;
    Engine::Node* button = ButtonOfBall(current_Ball_Index);
    if (ChoiceScroll == inUse && button)
        if (auto* ani = button->GetComponent<Engine::Animator>()) ani->SetBool(Defines::ANI_STR_PARAM_CHOICE, true);
    if (ChoiceImage && button) {
        // The mark sits over the ball in use, drawn after it.
        ChoiceImage->SetParent(Scroll[size_t(inUse)], false);
        // The count is taken after the move to the new parent, so it includes the mark itself and
        // the last position is count - 1.
        ChoiceImage->SetSiblingIndex(ChoiceImage->Parent()->ChildCount() - 1);
        ChoiceImage->localPosition = button->localPosition;
        ChoiceImage->SetActive(true);
    } else if (ChoiceImage) {
        ChoiceImage->SetActive(false);
    }
}

void CustomizeWindow::ChoiceBallKind(int _index) {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    const int tab = _index == 0 || _index == 1 ? _index : 2;
    // ResetTint and the hiding below work on the tab being left, so ChoiceScroll may change only
    // after them.
    ResetTint(ChoiceScroll);
    if (ChoiceScroll >= 0 && ChoiceScroll <= 2)
        if (Engine::Node* view = ScrollView(ChoiceScroll)) view->SetActive(false);
    for (int t = 0; t < 3; ++t) SetTab(t, t == tab);
    ChoiceScroll = tab;
}

void CustomizeWindow::SetChoiceBallIndex(int _index) {
    if (Engine::Node* button = ButtonOfBall(_index))
        if (auto* ani = button->GetComponent<Engine::Animator>()) ani->SetBool(Defines::ANI_STR_PARAM_CHOICE, true);
    // Must be set before the window closes, because CustomizeWindowBackButton passes this field to
    // ChoiceCustom.
    current_Ball_Index = _index;
    SetChoiceImage();
    CustomizeWindowBackButton();
}

// Serves both a pick and a plain exit. Without a pick, current_Ball_Index still holds the ball
// read by CustomWndInit, so the same ball is applied again.
void CustomizeWindow::CustomizeWindowBackButton() {
    ResetTint(ChoiceScroll);
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    node().SetActive(false);
    if (GameMgr->Main_UI()) {
        GameMgr->Main_UI()->SetActiveMainWindow(true);
        GameMgr->Main_UI()->UseCustomWindow = false;
    }
    GameMgr->ChoiceCustom(current_Ball_Index);
}

// The sticker window's back button returns through CustomWndInit, which rebuilds the lists and so
// shows a newly drawn ball.
void CustomizeWindow::GoStikerWindow() {
    if (!GameMgr->Main_UI()) return;
    GameMgr->Main_UI()->UseCustomWindow = false;
    if (GameMgr->Main_UI()->GetStikerWnd) GameMgr->Main_UI()->GetStikerWnd->StikerWndInit();
}

}  // namespace Tavrino
