// The sharing reward of the heads-up display: the share button checks the
// network and the five-hour cool-down, offers the reward in a notice, and
// after the grown-up check opens the social network's share dialog and pays
// 100 ice cream a second later, whether or not the share is completed.
#include <cstdio>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/World.h"
#include "platform/files/Settings.h"
#include "services/NetworkTime.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"
#include "ui/ParentalGate.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {

constexpr const char* SHARE_NO_NETWORK_EN = "Please check network.";
constexpr const char* SHARE_NO_NETWORK_KOR = "인터넷이 연결되지 않았어요.";
constexpr const char* SHARE_WAIT_BEFORE_EN = "\nYou can do it\nover time.<size=45>\n\n-Time remaining-\n<color=blue>";
constexpr const char* SHARE_WAIT_BEFORE_KOR =
    "\n시간이 지나면\n다시 할 수 있어요.<size=45>\n\n-남은 시간-\n<color=blue>";
constexpr const char* SHARE_WAIT_AFTER = "</color></size>";
constexpr const char* SHARE_OFFER_EN = "If you share it on Facebook, I'll give you ice cream!\n+100";
constexpr const char* SHARE_OFFER_KOR = "페이스북 으로 공유하시면\n아이스크림을 드려요!\n+100";

std::string Setting(const char* _key) {
    const Engine::Settings* s = Engine::Services::Get().settings;
    return s ? s->GetString(_key) : std::string();
}

}  // namespace

std::string MainUI::EscapeUrl(const std::string& _text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : _text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~';
        if (plain) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string MainUI::ShareAddress(const std::string& _link, const std::string& _name, const std::string& _caption,
                                 const std::string& _description, const std::string& _picture,
                                 const std::string& _redirect) const {
    // The dialog's address and our app id are ours and go in as stored; the rest is escaped.
    return FACEBOOK_URL + "?app_id=" + FACEBOOK_APP_ID + "&link=" + EscapeUrl(_link) + "&name=" + EscapeUrl(_name) +
           "&caption=" + EscapeUrl(_caption) + "&description=" + EscapeUrl(_description) +
           "&picture=" + EscapeUrl(_picture) + "&redirect_uri=" + EscapeUrl(_redirect);
}

void MainUI::ShareToFacebook(const std::string& linkParameter, const std::string& nameParameter,
                             const std::string& captionParameter, const std::string& descriptionParameter,
                             const std::string& pictureParameter, const std::string& redirectParameter) {
    const std::string address = ShareAddress(linkParameter, nameParameter, captionParameter, descriptionParameter,
                                             pictureParameter, redirectParameter);
    // The device opens only the schemes it allows; an address it cannot open goes unnoticed.
    if (auto* device = Engine::Services::Get().device) device->OpenAddress(address);
}

void MainUI::ShareButton() {
    if (!GameMgr) GameMgr = GameManager::Inst();
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    if (!PopUpWnd) return;
    if (FACEBOOK_URL.empty()) FACEBOOK_URL = Setting("share.url");
    if (FACEBOOK_APP_ID.empty()) FACEBOOK_APP_ID = Setting("share.app_id");
    const bool kor = GameMgr->IsKorean();
    auto* device = Engine::Services::Get().device;
    if (!device || !device->IsNetworkReachable()) {
        PopUpWnd->PopUpNotice(ToInt(Defines::NoticeType::Sad), kor ? SHARE_NO_NETWORK_KOR : SHARE_NO_NETWORK_EN,
                              nullptr);
        return;
    }
    const double left = GameMgr->SyncPlayerData()->FB_Share_RemaningTime;
    if (left > 0) {
        PopUpWnd->PopUpNotice(
            ToInt(Defines::NoticeType::Happy),
            std::string(kor ? SHARE_WAIT_BEFORE_KOR : SHARE_WAIT_BEFORE_EN) + CountdownText(left) + SHARE_WAIT_AFTER,
            nullptr);
        return;
    }
    PopUpWnd->PopUpNotice(ToInt(Defines::NoticeType::Happy), kor ? SHARE_OFFER_KOR : SHARE_OFFER_EN,
                          [this, kor](bool _b) {
                              PopUpWnd->CloseNotice();
                              if (!_b) return;
                              // The dialog leaves the game: a grown-up lets it open. Refused, nothing is shared or
                              // paid.
                              ParentalGate::Open([this, kor] {
                                  ShareToFacebook(Setting("share.link"), Setting(kor ? "share.name_ko" : "share.name"),
                                                  Setting(kor ? "share.caption_ko" : "share.caption"),
                                                  Setting(kor ? "share.description_ko" : "share.description"),
                                                  Setting("share.picture"), Setting("share.redirect_uri"));
                                  StartSequence(SharedReword());
                              });
                          });
}

Engine::Sequence MainUI::SharedReword() {
    co_await Engine::WaitForSeconds(1.0);
    // The icons start from the middle of the interface and add the ice cream as they arrive.
    const auto& world = Engine::World::Current();
    GameMgr->GetItemAction({float(world.screenWidth) * 0.5f, float(world.screenHeight) * 0.5f},
                           Defines::GetItem::Gift_IceCream, SHARE_REWARD_ICE_CREAM, false);
    // The wallet (which counts the icons in flight) before the cool-down: a
    // game ended or killed from here on keeps the reward, never only its cool-down.
    GameMgr->SaveWallet();
    GameMgr->SyncPlayerData()->FB_Share_RemaningTime = SHARE_COOL_DOWN_SECONDS;
    GameMgr->SaveSettings();
    GameMgr->StartUpdateShareTime();
}

}  // namespace Tavrino
