// The advertising gate: one interstitial and one rewarded ad kept loaded
// through the ad client, reloaded after every show or failed load, and
// offered only while the network is up and 120 seconds of network time have
// passed since the last ad of the same kind. The setting ads.ads_enabled
// switches all of it off.
#include <cstdio>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/ads/AdClient.h"
#include "platform/files/Prefs.h"
#include "platform/files/Settings.h"
#include "services/AdClock.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {

bool Reachable() {
    auto* device = Engine::Services::Get().device;
    return device && device->IsNetworkReachable();
}

Engine::AdRequest ChildRequest() {
    Engine::AdRequest request;
    request.extras.emplace("max_ad_content_rating", std::string(1, 'G'));  // = "G" trips a false GCC 12 warning
    request.childDirected = true;
    return request;
}

// Days from 0001-01-01 to a civil date (proleptic Gregorian), and back;
// 1970-01-01 is day 719162.
constexpr int64_t UNIX_EPOCH_DAY = 719162;

int64_t DaysFromCivil(int64_t _y, int64_t _m, int64_t _d) {
    _y -= _m <= 2;
    const int64_t era = (_y >= 0 ? _y : _y - 399) / 400;
    const int64_t yoe = _y - era * 400;
    const int64_t doy = (153 * (_m > 2 ? _m - 3 : _m + 9) + 2) / 5 + _d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + UNIX_EPOCH_DAY;
}

void CivilFromDays(int64_t _days, int64_t& _y, int64_t& _m, int64_t& _d) {
    const int64_t z = _days - UNIX_EPOCH_DAY + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    _d = doy - (153 * mp + 2) / 5 + 1;
    _m = mp < 10 ? mp + 3 : mp - 9;
    _y = yoe + era * 400 + (_m <= 2);
}

constexpr int64_t TICKS_PER_SECOND = 10000000;
constexpr int64_t SECONDS_PER_DAY = 86400;

}  // namespace

std::string DateTimeText(const DateTime& _time) {
    const int64_t seconds = _time.Ticks / TICKS_PER_SECOND;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(seconds / SECONDS_PER_DAY, y, m, d);
    const int64_t s = seconds % SECONDS_PER_DAY;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(y), int(m), int(d), int(s / 3600),
                  int(s / 60 % 60), int(s % 60));
    return text;
}

bool ParseDateTimeText(const std::string& _text, DateTime& _time) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char end = 0;
    if (std::sscanf(_text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &end) != 6) return false;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
        return false;
    const int64_t days = DaysFromCivil(y, mo, d);
    int64_t cy = 0, cm = 0, cd = 0;
    CivilFromDays(days, cy, cm, cd);
    if (cy != y || cm != mo || cd != d) return false;  // 31 April and the like
    _time.Ticks = (days * SECONDS_PER_DAY + h * 3600 + mi * 60 + s) * TICKS_PER_SECOND;
    _time.Kind = 2;  // local
    return true;
}

bool GameManager::AdsEnabled() const {
    const Engine::Settings* settings = Engine::Services::Get().settings;
    return settings && settings->GetBool("ads.ads_enabled", true) && Engine::Services::Get().ads;
}

void GameManager::StartAdvertising() {
    const Engine::Settings* settings = Engine::Services::Get().settings;
    interstitialAdUnitId = settings ? settings->GetString("ads.interstitial_unit") : "";
    rewardedAdUnitId = settings ? settings->GetString("ads.reward_unit") : "";
    if (!adClock) adClock = std::make_unique<AdClock>();
    if (AdsEnabled()) StartSequence(AdStartUp());
}

Engine::Sequence GameManager::AdStartUp() {
    while (!Reachable()) co_await Engine::WaitForSeconds(1.0);
    StartSequence(KeepAdTime());
    Engine::Services::Get().ads->Initialize([this] {
        LoadInterstitialAd();
        LoadRewardAd();
    });
}

Engine::Sequence GameManager::KeepAdTime() {
    for (;;) {
        const NtpResultPtr answer = GetNTP();
        while (!answer->done) co_await Engine::NextFrame{};
        if (answer->ok) {
            adClock->known = true;
            adClock->base = answer->time;
            adClock->baseAt = Engine::Time::unscaledTime;
        }
        const int asked = adTimeAsks;
        const double until = Engine::Time::unscaledTime + AdClock::REFRESH_SECONDS;
        // Due again at that time, or sooner when the game asks for the time.
        co_await Engine::WaitUntilOrRealTime(until, [this, asked] { return asked != adTimeAsks; });
    }
}

void GameManager::RefreshAdTime() { ++adTimeAsks; }

DateTime GameManager::AdNow() const {
    // Without an answer the cool-down measures against the stored time reference.
    if (!adClock || !adClock->known) return syncPlayerData->gameOff_DateTime;
    DateTime now = adClock->base;
    now.Ticks += int64_t((Engine::Time::unscaledTime - adClock->baseAt) * double(TICKS_PER_SECOND));
    return now;
}

void GameManager::LoadInterstitialAd() {
    if (!AdsEnabled()) return;
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd = Engine::Services::Get().ads->CreateAd(Engine::AdFormat::Interstitial, interstitialAdUnitId);
    interstitialAd->OnAdFailedToLoad = [this](const std::string&) { StartSequence(WaitLoadInterstitialAd()); };
    interstitialAd->Load(ChildRequest());
}

void GameManager::LoadRewardAd() {
    if (!AdsEnabled()) return;
    // The previous rewarded ad is replaced without being destroyed; its events no longer reach the game.
    if (rewardedAd) {
        rewardedAd->OnAdFailedToLoad = nullptr;
        rewardedAd->OnAdClosed = nullptr;
        rewardedAd->OnUserEarnedReward = nullptr;
    }
    rewardedAd = Engine::Services::Get().ads->CreateAd(Engine::AdFormat::Rewarded, rewardedAdUnitId);
    rewardedAd->OnAdFailedToLoad = [this](const std::string&) { StartSequence(WaitLoadRewardAd()); };
    rewardedAd->Load(ChildRequest());
}

Engine::Sequence GameManager::WaitLoadInterstitialAd() {
    for (;;) {
        co_await Engine::WaitForSeconds(1.0);
        if (Reachable()) {
            LoadInterstitialAd();
            co_return;
        }
    }
}

Engine::Sequence GameManager::WaitLoadRewardAd() {
    for (;;) {
        co_await Engine::WaitForSeconds(1.0);
        if (Reachable()) {
            LoadRewardAd();
            co_return;
        }
    }
}

bool GameManager::CoolDownOver(const char* _key) const {
    Engine::PrefsStore* prefs = Engine::Services::Get().prefs;
    if (!prefs || !prefs->HasKey(_key)) return true;
    DateTime shown;
    // A time that does not read back counts as no time, like a missing key.
    if (!ParseDateTimeText(prefs->GetString(_key), shown)) return true;
    const double seconds = double(AdNow().Ticks - shown.Ticks) / double(TICKS_PER_SECOND);
    return !(seconds < AD_COOL_DOWN_SECONDS);
}

bool GameManager::isLoadedinterstitialAd() {
    if (!AdsEnabled() || !Reachable()) return false;
    if (!CoolDownOver(SHOW_INTERSTITIAL_AD_TIME_KEY)) return false;
    return interstitialAd && interstitialAd->IsLoaded();
}

bool GameManager::isLoadedRewardAd() {
    if (!AdsEnabled() || !Reachable()) return false;
    if (!CoolDownOver(SHOW_REWARD_AD_TIME_KEY)) return false;
    return rewardedAd && rewardedAd->IsLoaded();
}

void GameManager::ShowInterstitialAd(std::function<void()> _action) {
    if (!interstitialAd || !interstitialAd->IsLoaded()) {
        // No ad to show after all (it went stale): the game must still start.
        StartSequence(StartAction(_action));
        return;
    }
    interstitialAd->OnAdClosed = [this, _action] {
        // The caller's action and the reload both run on the next frame.
        StartSequence(StartAction(_action));
        StartSequence(StartAction([this] { LoadInterstitialAd(); }));
    };
    interstitialAd->Show();
    if (Reachable()) {
        if (auto* prefs = Engine::Services::Get().prefs) {
            prefs->SetString(SHOW_INTERSTITIAL_AD_TIME_KEY, DateTimeText(AdNow()));
            prefs->Save();
        }
        RefreshAdTime();
    }
}

void GameManager::ShowRewardAd(int _reward) {
    if (!Reachable()) {
        if (main_UI && main_UI->PopUpWnd)
            main_UI->PopUpWnd->PopUpNotice(ToInt(Defines::NoticeType::Sad),
                                           IsKorean() ? REWARD_AD_ERROR_KOR : REWARD_AD_ERROR_EN, nullptr);
        return;
    }
    if (!rewardedAd) return;
    rewardedAd->OnUserEarnedReward = [this] { isRewarded = true; };
    rewardedAd->OnAdClosed = [this, _reward] {
        if (isRewarded) {
            AddRuby(_reward, true);
            if (main_UI && main_UI->IceCreamStoreWnd) main_UI->IceCreamStoreWnd->SetRubyText();
            if (main_UI && main_UI->PopUpWnd)
                main_UI->PopUpWnd->PopupWindow(ToInt(Defines::PopUpType::GetItem),
                                               ToInt(Defines::PopUpItemType::RewardRuby), _reward);
        }
        isRewarded = false;
        // The reload replaces this very handler: it runs on the next frame, once this one has returned.
        StartSequence(StartAction([this] { LoadRewardAd(); }));
    };
    if (auto* prefs = Engine::Services::Get().prefs) {
        prefs->SetString(SHOW_REWARD_AD_TIME_KEY, DateTimeText(AdNow()));
        prefs->Save();
    }
    RefreshAdTime();
    rewardedAd->Show();
}

Engine::Sequence GameManager::StartAction(std::function<void()> _action) {
    co_await Engine::NextFrame{};
    if (_action) _action();
}

}  // namespace Tavrino
