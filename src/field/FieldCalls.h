#pragma once
// Calls from the play field and the level flow into objects that belong to
// the play scene or to other parts of the game (sound, mascot, ball skin).
// Each does nothing when its object is not there, as in a bare test world.
#include "core/Defines.h"

namespace Tavrino {

class GameManager;

void PlayEffect(GameManager& _gameMgr, ReadOnlys::Defines::EffectSound _sound,
                ReadOnlys::Defines::EffectAudioType _channel);
// Says the current answer word.
void PlayWord(GameManager& _gameMgr);
// The mascot's mood parameters ("isSuccess", "isFail", "isBurning").
void SetMascotMood(GameManager& _gameMgr, const char* _param, bool _on);
// A full-screen window (mode, topic, customisation, stickers, exchange, help)
// covers the play field: the ball and its shadow are not shown under it.
bool FieldCoveredByWindow(GameManager& _gameMgr);
// The ball skin's hit clip, for skins that have one.
void PlayBallHit(GameManager& _gameMgr);

}  // namespace Tavrino
