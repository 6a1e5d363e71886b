#pragma once
// The strict pass over the build settings at start-up, before any save is
// read or written: a value of the wrong kind, or key material the cipher
// cannot take, stops the game with a message naming the file and the key
// instead of passing for a default (an empty pass phrase would read every
// save as foreign and write the wallet over under a new key).
#include "platform/crypto/SaveCipher.h"
#include "saves/PlayerManager.h"

namespace Engine {
class Settings;
}

namespace Tavrino {

class SettingsCheck {
public:
    static constexpr int MAX_ITERATIONS = 1000000;

    // Every key the game reads must have its kind (or be absent where a
    // default is meant). Throws Engine::SettingsError.
    static void RequireKinds(const Engine::Settings& _settings);
    // The save files' key material. Throws Engine::SettingsError.
    static Engine::Crypto::CipherSettings Cipher(const Engine::Settings& _settings);
    // The names of the two mirror keys: texts, not empty, not the same.
    static MirrorKeys Mirrors(const Engine::Settings& _settings);
};

}  // namespace Tavrino
