/*
 * Reads the build settings strictly and hands out only values that passed. RequireKinds runs the
 * typed getter for each listed key that is present, while Cipher and Mirrors also insist that
 * their keys exist and then test the values themselves. The code relies on Settings::Fail
 * throwing: lines after a failed test use the value without testing it again.
 */
#include "core/SettingsCheck.h"

#include <string>

#include "field/FlickAim.h"
#include "platform/files/Settings.h"

namespace Tavrino {

namespace {

enum class Kind { Text, Whole, Number, Flag };

// One key with the getter its value must satisfy. A key that is read elsewhere but has no row here
// gets no kind check from RequireKinds, so a new setting needs a row.
struct Known {
    const char* key;
    Kind kind;
};

// Every key of assets/config/settings.toml the game reads.
const Known kKnown[] = {
    {"save.password", Kind::Text},
    {"save.salt_hex", Kind::Text},
    {"save.key_size", Kind::Whole},
    {"save.iv_size", Kind::Whole},
    {"save.block_size", Kind::Whole},
    {"save.iterations", Kind::Whole},
    {"prefs.ice_cream_mirror_key", Kind::Text},
    {"prefs.ruby_mirror_key", Kind::Text},
    {"sticker.unique_point", Kind::Number},
    {"sticker.rare_point", Kind::Number},
    {"sticker.plus_unique_point", Kind::Number},
    {"ads.interstitial_unit", Kind::Text},
    {"ads.reward_unit", Kind::Text},
    {"share.url", Kind::Text},
    {"share.app_id", Kind::Text},
    {"share.link", Kind::Text},
    {"share.name", Kind::Text},
    {"share.caption", Kind::Text},
    {"share.description", Kind::Text},
    {"share.name_ko", Kind::Text},
    {"share.caption_ko", Kind::Text},
    {"share.description_ko", Kind::Text},
    {"share.picture", Kind::Text},
    {"share.redirect_uri", Kind::Text},
    {"store.page_url", Kind::Text},
    {"store.app_link", Kind::Text},
    {"store.skip_version_check", Kind::Flag},
    {"time.NTP_SERVER_PATH", Kind::Text},
    {"time.port", Kind::Whole},
    {"time.timeout_ms", Kind::Whole},
    {"game.version", Kind::Text},
    {"time.web_url", Kind::Text},
    {"time.web_timeout_ms", Kind::Whole},
    {"display.max_frame_rate", Kind::Whole},
    {"aim.flick_mapping", Kind::Text},
    {"aim.guide", Kind::Flag},
};

// Presence is tested apart from the read, so an absent key is reported as missing and cannot pass
// for a default value.
std::string Required(const Engine::Settings& _s, const char* _key) {
    if (!_s.Has(_key)) _s.Fail(_key, "is missing");
    return _s.GetString(_key);
}

long long RequiredInt(const Engine::Settings& _s, const char* _key) {
    if (!_s.Has(_key)) _s.Fail(_key, "is missing");
    return _s.GetInt(_key);
}

}  // namespace

// The values read here are dropped; the getters are called for the error they raise on a wrong
// kind. Absent keys are skipped, as some have a default, and those that must exist are caught by
// Cipher and Mirrors.
void SettingsCheck::RequireKinds(const Engine::Settings& _s) {
    for (const auto& k : kKnown) {
        if (!_s.Has(k.key)) continue;
        switch (k.kind) {
            case Kind::Text:
                _s.GetString(k.key);
                break;
            case Kind::Whole:
                _s.GetInt(k.key);
                break;
            case Kind::Number:
                _s.GetDouble(k.key);
                break;
            case Kind::Flag:
                _s.GetBool(k.key);
                break;
        }
    }
    AimSettings::From(&_s);  // the mapping's name
}

Engine::Crypto::CipherSettings SettingsCheck::Cipher(const Engine::Settings& _s) {
    Engine::Crypto::CipherSettings c;
    c.password = Required(_s, "save.password");
    if (c.password.empty()) _s.Fail("save.password", "is empty; the save files need a pass phrase");
    const auto salt = Engine::Crypto::CipherSettings::ParseHex(Required(_s, "save.salt_hex"));
    if (!salt) _s.Fail("save.salt_hex", "is not hexadecimal");
    // The size counts decoded bytes, so the shortest salt accepted is 16 hex digits. The optional
    // may be opened here because the test above has already stopped on text that is not
    // hexadecimal.
    if (salt->size() < 8)
        _s.Fail("save.salt_hex", "holds " + std::to_string(salt->size()) + " bytes; at least 8 are needed");
    c.salt = *salt;
    // The numbers stay long long until their ranges are checked. Narrowed first, 4294967312 would
    // turn into 16 in a 32-bit int and pass as a key size.
    const long long key = RequiredInt(_s, "save.key_size");
    if (key != 16 && key != 24 && key != 32)
        _s.Fail("save.key_size", "is " + std::to_string(key) + "; AES takes 16, 24 or 32 bytes");
    const long long iv = RequiredInt(_s, "save.iv_size");
    if (iv != 16) _s.Fail("save.iv_size", "is " + std::to_string(iv) + "; the IV is one block, 16 bytes");
    // This setting is in bits while the key and IV sizes are in bytes: 128 here and 16 for the IV
    // are the same length.
    const long long block = RequiredInt(_s, "save.block_size");
    if (block != 128) _s.Fail("save.block_size", "is " + std::to_string(block) + "; AES blocks are 128 bits");
    const long long rounds = RequiredInt(_s, "save.iterations");
    if (rounds < 1 || rounds > MAX_ITERATIONS)
        _s.Fail("save.iterations",
                "is " + std::to_string(rounds) + "; it must be 1 to " + std::to_string(MAX_ITERATIONS));
    c.keySize = int(key);
    c.ivSize = int(iv);
    c.blockSize = int(block);
    c.iterations = int(rounds);
    return c;
}

MirrorKeys SettingsCheck::Mirrors(const Engine::Settings& _s) {
    MirrorKeys keys{Required(_s, "prefs.ice_cream_mirror_key"), Required(_s, "prefs.ruby_mirror_key")};
    if (keys.iceCream.empty()) _s.Fail("prefs.ice_cream_mirror_key", "is empty");
    if (keys.ruby.empty()) _s.Fail("prefs.ruby_mirror_key", "is empty");
    // With one name for both, the two mirrored values would share a single entry and overwrite
    // each other.
    if (keys.iceCream == keys.ruby) _s.Fail("prefs.ruby_mirror_key", "is the same key as prefs.ice_cream_mirror_key");
    return keys;
}

}  // namespace Tavrino
