/*
 * Wraps one audio source whose settings come from the layout, and builds it on first use, from
 * Awake or an earlier caller of Source.
 */
#include "sound/AudioChannel.h"

#include <nlohmann/json.hpp>

#include "platform/Layout.h"
#include "platform/Services.h"

namespace Tavrino {

Engine::AudioSource& AudioChannel::Source() {
    if (!source) {
        auto system = Engine::Services::Get().audio;
        // With no audio system a silent one stands in, so callers still get a source. The fields
        // are read only at creation; changing music, loop or clip later does not reach an existing
        // source.
        if (!system) system = Engine::AudioSystem::Silent();
        source = std::make_unique<Engine::AudioSource>(
            system, music ? Engine::AudioSource::Kind::Music : Engine::AudioSource::Kind::Effect);
        source->SetLoop(loop);
        if (clip) source->SetClip(clip);
    }
    return *source;
}

void AudioChannel::Awake() {
    Engine::AudioSource& src = Source();
    if (playOnAwake && clip) src.Play();
}

void AudioChannel::OnDestroy() {
    if (source) source->Stop();
    source.reset();
}

void RegisterAudioChannel() {
    Engine::LayoutLoader::Register(
        "AudioChannel", [](Engine::Node& n, const nlohmann::json& j, Engine::LayoutLoader& l) -> Engine::Component* {
            auto* c = n.AddComponent<AudioChannel>();
            c->music = j.value("music", false);
            // Loop defaults to the music flag, so music must be read first.
            c->loop = j.value("loop", c->music);
            c->playOnAwake = j.value("playOnAwake", false);
            if (j.contains("clip")) c->clip = l.AudioRef(j["clip"].get<std::string>());
            return c;
        });
}

}  // namespace Tavrino
