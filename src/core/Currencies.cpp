// The wallet's balances: the only ways ice cream and rubies change, the
// mirror keys that follow them, and writing the wallet.
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/GameManager.h"
#include "core/Saturating.h"
#include "field/GetItem.h"
#include "platform/Services.h"
#include "platform/files/Prefs.h"
#include "platform/files/Settings.h"
#include "saves/PlayerManager.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"

namespace Tavrino {

namespace {

// A running total of the changes, kept in the preferences: what a lost wallet is rebuilt from.
void AddToMirror(const char* _settingKey, int _amount) {
    auto& services = Engine::Services::Get();
    if (!services.prefs || !services.settings || _amount == 0) return;
    const std::string key = services.settings->GetString(_settingKey);
    if (!key.empty()) services.prefs->SetInt(key, SaturatingAdd(services.prefs->GetInt(key, 0), _amount));
}

int MirrorValue(const char* _settingKey) {
    auto& services = Engine::Services::Get();
    if (!services.prefs || !services.settings) return 0;
    const std::string key = services.settings->GetString(_settingKey);
    return key.empty() ? 0 : services.prefs->GetInt(key, 0);
}

// Balances and mirrors of a wallet write under way.
constexpr const char* MIRROR_KEYS_NEXT = "MirrorKeysNext";

}  // namespace

void GameManager::AddIceCream(int _amount) {
    CountIceCream(_amount);
    // The mirror key moves with the next wallet write, so that a crash never
    // leaves a mirror on disk ahead of the wallet it mirrors.
    pendingIceCreamMirror = SaturatingAdd(pendingIceCreamMirror, _amount);
}

void GameManager::CountIceCream(int _amount) {
    ansyncPlayerData.IceCream = SaturatingAdd(ansyncPlayerData.IceCream, _amount);
    if (main_UI) {
        main_UI->SetIceCreamNumber(std::max(ansyncPlayerData.IceCream, 0));
        if (main_UI->MainWnd) main_UI->MainWnd->SetStikerNewActive();
    }
}

void GameManager::IceCreamLaunched(int _amount) {
    // Mirrored from the launch on, as the saved wallet counts it from then.
    pendingIceCreamMirror = SaturatingAdd(pendingIceCreamMirror, _amount);
}

void GameManager::IceCreamLanded(int _amount) { CountIceCream(_amount); }

int GameManager::IceCreamInFlight() const {
    int flying = 0;
    for (const GetItem* icon : getIceCreams)
        if (icon->Busy()) flying += icon->value;
    return flying;
}

void GameManager::AddRuby(int _num, bool isLog) {
    ansyncPlayerData.Ruby = SaturatingAdd(ansyncPlayerData.Ruby, _num);
    if (isLog) pendingRubyMirror = SaturatingAdd(pendingRubyMirror, _num);
    SaveWallet();
    if (main_UI) main_UI->SetRubyNumber(ansyncPlayerData.Ruby);
}

bool GameManager::SaveWallet() {
    if (!playerManager) return false;
    // Ice cream on its way to the counter is the player's already: a game
    // ended or killed before it lands finds it in the wallet, exactly once.
    AnsyncPlayer wallet = ansyncPlayerData;
    wallet.IceCream = SaturatingAdd(wallet.IceCream, IceCreamInFlight());
    Engine::PrefsStore* prefs = Engine::Services::Get().prefs;
    const bool mirrored = prefs && (pendingIceCreamMirror != 0 || pendingRubyMirror != 0);
    if (mirrored) {
        // Written ahead: a crash between the wallet and the mirrors is settled
        // at the next start by whether the wallet on disk is this one.
        char next[96];
        std::snprintf(next, sizeof next, "%d %d %d %d", wallet.IceCream, wallet.Ruby,
                      SaturatingAdd(MirrorValue("prefs.ice_cream_mirror_key"), pendingIceCreamMirror),
                      SaturatingAdd(MirrorValue("prefs.ruby_mirror_key"), pendingRubyMirror));
        prefs->SetString(MIRROR_KEYS_NEXT, next);
        prefs->Save();
    }
    std::string error;
    const bool saved = playerManager->SetPlayerData(wallet, &error);
    const int writeErrno = errno;
    NoteSaveResult(Defines::ANSYNC_PLAYER_FILE_PATH, saved,
                   playerManager->Held(Defines::ANSYNC_PLAYER_FILE_PATH) ? SaveTrouble::Cause::Held
                                                                         : SaveTrouble::FromErrno(writeErrno));
    if (!saved) {
        // The mirrors wait for a wallet write that lands.
        std::fprintf(stderr, "wordshoot: the wallet could not be saved: %s\n", error.c_str());
        if (mirrored) {
            prefs->DeleteKey(MIRROR_KEYS_NEXT);
            prefs->Save();
        }
        return false;
    }
    if (mirrored) {
        AddToMirror("prefs.ice_cream_mirror_key", pendingIceCreamMirror);
        AddToMirror("prefs.ruby_mirror_key", pendingRubyMirror);
        pendingIceCreamMirror = pendingRubyMirror = 0;
        prefs->DeleteKey(MIRROR_KEYS_NEXT);
        prefs->Save();
    }
    return true;
}

void GameManager::SettleMirrorKeys() {
    auto& services = Engine::Services::Get();
    if (!services.prefs || !services.prefs->HasKey(MIRROR_KEYS_NEXT)) return;
    int ice = 0, ruby = 0, iceMirror = 0, rubyMirror = 0;
    const std::string next = services.prefs->GetString(MIRROR_KEYS_NEXT);
    // The wallet that was being written is the one on disk: its mirrors follow it.
    if (std::sscanf(next.c_str(), "%d %d %d %d", &ice, &ruby, &iceMirror, &rubyMirror) == 4 &&
        ansyncPlayerData.IceCream == ice && ansyncPlayerData.Ruby == ruby && services.settings) {
        const std::string iceKey = services.settings->GetString("prefs.ice_cream_mirror_key");
        const std::string rubyKey = services.settings->GetString("prefs.ruby_mirror_key");
        if (!iceKey.empty()) services.prefs->SetInt(iceKey, iceMirror);
        if (!rubyKey.empty()) services.prefs->SetInt(rubyKey, rubyMirror);
    }
    services.prefs->DeleteKey(MIRROR_KEYS_NEXT);
    services.prefs->Save();
}

}  // namespace Tavrino
