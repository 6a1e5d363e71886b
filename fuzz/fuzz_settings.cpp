// The build settings file and the strict check the game runs on it before
// any save is touched: an error is an exception with a message, never a crash.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/SettingsCheck.h"
#include "platform/files/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    const std::string text(reinterpret_cast<const char*>(_data), _size);
    try {
        const Engine::Settings s = Engine::Settings::FromString(text, "fuzz.toml");
        try {
            Tavrino::SettingsCheck::RequireKinds(s);
        } catch (const Engine::SettingsError&) {}
        try {
            Tavrino::SettingsCheck::Cipher(s);
        } catch (const Engine::SettingsError&) {}
        try {
            Tavrino::SettingsCheck::Mirrors(s);
        } catch (const Engine::SettingsError&) {}
    } catch (const std::runtime_error&) {}
    return 0;
}
