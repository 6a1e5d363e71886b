/*
 * Turns a press of the speaker button into either speech or a shortcut to the option window. Awake
 * hooks ButtonClick to the button, and the mute state of the first effect channel then picks the
 * path.
 */
#include "sound/SoundPlayButton.h"

#include "core/GameManager.h"
#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/ui/Ui.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

void SoundPlayButton::Awake() {
    GameMgr = GameManager::Inst();
    if (auto* b = node().GetComponent<Engine::Button>()) b->AddListener([this] { ButtonClick(); });
}

void SoundPlayButton::ButtonClick() {
    SoundManager* sound = GameMgr ? GameMgr->GetSoundManager() : nullptr;
    if (!sound) return;
    // SetEffectSoundButton mutes the question channel along with the effects, so the word could
    // not be heard here; the option window is opened instead.
    if (sound->Effect_AudioSrc1 && sound->Effect_AudioSrc1->Mute()) {
        sound->PlayClick();
        if (GameMgr->Main_UI() && GameMgr->Main_UI()->PopUpWnd)
            GameMgr->Main_UI()->PopUpWnd->PopupWindow(ToInt(Defines::PopUpType::Option),
                                                      ToInt(Defines::PopUpItemType::Default), 0);
        return;
    }
    // Says the level's word again, or its riddle in a quiz level, or its sentence in Hard mode.
    if (GameMgr->IsPlayGame()) sound->PlayEffectSound(nullptr, Defines::EffectAudioType::First);
}

}  // namespace Tavrino
