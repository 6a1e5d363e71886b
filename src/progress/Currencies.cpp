// The wallet's balances: the only way ice cream changes, the mirror key that
// follows it, and writing the wallet.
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

void GameManager::AddIceCream(int _amount) {
    ansyncPlayerData.IceCream += _amount;
    if (Main_UI) {
        Main_UI->SetIceCreamNumber(std::max(ansyncPlayerData.IceCream, 0));
        if (Main_UI->MainWnd) Main_UI->MainWnd->SetStikerNewActive();
    }
    // A running total of the changes: what a lost wallet is rebuilt from.
    auto& services = Engine::Services::Get();
    if (services.prefs && services.settings) {
        const std::string key = services.settings->GetString("prefs.ice_cream_mirror_key");
        if (!key.empty()) services.prefs->SetInt(key, services.prefs->GetInt(key, 0) + _amount);
    }
}

bool GameManager::SaveWallet() {
    if (!playerManager) return false;
    std::string error;
    const bool saved = playerManager->SetPlayerData(ansyncPlayerData, &error);
    if (!saved) std::fprintf(stderr, "wordshoot: the wallet could not be saved: %s\n", error.c_str());
    // The mirror keys go to disk with the wallet they follow.
    if (auto* prefs = Engine::Services::Get().prefs) prefs->Save();
    return saved;
}

}  // namespace Tavrino
