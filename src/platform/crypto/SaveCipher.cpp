#include "platform/crypto/SaveCipher.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace Engine::Crypto {

namespace {

const EVP_CIPHER* CipherFor(size_t _keySize) {
    switch (_keySize) {
        case 16: return EVP_aes_128_cbc();
        case 24: return EVP_aes_192_cbc();
        case 32: return EVP_aes_256_cbc();
        default: return nullptr;
    }
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* _c) const { EVP_CIPHER_CTX_free(_c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

void Wipe(std::vector<uint8_t>& _v) {
    if (!_v.empty()) OPENSSL_cleanse(_v.data(), _v.size());
    _v.clear();
}

std::optional<std::vector<uint8_t>> Run(bool _encrypt, const std::vector<uint8_t>& _key,
                                        const std::vector<uint8_t>& _iv, const uint8_t* _in, size_t _size) {
    Ctx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || _size > static_cast<size_t>(INT32_MAX - 32)) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), CipherFor(_key.size()), nullptr, _key.data(), _iv.data(), _encrypt ? 1 : 0) != 1)
        return std::nullopt;
    std::vector<uint8_t> out(_size + 16);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, _in, static_cast<int>(_size)) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> CipherSettings::ParseHex(const std::string& _hex) {
    std::vector<uint8_t> out;
    int high = -1;
    for (char ch : _hex) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        int v;
        if (ch >= '0' && ch <= '9') v = ch - '0';
        else if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
        else return std::nullopt;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    if (high >= 0) return std::nullopt;
    return out;
}

std::vector<uint8_t> SaveCipher::DeriveBytes(const std::string& _password, const std::vector<uint8_t>& _salt,
                                             int _iterations, size_t _length) {
    std::vector<uint8_t> out(_length);
    if (PKCS5_PBKDF2_HMAC(_password.data(), static_cast<int>(_password.size()), _salt.data(),
                          static_cast<int>(_salt.size()), _iterations, EVP_sha1(), static_cast<int>(_length),
                          out.data()) != 1)
        throw std::runtime_error("key derivation failed");
    return out;
}

std::unique_ptr<SaveCipher> SaveCipher::Create(CipherSettings& _settings, std::string* _error) {
    auto fail = [&](const char* _why) -> std::unique_ptr<SaveCipher> {
        if (_error) *_error = _why;
        return nullptr;
    };
    if (_settings.salt.size() < 8) return fail("save cipher: the salt must have at least 8 bytes");
    if (!CipherFor(static_cast<size_t>(_settings.keySize > 0 ? _settings.keySize : 0)))
        return fail("save cipher: the key size must be 16, 24 or 32 bytes");
    if (_settings.blockSize != 128) return fail("save cipher: AES has a 128-bit block");
    if (_settings.ivSize != 16) return fail("save cipher: the IV must be one block (16 bytes)");
    if (_settings.iterations < 1) return fail("save cipher: the key derivation needs at least one iteration");

    const size_t keySize = static_cast<size_t>(_settings.keySize);
    const size_t ivSize = static_cast<size_t>(_settings.ivSize);
    std::unique_ptr<SaveCipher> c(new SaveCipher());
    // Key then IV, one continuous stream (not two derivations).
    std::vector<uint8_t> stream = DeriveBytes(_settings.password, _settings.salt, _settings.iterations, keySize + ivSize);
    c->key.assign(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(keySize));
    c->iv.assign(stream.begin() + static_cast<std::ptrdiff_t>(keySize), stream.end());
    Wipe(stream);

    if (!_settings.password.empty()) OPENSSL_cleanse(_settings.password.data(), _settings.password.size());
    _settings.password.clear();
    Wipe(_settings.salt);
    _settings.keySize = _settings.ivSize = _settings.blockSize = _settings.iterations = 0;
    return c;
}

SaveCipher::~SaveCipher() {
    Wipe(key);
    Wipe(iv);
}

std::optional<std::vector<uint8_t>> SaveCipher::Encrypt(const std::vector<uint8_t>& _plain) const {
    return Run(true, key, iv, _plain.data(), _plain.size());
}

std::optional<std::vector<uint8_t>> SaveCipher::Decrypt(const uint8_t* _data, size_t _size) const {
    if (_size == 0 || _size % 16 != 0) return std::nullopt;
    return Run(false, key, iv, _data, _size);
}

}  // namespace Engine::Crypto
