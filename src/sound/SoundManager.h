#pragma once
// Plays every sound of the game on five channels (children of its node): the
// answer word, the music and three effect channels. Holds the two sound
// switches that the option window toggles and the settings record keeps.
#include <vector>

#include "core/Defines.h"
#include "platform/Assets.h"
#include "platform/Component.h"

namespace Engine {
class AudioSource;
}

namespace Tavrino {

class GameManager;
using ReadOnlys::Defines;

class SoundManager : public Engine::Behaviour {
public:
    void Awake() override;

    // An effect clip on a channel; without a clip, says the current answer
    // (SpokenClip) unless it is being said already.
    void PlayEffectSound(const Engine::AudioClipPtr& _clip, Defines::EffectAudioType _type);
    // The effect clip of that number (nothing when the clip is missing).
    void PlayEffectSound(Defines::EffectSound _sound, Defines::EffectAudioType _type);
    // The button click on the first channel.
    void PlayClick() { PlayEffectSound(Defines::EffectSound::ButtonClick, Defines::EffectAudioType::First); }
    void PlayBGMSound(const Engine::AudioClipPtr& _clip);

    void SetEffectSoundButton(Defines::VolumeType _type);
    void SetBGMSoundButton(Defines::VolumeType _type);

    Engine::AudioSource* Question_AudioSrc = nullptr;
    Engine::AudioSource* BGM_AudioSrc = nullptr;
    Engine::AudioSource* Effect_AudioSrc1 = nullptr;
    Engine::AudioSource* Effect_AudioSrc2 = nullptr;
    Engine::AudioSource* Effect_AudioSrc3 = nullptr;
    std::vector<Engine::AudioClipPtr> EffectAudios;
    GameManager* GameMgr = nullptr;

    // What a level says: the riddle in a quiz level, the whole sentence (the
    // word filled in) in Hard mode, the word otherwise.
    Engine::AudioClipPtr SpokenClip() const;

private:
    Engine::AudioSource* Channel(const char* _name) const;
    void ShowOptionMark(const char* _mark, bool _shown) const;
};

}  // namespace Tavrino
