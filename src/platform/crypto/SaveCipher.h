#pragma once
// The save files' cipher: key and IV from one PBKDF2-HMAC-SHA1 stream
// (1000 iterations by default), AES in CBC mode with PKCS#7 padding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Crypto {

// Key material from the build settings.
struct CipherSettings {
    std::string password;
    std::vector<uint8_t> salt;  // at least 8 bytes
    int keySize = 32;           // bytes: 16, 24 or 32
    int ivSize = 16;            // bytes: one block
    int blockSize = 128;        // bits
    int iterations = 1000;      // PBKDF2 rounds

    // Bytes of a hex text ("576F72..."; spaces allowed); nothing when it is not hex.
    static std::optional<std::vector<uint8_t>> ParseHex(const std::string& _hex);
};

class SaveCipher {
public:
    // Derives the key and IV, then wipes the pass phrase and salt and zeroes
    // the sizes in _settings. Nothing (reason in _error) for unusable settings.
    static std::unique_ptr<SaveCipher> Create(CipherSettings& _settings, std::string* _error = nullptr);

    // PBKDF2-HMAC-SHA1 output of _length bytes.
    static std::vector<uint8_t> DeriveBytes(const std::string& _password, const std::vector<uint8_t>& _salt,
                                            int _iterations, size_t _length);

    ~SaveCipher();
    SaveCipher(const SaveCipher&) = delete;
    SaveCipher& operator=(const SaveCipher&) = delete;

    // Nothing only when the cipher library fails.
    std::optional<std::vector<uint8_t>> Encrypt(const std::vector<uint8_t>& _plain) const;
    // Nothing for a length that is not whole blocks or for bad padding.
    std::optional<std::vector<uint8_t>> Decrypt(const uint8_t* _data, size_t _size) const;

private:
    SaveCipher() = default;
    std::vector<uint8_t> key;
    std::vector<uint8_t> iv;
};

}  // namespace Engine::Crypto
