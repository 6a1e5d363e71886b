/*
 * Connects the main menu's buttons and carries out what they ask. Awake wires each button a single
 * time and sets the sticker badge. A press on play either starts the run directly or first offers
 * an advertisement, and both ways end in StartPlay, which hides the menu before the game begins.
 * The window buttons check that the interface and their window exist before hiding the menu, so a
 * missing window leaves the player on the menu instead of on an empty screen.
 */
#include "ui/MainWindow.h"

#include "core/GameManager.h"
#include "core/TutorialState.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/CustomizeWindow.h"
#include "ui/IceCreamStoreWindow.h"
#include "ui/MainUI.h"
#include "ui/ModeWindow.h"
#include "ui/PopUpWindow.h"
#include "ui/TopicWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

namespace {
void Wire(Engine::Node* _n, std::function<void()> _handler) {
    if (!_n) return;
    if (auto* b = _n->GetComponent<Engine::Button>()) b->AddListener(std::move(_handler));
}
}  // namespace

void MainWindow::Awake() {
    GameMgr = GameManager::Inst();
    // A button keeps every listener added to it, so wiring again on a second Awake would make one
    // press run its handler twice.
    if (!wired) {
        wired = true;
        Wire(&node().Part("PlayButton"), [this] { PlayButton(); });
        Wire(&node().Part("ModeButton"), [this] { ModeButton(); });
        Wire(&node().Part("TopicButton"), [this] { TopicButton(); });
        Wire(&node().Part("StikerButton"), [this] { StikerButton(); });
        Wire(&node().Part("IceCreamStoreButton"), [this] { IceCreamStoreButton(); });
        Wire(&node().Part("InfoButton"), [this] {
            if (GameMgr->Main_UI() && GameMgr->Main_UI()->PopUpWnd) GameMgr->Main_UI()->PopUpWnd->InfoOpenButton();
        });
        Wire(&node().Part("ShareButton"), [this] {
            if (GameMgr->Main_UI()) GameMgr->Main_UI()->ShareButton();
        });
    }
    SetStikerNewActive();
}

void MainWindow::SetStikerNewActive() {
    Engine::Node* badge = &node().Part("StikerButton/New");
    // For whole amounts this means at least the price: if a draw cost 100, then 99 > 99 fails and
    // 100 > 99 shows the badge.
    if (GameMgr) badge->SetActive(GameMgr->AnsyncPlayerData().IceCream > Defines::GET_ITEM_NEED_ICECREAM - 1);
}

void MainWindow::StartPlay() {
    if (GameMgr->Main_UI()) GameMgr->Main_UI()->SetActiveMainWindow(false);
    GameMgr->GameStart();
}

void MainWindow::PlayButton() {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    if (!TutorialOver(*GameMgr)) {
        // The tutorial game: no advertisement.
        StartPlay();
        AdvanceTutorial(*GameMgr);
        return;
    }
    // Without a pop-up window or a loaded advertisement, the run starts at once through the last
    // line.
    PopUpWindow* popUp = GameMgr->Main_UI() ? GameMgr->Main_UI()->PopUpWnd : nullptr;
    if (popUp && GameMgr->isLoadedinterstitialAd()) {
        popUp->PopUpNotice(ReadOnlys::ToInt(Defines::NoticeType::Happy),
                           GameMgr->IsKorean() ? AD_NOTICE_KOR : AD_NOTICE_EN, [this, popUp](bool _b) {
                               popUp->CloseNotice();
                               // StartPlay is handed to the advertisement call to be run from
                               // there. Declining only closes the notice, and the menu stays as it
                               // was.
                               if (_b) GameMgr->ShowInterstitialAd([this] { StartPlay(); });
                           });
        return;
    }
    StartPlay();
}

void MainWindow::ModeButton() {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    MainUI* ui = GameMgr->Main_UI();
    if (!ui || !ui->ModeWnd) return;
    // ModeWindowBackButton clears this flag again when the window closes.
    ui->UseModeWindow = true;
    ui->SetActiveMainWindow(false);
    ui->ModeWnd->ModeWndInit();
}

void MainWindow::TopicButton() {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    MainUI* ui = GameMgr->Main_UI();
    if (!ui || !ui->TopicWnd) return;
    ui->UseTopicWindow = true;
    ui->SetActiveMainWindow(false);
    ui->TopicWnd->TopicWndInit();
}

void MainWindow::StikerButton() {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    MainUI* ui = GameMgr->Main_UI();
    if (!ui || !ui->CustomWnd) return;
    ui->SetActiveMainWindow(false);
    ui->CustomWnd->CustomWndInit();
}

void MainWindow::IceCreamStoreButton() {
    if (GameMgr->GetSoundManager()) GameMgr->GetSoundManager()->PlayClick();
    MainUI* ui = GameMgr->Main_UI();
    if (!ui || !ui->IceCreamStoreWnd) return;
    ui->UseIceCreamStoreWindow = true;
    ui->SetActiveMainWindow(false);
    ui->IceCreamStoreWnd->IceCreamStoreInit();
}

}  // namespace Tavrino
