#pragma once
// One audio source on a node of the sound manager. The layout gives its clip,
// whether it is the music stream, whether it loops and whether it starts by
// itself when created.
#include <memory>

#include "platform/Assets.h"
#include "platform/Audio.h"
#include "platform/Component.h"

namespace Tavrino {

class AudioChannel : public Engine::Component {
public:
    bool music = false;
    bool loop = false;
    bool playOnAwake = false;
    Engine::AudioClipPtr clip;

    void Awake() override;
    void OnDestroy() override;

    // The source, created on first use from the game's audio system.
    Engine::AudioSource& Source();

private:
    std::unique_ptr<Engine::AudioSource> source;
};

// Registers "AudioChannel" as a layout component type.
void RegisterAudioChannel();

}  // namespace Tavrino
