/*
 * Encrypts and decrypts byte buffers with a key and IV derived once from a pass phrase and salt.
 * Create checks the settings, derives both values and then erases the secrets from the caller's
 * settings; Encrypt and Decrypt reuse the stored pair for each call. The AES and PBKDF2 work
 * itself is left to the Primitives functions.
 */
#include "platform/crypto/SaveCipher.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include "platform/crypto/CipherPrimitives.h"

namespace Engine::Crypto {

namespace {

bool KeySizeSupported(int _size) { return _size == 16 || _size == 24 || _size == 32; }

// The bytes are overwritten before clear(), which only sets the size to 0 and leaves the contents
// in memory.
void Wipe(std::vector<uint8_t>& _v) {
    if (!_v.empty()) Primitives::Cleanse(_v.data(), _v.size());
    _v.clear();
}

}  // namespace

// high holds the first digit of a pair, or -1 between pairs. For "6F", high becomes 6 and then 6 *
// 16 + 15 = 111 is stored. Empty text gives an empty vector.
std::optional<std::vector<uint8_t>> CipherSettings::ParseHex(const std::string& _hex) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char ch : _hex) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        int v;
        if (ch >= '0' && ch <= '9') v = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            v = ch - 'A' + 10;
        else
            return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    // A digit is left without its partner, so the text had an odd number of digits.
    if (high >= 0) return std::nullopt;
    return out;
}

std::vector<uint8_t> SaveCipher::DeriveBytes(const std::string& _password, const std::vector<uint8_t>& _salt,
                                             int _iterations, size_t _length) {
    std::vector<uint8_t> out(_length);
    if (!Primitives::Pbkdf2Sha1(_password, _salt, _iterations, out.data(), _length))
        throw std::runtime_error("key derivation failed");
    return out;
}

std::unique_ptr<SaveCipher> SaveCipher::Create(CipherSettings& _settings, std::string* _error) {
    auto fail = [&](const char* _why) -> std::unique_ptr<SaveCipher> {
        if (_error) *_error = _why;
        return nullptr;
    };
    // All checks run before anything is changed, so rejected settings stay as the caller passed
    // them.
    if (_settings.salt.size() < 8) return fail("save cipher: the salt must have at least 8 bytes");
    if (!KeySizeSupported(_settings.keySize)) return fail("save cipher: the key size must be 16, 24 or 32 bytes");
    if (_settings.blockSize != 128) return fail("save cipher: AES has a 128-bit block");
    if (_settings.ivSize != 16) return fail("save cipher: the IV must be one block (16 bytes)");
    if (_settings.iterations < 1) return fail("save cipher: the key derivation needs at least one iteration");

    const size_t keySize = static_cast<size_t>(_settings.keySize);
    const size_t ivSize = static_cast<size_t>(_settings.ivSize);
    std::unique_ptr<SaveCipher> c(new SaveCipher());
    // Key then IV, one continuous stream (not two derivations).
    std::vector<uint8_t> stream =
        DeriveBytes(_settings.password, _settings.salt, _settings.iterations, keySize + ivSize);
    // With the default sizes the stream has 48 bytes: the first 32 are the key and the last 16 the
    // IV.
    c->key.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keySize));
    c->iv.assign(stream.begin() + static_cast<std::ptrdiff_t>(keySize), stream.end());
    Wipe(stream);

    if (!_settings.password.empty()) Primitives::Cleanse(_settings.password.data(), _settings.password.size());
    _settings.password.clear();
    Wipe(_settings.salt);
    // The settings serve for one cipher only: a second Create with them stops at the salt check.
    _settings.keySize = _settings.ivSize = _settings.blockSize = _settings.iterations = 0;
    return c;
}

SaveCipher::~SaveCipher() {
    Wipe(key);
    Wipe(iv);
}

std::optional<std::vector<uint8_t>> SaveCipher::Encrypt(const std::vector<uint8_t>& _plain) const {
    return Primitives::AesCbc(true, key, iv, _plain.data(), _plain.size());
}

std::optional<std::vector<uint8_t>> SaveCipher::Decrypt(const uint8_t* _data, size_t _size) const {
    // Padding makes even an empty text one full block, so valid data is never empty and its length
    // is a multiple of 16.
    if (_size == 0 || _size % 16 != 0) return std::nullopt;
    return Primitives::AesCbc(false, key, iv, _data, _size);
}

}  // namespace Engine::Crypto
