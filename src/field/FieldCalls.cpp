#include "field/FieldCalls.h"

#include "core/GameManager.h"
#include "progress/SoundManager.h"

namespace Tavrino {

void PlayEffect(GameManager& _gameMgr, ReadOnlys::Defines::EffectSound _sound, ReadOnlys::Defines::EffectAudioType _channel) {
    if (!_gameMgr.soundManager) return;
    _gameMgr.soundManager->PlayEffectSound(_sound, _channel);
}

void PlayWord(GameManager& _gameMgr) {
    if (!_gameMgr.soundManager) return;
    _gameMgr.soundManager->PlayEffectSound(nullptr, ReadOnlys::Defines::EffectAudioType::First);
}

void SetMascotMood(GameManager& _gameMgr, const char* _param, bool _on) {
    if (!_gameMgr.Tavrino_Ani) return;
    (void)_param;
    (void)_on;
}

void PlayBallHit(GameManager& _gameMgr) { (void)_gameMgr; }

}  // namespace Tavrino
