// What the controller does when the platform asks the app to end, sends it to
// the background or brings it back. The engine delivers these to
// GameManager::OnAppLifecycle; the handlers below are the game's only
// listeners, so every way out (window close, SIGTERM, SIGINT, the quit
// question) ends in GameQuit: the wallet with every ice cream still flying,
// then the settings record once.
#include <cerrno>
#include <cstdio>

#include "core/GameManager.h"
#include "platform/Device.h"
#include "platform/Services.h"
#include "saves/PlayerManager.h"

namespace Tavrino {

void GameManager::OnAppLifecycle(Engine::AppLifecycle _event) {
    switch (_event) {
        case Engine::AppLifecycle::QuitRequested:
            OnQuitRequest();
            break;
        case Engine::AppLifecycle::Background:
            OnBackground();
            break;
        case Engine::AppLifecycle::Foreground:
            OnForeground();
            break;
    }
}

void GameManager::OnQuitRequest() {
    // The quit path has already saved: let the app end.
    if (isQuit) return;
    Engine::Services::Get().device->CancelQuit();
    GameQuit();
}

void GameManager::OnBackground() {
    // The app may be killed from here on without another word.
    BankIceCream();
    SaveWordRecord();
    AdvanceTimeReference();
    SaveSettings();
    game_PlayTime = 0;
}

void GameManager::OnForeground() {
    auto& device = *Engine::Services::Get().device;
    device.HideNavigationBar();
    ActiveGameTime();
    device.KeepAwake(true);
}

void GameManager::BankIceCream() {
    // Whatever flies lands now (a gift or share reward whose cool-down is
    // saved, a tutorial reward, a result bonus), and the wallet is written
    // before the settings record.
    LandFlyingIcons();
    SaveWallet();
}

void GameManager::AdvanceTimeReference() {
    // .NET ticks are 100 ns.
    syncPlayerData->gameOff_DateTime.Ticks += int64_t(double(game_PlayTime) * 1e7);
}

bool GameManager::SaveSettings() {
    if (!playerManager) return false;
    std::string error;
    const bool saved = playerManager->SetPlayerData(*syncPlayerData, &error);
    const int writeErrno = errno;
    NoteSaveResult(Defines::SYNC_PLAYER_FILE_PATH, saved,
                   playerManager->Held(Defines::SYNC_PLAYER_FILE_PATH) ? SaveTrouble::Cause::Held
                                                                       : SaveTrouble::FromErrno(writeErrno));
    if (!saved) std::fprintf(stderr, "wordshoot: the settings could not be saved: %s\n", error.c_str());
    return saved;
}

}  // namespace Tavrino
