/*
 * Passes requests from the play field on to sound, mascot, windows and ball skin, looking each
 * object up through the game manager at the time of the call. Nothing is stored here, so an object
 * that appears or goes away between calls is noticed.
 */
#include "field/FieldCalls.h"

#include "core/GameManager.h"
#include "field/Ball.h"
#include "field/CharacterTavrino.h"
#include "platform/Node.h"
#include "platform/animation/Animator.h"
#include "sound/SoundManager.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {

void PlayEffect(GameManager& _gameMgr, ReadOnlys::Defines::EffectSound _sound,
                ReadOnlys::Defines::EffectAudioType _channel) {
    if (!_gameMgr.GetSoundManager()) return;
    _gameMgr.GetSoundManager()->PlayEffectSound(_sound, _channel);
}

void PlayWord(GameManager& _gameMgr) {
    if (!_gameMgr.GetSoundManager()) return;
    _gameMgr.GetSoundManager()->PlayEffectSound(nullptr, ReadOnlys::Defines::EffectAudioType::First);
}

void SetMascotMood(GameManager& _gameMgr, const char* _param, bool _on) {
    if (_gameMgr.Tavrino_Ani()) _gameMgr.Tavrino_Ani()->SetAni(_param, _on);
}

bool FieldCoveredByWindow(GameManager& _gameMgr) {
    const MainUI* ui = _gameMgr.Main_UI();
    // Without a main UI no window can cover the field, so the ball stays visible.
    if (!ui) return false;
    // The pop-up counts only while its isPopInfo is set; other pop-ups leave the ball in sight.
    return ui->UseModeWindow || ui->UseTopicWindow || ui->UseCustomWindow || ui->UseStikerWindow ||
           ui->UseIceCreamStoreWindow || (ui->PopUpWnd && ui->PopUpWnd->isPopInfo);
}

void PlayBallHit(GameManager& _gameMgr) {
    const int skin = _gameMgr.SyncPlayerData()->current_CustomBall;
    auto& balls = _gameMgr.BallDatas();
    // The range test comes before the indexing: with three skins, -1 and 3 both end here.
    if (skin < 0 || skin >= int(balls.size()) || !balls[size_t(skin)].Ani_Hit || !_gameMgr.GetBall()) return;
    if (auto* ani = _gameMgr.GetBall()->node().Part("Sprite").GetComponent<Engine::Animator>())
        ani->SetTrigger(ReadOnlys::Defines::ANI_STR_PARAM_HIT);
}

}  // namespace Tavrino
