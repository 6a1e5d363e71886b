/*
 * Routes clips to five audio channels and applies the two mute switches. Awake finds the channels
 * and loads the effect list; an effect number then leads to a clip and on to a channel, while a
 * null clip leads through SpokenClip to the question channel. The switch methods change the live
 * mute state, the mark in the option window and the player record together, so that the three
 * agree. A channel that is missing is held as null and skipped.
 */
#include "sound/SoundManager.h"

#include "core/GameManager.h"
#include "platform/Audio.h"
#include "platform/Node.h"
#include "platform/Services.h"
#include "platform/files/Resources.h"
#include "sound/AudioChannel.h"
#include "ui/MainUI.h"
#include "ui/PopUpWindow.h"

namespace Tavrino {
using ReadOnlys::ToInt;

Engine::AudioSource* SoundManager::Channel(const char* _name) const {
    auto* ch = node().Part(_name).GetComponent<AudioChannel>();
    return ch ? &ch->Source() : nullptr;
}

void SoundManager::Awake() {
    GameMgr = GameManager::Inst();
    Question_AudioSrc = Channel("Question");
    BGM_AudioSrc = Channel("BGM");
    Effect_AudioSrc1 = Channel("Effect1");
    Effect_AudioSrc2 = Channel("Effect2");
    Effect_AudioSrc3 = Channel("Effect3");
    if (auto* res = Engine::Services::Get().resources) EffectAudios = res->LoadAllAudio(Defines::EFFECT_SOUND_PATH);
}

// A null clip is a request, not an error: it means "say the answer". Types other than First and
// Second land on the third channel, and a new clip replaces the one set on its channel.
void SoundManager::PlayEffectSound(const Engine::AudioClipPtr& _clip, Defines::EffectAudioType _type) {
    if (_clip) {
        Engine::AudioSource* src = _type == Defines::EffectAudioType::Second  ? Effect_AudioSrc2
                                   : _type == Defines::EffectAudioType::First ? Effect_AudioSrc1
                                                                              : Effect_AudioSrc3;
        if (!src) return;
        src->SetClip(_clip);
        src->Play();
        return;
    }
    if (!Question_AudioSrc || Question_AudioSrc->IsPlaying() || !GameMgr) return;
    const Engine::AudioClipPtr clip = SpokenClip();
    if (!clip) return;
    Question_AudioSrc->SetClip(clip);
    Question_AudioSrc->Play();
}

// Uses GameMgr without a check, so callers must test it first, as PlayEffectSound does. A Hard
// level without a sentence clip falls back to the word.
Engine::AudioClipPtr SoundManager::SpokenClip() const {
    const WordData answer = GameMgr->AnswerData();
    // A quiz level never falls back to the word: that would give the answer away.
    if (GameMgr->IsQuizMode()) return answer.QuizAudio;
    if (GameMgr->SyncPlayerData()->current_Mode == ToInt(Defines::ModeType::Hard) && answer.SentenceAudio)
        return answer.SentenceAudio;
    return answer.Audio;
}

// The number is a position in EffectAudios, so the enum must follow the order of the loaded clips.
// A negative number becomes a huge size_t and fails the range check.
void SoundManager::PlayEffectSound(Defines::EffectSound _sound, Defines::EffectAudioType _type) {
    // A missing clip must not fall through to saying the word.
    const size_t i = size_t(ToInt(_sound));
    if (i >= EffectAudios.size() || !EffectAudios[i]) return;
    PlayEffectSound(EffectAudios[i], _type);
}

void SoundManager::PlayBGMSound(const Engine::AudioClipPtr& _clip) {
    if (!_clip || !BGM_AudioSrc) return;
    BGM_AudioSrc->SetClip(_clip);
    if (!BGM_AudioSrc->IsPlaying()) BGM_AudioSrc->Play();
}

namespace {
// Returns the mute flag, so On gives false. A type other than On or Off flips the state: true
// comes back as false.
bool NewMute(Defines::VolumeType _type, bool _current) {
    switch (_type) {
        case Defines::VolumeType::On:
            return false;
        case Defines::VolumeType::Off:
            return true;
        default:
            return !_current;
    }
}
}  // namespace

void SoundManager::ShowOptionMark(const char* _mark, bool _shown) const {
    if (!GameMgr || !GameMgr->Main_UI() || !GameMgr->Main_UI()->PopUpWnd) return;
    Engine::Node* option = GameMgr->Main_UI()->PopUpWnd->OptionWndTr;
    if (!option) return;
    option->Part(_mark).SetActive(_shown);
}

void SoundManager::SetEffectSoundButton(Defines::VolumeType _type) {
    PlayClick();
    // The first effect channel stands for all four when toggling; if it is absent, the state
    // counts as unmuted.
    const bool mute = NewMute(_type, Effect_AudioSrc1 && Effect_AudioSrc1->Mute());
    // The word is silenced together with the effects.
    for (Engine::AudioSource* s : {Question_AudioSrc, Effect_AudioSrc1, Effect_AudioSrc2, Effect_AudioSrc3})
        if (s) s->SetMute(mute);
    ShowOptionMark("EffectOff", mute);
    if (GameMgr) GameMgr->SyncPlayerData()->effectSoundOff = mute;
}

void SoundManager::SetBGMSoundButton(Defines::VolumeType _type) {
    PlayClick();
    const bool mute = NewMute(_type, BGM_AudioSrc && BGM_AudioSrc->Mute());
    if (BGM_AudioSrc) BGM_AudioSrc->SetMute(mute);
    ShowOptionMark("MusicOff", mute);
    if (GameMgr) GameMgr->SyncPlayerData()->BGMSoundOff = mute;
}

}  // namespace Tavrino
