/*
 * Carries out key derivation, AES-CBC and memory wiping with OpenSSL. Failures come back as false
 * or an empty optional, not as exceptions. The key's length alone selects the AES variant.
 */
#include "platform/crypto/CipherPrimitives.h"

#include <climits>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace Engine::Crypto::Primitives {

namespace {

const EVP_CIPHER* CipherFor(size_t _keySize) {
    switch (_keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            return nullptr;
    }
}

// Frees the context on every return path of AesCbc, the early ones included.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* _c) const { EVP_CIPHER_CTX_free(_c); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

}  // namespace

bool Pbkdf2Sha1(const std::string& _password, const std::vector<uint8_t>& _salt, int _iterations, uint8_t* _out,
                size_t _length) {
    return PKCS5_PBKDF2_HMAC(_password.data(), static_cast<int>(_password.size()), _salt.data(),
                             static_cast<int>(_salt.size()), _iterations, EVP_sha1(), static_cast<int>(_length),
                             _out) == 1;
}

std::optional<std::vector<uint8_t>> AesCbc(bool _encrypt, const std::vector<uint8_t>& _key,
                                           const std::vector<uint8_t>& _iv, const uint8_t* _in, size_t _size) {
    const EVP_CIPHER* cipher = CipherFor(_key.size());
    Ctx ctx(EVP_CIPHER_CTX_new());
    // OpenSSL takes and returns lengths as int; the margin of 32 keeps the size plus padding
    // within that range.
    if (!cipher || !ctx || _iv.size() != 16 || _size > static_cast<size_t>(INT32_MAX - 32)) return std::nullopt;
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, _key.data(), _iv.data(), _encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes, so one extra block is enough: 20 bytes encrypt to 32, and 16
    // bytes also to 32.
    std::vector<uint8_t> out(_size + 16);
    int n = 0, tail = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n, _in, static_cast<int>(_size)) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n, &tail) != 1) {
        // A failed decryption may already have written plain text here, so it is wiped before the
        // buffer is freed.
        OPENSSL_cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

void Cleanse(void* _p, size_t _size) { OPENSSL_cleanse(_p, _size); }

}  // namespace Engine::Crypto::Primitives
