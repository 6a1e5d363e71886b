/*
 * Sells ice cream for rubies. A tap on an offer passes the checks in BuyIceCreamButton, then a yes
 * or no notice, and a yes starts a delayed sequence that books both balances. The steps share
 * isBuyIceCream as a lock: it is set when the notice opens, cleared on a no or at the end of the
 * sequence, and also holds back the back button. Setup has to run before the other steps, because
 * it fills GameMgr.
 */
#include "ui/IceCreamStoreWindow.h"

#include <string>

#include "core/GameManager.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/CustomizeWindow.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {
Engine::Text* TextAt(Engine::Node& _n, const char* _name) { return _n.Part(_name).GetComponent<Engine::Text>(); }
}  // namespace

// A number that matches no case falls out of the switch to 0, which BuyIceCreamButton takes as a
// reason to stop.
int IceCreamStoreWindow::PriceOf(int _type) {
    switch (Defines::StoreIceCream(_type)) {
        case Defines::StoreIceCream::x50:
            return 1;
        case Defines::StoreIceCream::x300:
            return 5;
        case Defines::StoreIceCream::x600:
            return 10;
        case Defines::StoreIceCream::x1200:
            return 20;
    }
    return 0;
}

void IceCreamStoreWindow::Setup() {
    // Awake, IceCreamStoreInit and MainUI::Awake can all get here; a second pass would add each
    // listener again.
    if (ready) return;
    ready = true;
    GameMgr = GameManager::Inst();
    RubyText = TextAt(node(), "RubyText");
    IcecreamText = TextAt(node(), "IcecreamText");
    InfoText = TextAt(node(), "InfoText");
    if (InfoText) InfoText->text = GameMgr->IsKorean() ? Defines::ICE_WND_INFO_KOR : Defines::ICE_WND_INFO_EN;
    isBuyIceCream = false;
    auto wire = [this](const std::string& _part, std::function<void()> _handler) {
        if (auto* b = node().Part(_part).GetComponent<Engine::Button>()) b->AddListener(std::move(_handler));
    };
    wire("BackButton", [this] { IceCreamStoreWndBackButton(); });
    for (int i = 0; i < OFFER_COUNT; ++i) wire(OFFER_NAMES[i], [this, i] { BuyIceCreamButton(ToInt(OFFERS[i])); });
}

void IceCreamStoreWindow::IceCreamStoreInit() {
    Setup();
    node().SetActive(true);
    SetRubyText();
    SetIceCreamText();
}

void IceCreamStoreWindow::SetRubyText() {
    if (RubyText) RubyText->text = "x " + std::to_string(GameMgr->AnsyncPlayerData().Ruby);
}

void IceCreamStoreWindow::SetIceCreamText() {
    if (IcecreamText) IcecreamText->text = "x " + std::to_string(GameMgr->AnsyncPlayerData().IceCream);
}

// The offer's number is both the key for the price and the amount handed to BuyIceCream. With 4
// rubies an x300 tap fails, as 4 < 5; with exactly 5 it goes on to the notice.
void IceCreamStoreWindow::BuyIceCreamButton(int _type) {
    if (isBuyIceCream) return;
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    const int price = PriceOf(_type);
    if (price <= 0) return;
    PopUpWindow* pop = GameMgr->Main_UI() ? GameMgr->Main_UI()->PopUpWnd : nullptr;
    if (!pop || GameMgr->IsPopUp()) return;
    if (GameMgr->AnsyncPlayerData().Ruby < price) {
        pop->NotEnoughRuby();  // the tap says why nothing is bought
        return;
    }
    // Locked before the notice opens, so further taps return at the top until it is answered.
    isBuyIceCream = true;
    pop->PopUpNotice(ToInt(Defines::NoticeType::Happy),
                     GameMgr->IsKorean() ? Defines::WANT_BUY_ICE_QESTION_KOR : Defines::WANT_BUY_ICE_QESTION_EN,
                     [this, pop, price, _type](bool _yes) {
                         pop->CloseNotice();
                         if (_yes) StartSequence(BuyIceCream(price, _type));
                         else
                             isBuyIceCream = false;
                     });
}

Engine::Sequence IceCreamStoreWindow::BuyIceCream(int _needRuby, int _getIceCream) {
    co_await Engine::WaitForSeconds(BUY_WAIT);
    if (GameMgr->Main_UI() && GameMgr->Main_UI()->PopUpWnd)
        GameMgr->Main_UI()->PopUpWnd->PopupWindow(ToInt(Defines::PopUpType::GetItem),
                                                  ToInt(Defines::PopUpItemType::IceCream), _getIceCream);
    GameMgr->AddIceCream(_getIceCream);
    GameMgr->AddRuby(-_needRuby, true);
    // Both texts read the stored balances, so they come after the booking.
    SetRubyText();
    SetIceCreamText();
    isBuyIceCream = false;
}

void IceCreamStoreWindow::IceCreamStoreWndBackButton() {
    if (isBuyIceCream) return;
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    node().SetActive(false);
    if (MainUI* ui = GameMgr->Main_UI()) {
        ui->UseIceCreamStoreWindow = false;
        ui->SetActiveMainWindow(true);
    }
    // The customisation window open behind refreshes, so its mark follows the new balance.
    if (MainUI* ui = GameMgr->Main_UI(); ui && ui->CustomWnd && ui->CustomWnd->node().activeSelf())
        ui->CustomWnd->CustomWndInit();
}

}  // namespace Tavrino
