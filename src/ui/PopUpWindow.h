#pragma once
// The one pop-up host: option window, quit question, item window, the two
// result windows, the notice, the info window and the rewarded-video panel.
// At most one pop-up is open (GameManager::IsPopUp); each opened pop-up puts
// its close actions on ListPopUpAction and the close buttons run them.
//
// Children by position: 0 option, 1 quit, 2 item, 3 result, 4 failed result,
// 5 notice, 6 info window, 7 rewarded-video panel.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/Defines.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"

namespace Engine {
class Button;
class Node;
class Text;
class UiImage;
}  // namespace Engine

namespace Tavrino {

class GameManager;
class ScrollBar;
using ReadOnlys::Defines;

class PopUpWindow : public Engine::Behaviour {
public:
    using PopUpAction = std::function<void(bool)>;

    static constexpr const char* REWARD_AD_COUNT_KEY = "RewardAdAvticeCount";
    static constexpr const char* REWARD_COUNT_TIME_KEY = "RewardCountTime";
    // Offers closer together than this count once.
    static constexpr double REWARD_COUNT_SECONDS = 120.0;
    static constexpr const char* QUIT_INGAME_EN = "( Acquired Ice cream is initialized )";

    void Awake() override { Setup(); }
    // Creation: finds the windows and wires the buttons; runs once.
    void Setup();

    void PopupWindow(int _popupType, int _itemType, int _itemIdex);
    void PopUpNotice(int _type, const std::string& _message, PopUpAction _action);
    // A tap on something the rubies do not pay for: the sad notice (with the
    // rewarded video's button when one is ready) and the sad sound.
    void NotEnoughRuby();
    // Shows a finished run's result once no pop-up is open. Run it on an owner
    // that stays active (the controller): hiding the host would end it.
    Engine::Sequence PopResultWnd(float _sucRate, int _iceCount, int _bounusCount, bool isFailed);

    // Closes the open notice: its face, its window and the host, and tells
    // the controller the pop-up is closed. A notice's own close action calls it first.
    void CloseNotice();
    void NoticeOk();
    void ClickOK();
    void QuitYes();
    void CallPopUpActions(bool _bool);

    void InfoOpenButton();
    void InfoTabButton(int _index);
    void InfoExitButton();
    void InfoParentsButton();

    void SetActvieRewardAdButton(bool _bool);
    void RewardAdButtonClick();
    // The reward of the current offer count: 1, then 2 from 3 offers, 3 from 5.
    static int RewardForCount(int _count);

    // The praise word of a success rate in percent.
    static const char* ResultWord(float _rate);

    GameManager* GameMgr = nullptr;
    Engine::Node* OptionWndTr = nullptr;
    Engine::Node* GetItemWndTr = nullptr;
    Engine::Node* ResultWndTr = nullptr;
    Engine::Node* ResultFailedWndTr = nullptr;
    Engine::Node* GameQuitWndTr = nullptr;
    Engine::Node* NoticeWndTr = nullptr;
    Engine::Node* NoticeHappy = nullptr;
    Engine::Node* NoticeSad = nullptr;
    std::vector<PopUpAction> ListPopUpAction;
    Engine::Text* GetItemPopUp_Text = nullptr;
    Engine::Node* Img_GetItemBall = nullptr;
    Engine::Node* Img_GetItemIceCream = nullptr;
    Engine::Node* Img_GetItemRuby = nullptr;
    Engine::Node* Img_GetItemTopic = nullptr;
    Engine::Text* Notice_Text = nullptr;
    Engine::Text* Result_Text = nullptr;
    std::vector<Engine::SpritePtr> GetItemPopImages;
    Engine::UiImage* GetItemPopImage = nullptr;
    Engine::UiImage* SuccessEffectImage = nullptr;
    Engine::UiImage* SuccessEffectImage2 = nullptr;
    bool isWaitBounus = false;
    bool isPopInfo = false;
    std::array<Engine::Button*, 3> InfoButton{};
    std::array<Engine::Text*, 3> InfoButton_Text{};
    std::array<ScrollBar*, 3> InfoScrollBar{};
    Engine::Node* InfoWndTr = nullptr;
    Engine::Node* RewardAdPanel = nullptr;

private:
    void Show(bool _shown);
    void Click();
    void DefaultNoticeClose(bool _bool);
    void FillItemWindow(Defines::PopUpItemType _item, int _n);
    void ResultClose(Engine::Node* _window);
    Engine::Sequence StartScaleUp();
    Engine::Sequence WaitBounus(int _bounusCount, Engine::Vec2 _pos);
    bool ready = false;
};

}  // namespace Tavrino
