#pragma once
// Decodes a whole music file (Ogg Vorbis or WAV) into the mixer's format, on
// any thread. SDL_mixer's own loader cannot be used off the main thread: it
// holds the audio device's lock for the whole decode, which would stop the
// sound (and every mixer call of the game) for as long. Here libvorbisfile,
// the decoder SDL_mixer streams Ogg with, reads the file, and an
// SDL_AudioStream converts it as SDL_mixer's stream does, so the samples are
// the ones the streamed track plays.
#include <string>
#include <vector>

#include "platform/sound/MusicCache.h"

namespace Engine::Sound {

// Appends the samples to _out. False (with _why) for another format, a file
// with loop points of its own (the stream honours them), chained parts of
// different formats, or a decoding error.
bool DecodeMusic(const std::string& _file, const PcmFormat& _to, std::vector<uint8_t>& _out, std::string& _why);

}  // namespace Engine::Sound
