#pragma once
// The main menu between runs: play, the mode, topic, sticker and ice-cream
// exchange windows, and the gift button (child 4). Children by position: 0
// play, 1 mode, 2 topic, 3 stickers (its first child is the new-sticker
// badge), 4 gift, 5 rubies, 6 ice-cream exchange.
#include "platform/Component.h"

namespace Tavrino {

class GameManager;

class MainWindow : public Engine::Behaviour {
public:
    static constexpr const char* AD_NOTICE_EN = "The game starts\nafter the ad.";
    static constexpr const char* AD_NOTICE_KOR = "광고 후 게임이 시작됩니다.";

    void Awake() override;

    // The badge shows when the wallet can pay one sticker draw.
    void SetStikerNewActive();
    void PlayButton();
    void ModeButton();
    void TopicButton();
    void StikerButton();
    void IceCreamStoreButton();

    GameManager* GameMgr = nullptr;

private:
    void StartPlay();
    bool wired = false;
};

}  // namespace Tavrino
