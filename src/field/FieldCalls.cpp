#include "field/FieldCalls.h"

#include "core/GameManager.h"

namespace Tavrino {

void PlayEffect(GameManager& _gameMgr, ReadOnlys::Defines::EffectSound _sound, ReadOnlys::Defines::EffectAudioType _channel) {
    if (!_gameMgr.soundManager) return;
    (void)_sound;
    (void)_channel;
}

void PlayWord(GameManager& _gameMgr) {
    if (!_gameMgr.soundManager) return;
}

void SetMascotMood(GameManager& _gameMgr, const char* _param, bool _on) {
    if (!_gameMgr.Tavrino_Ani) return;
    (void)_param;
    (void)_on;
}

void PlayBallHit(GameManager& _gameMgr) { (void)_gameMgr; }

}  // namespace Tavrino
