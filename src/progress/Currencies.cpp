// The wallet's balances: the only ways ice cream and rubies change, the
// mirror keys that follow them, and writing the wallet.
#include <algorithm>
#include <cstdio>

#include "core/GameManager.h"
#include "platform/Prefs.h"
#include "platform/Services.h"
#include "platform/Settings.h"
#include "progress/PlayerManager.h"
#include "ui/MainUI.h"
#include "ui/MainWindow.h"

namespace Tavrino {

namespace {

// A running total of the changes, kept in the preferences: what a lost wallet is rebuilt from.
void AddToMirror(const char* _settingKey, int _amount) {
    auto& services = Engine::Services::Get();
    if (!services.prefs || !services.settings || _amount == 0) return;
    const std::string key = services.settings->GetString(_settingKey);
    if (!key.empty()) services.prefs->SetInt(key, services.prefs->GetInt(key, 0) + _amount);
}

}  // namespace

void GameManager::AddIceCream(int _amount) {
    ansyncPlayerData.IceCream += _amount;
    if (Main_UI) {
        Main_UI->SetIceCreamNumber(std::max(ansyncPlayerData.IceCream, 0));
        if (Main_UI->MainWnd) Main_UI->MainWnd->SetStikerNewActive();
    }
    // The mirror key moves with the next wallet write, so that a crash never
    // leaves a mirror on disk ahead of the wallet it mirrors.
    pendingIceCreamMirror += _amount;
}

void GameManager::AddRuby(int _num, bool isLog) {
    ansyncPlayerData.Ruby += _num;
    if (isLog) pendingRubyMirror += _num;
    SaveWallet();
    if (Main_UI) Main_UI->SetRubyNumber(ansyncPlayerData.Ruby);
}

bool GameManager::SaveWallet() {
    if (!playerManager) return false;
    std::string error;
    const bool saved = playerManager->SetPlayerData(ansyncPlayerData, &error);
    if (!saved) {
        // The mirrors wait for a wallet write that lands.
        std::fprintf(stderr, "wordshoot: the wallet could not be saved: %s\n", error.c_str());
        return false;
    }
    // Wallet first, then the mirrors: killed in between, the wallet's backup
    // still matches the mirrors on disk.
    AddToMirror("prefs.ice_cream_mirror_key", pendingIceCreamMirror);
    AddToMirror("prefs.ruby_mirror_key", pendingRubyMirror);
    pendingIceCreamMirror = pendingRubyMirror = 0;
    if (auto* prefs = Engine::Services::Get().prefs) prefs->Save();
    return true;
}

}  // namespace Tavrino
