// The browser build's save cipher primitives, from Nettle: the same bytes as
// the desktop's libcrypto for PBKDF2-HMAC-SHA1 and AES-CBC with PKCS#7.
#include "platform/crypto/CipherPrimitives.h"

#include <cstring>

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/pbkdf2.h>

namespace Engine::Crypto::Primitives {

namespace {

constexpr size_t kBlock = 16;

// Nettle's AES by key size; the size-blind interface is deprecated.
struct Aes {
    // One context is live at a time, chosen by key length. The members share an address, so &ctx
    // serves as the context pointer for whichever size run expects.
    union {
        aes128_ctx k128;
        aes192_ctx k192;
        aes256_ctx k256;
    } ctx;
    nettle_cipher_func* run = nullptr;

    // Returns false for a key that is not 16, 24 or 32 bytes long, with run still null. The key
    // schedule is made for one direction, so an object set up to encrypt cannot decrypt.
    bool Init(bool _encrypt, const std::vector<uint8_t>& _key) {
        const uint8_t* k = _key.data();
        switch (_key.size()) {
            case 16:
                if (_encrypt) aes128_set_encrypt_key(&ctx.k128, k);
                else
                    aes128_set_decrypt_key(&ctx.k128, k);
                run = reinterpret_cast<nettle_cipher_func*>(_encrypt ? aes128_encrypt : aes128_decrypt);
                return true;
            case 24:
                if (_encrypt) aes192_set_encrypt_key(&ctx.k192, k);
                else
                    aes192_set_decrypt_key(&ctx.k192, k);
                run = reinterpret_cast<nettle_cipher_func*>(_encrypt ? aes192_encrypt : aes192_decrypt);
                return true;
            case 32:
                if (_encrypt) aes256_set_encrypt_key(&ctx.k256, k);
                else
                    aes256_set_decrypt_key(&ctx.k256, k);
                run = reinterpret_cast<nettle_cipher_func*>(_encrypt ? aes256_encrypt : aes256_decrypt);
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

bool Pbkdf2Sha1(const std::string& _password, const std::vector<uint8_t>& _salt, int _iterations, uint8_t* _out,
                size_t _length) {
    // Checked before the cast below, where -1 would become an iteration count of about four
    // billion.
    if (_iterations < 1) return false;
    pbkdf2_hmac_sha1(_password.size(), reinterpret_cast<const uint8_t*>(_password.data()),
                     static_cast<unsigned>(_iterations), _salt.size(), _salt.data(), _length, _out);
    return true;
}

std::optional<std::vector<uint8_t>> AesCbc(bool _encrypt, const std::vector<uint8_t>& _key,
                                           const std::vector<uint8_t>& _iv, const uint8_t* _in, size_t _size) {
    Aes aes;
    if (_iv.size() != kBlock || !aes.Init(_encrypt, _key)) return std::nullopt;
    uint8_t iv[kBlock];
    // Nettle's CBC calls overwrite the vector with the last cipher block, so they work on a copy
    // and the caller's _iv stays as it was.
    std::memcpy(iv, _iv.data(), kBlock);
    if (_encrypt) {
        // The pad is 1 to 16 bytes, never 0: 5 input bytes get 11 bytes of value 11, and 16 input
        // bytes get a whole extra block of value 16.
        const size_t pad = kBlock - _size % kBlock;
        std::vector<uint8_t> out(_in, _in + _size);
        out.insert(out.end(), pad, static_cast<uint8_t>(pad));
        cbc_encrypt(&aes.ctx, aes.run, kBlock, iv, out.size(), out.data(), out.data());
        return out;
    }
    // Padded data fills at least one whole block. This also makes out.back() below valid.
    if (_size == 0 || _size % kBlock != 0) return std::nullopt;
    std::vector<uint8_t> out(_size);
    cbc_decrypt(&aes.ctx, aes.run, kBlock, iv, _size, out.data(), _in);
    const uint8_t pad = out.back();
    bool good = pad >= 1 && pad <= kBlock;
    // pad is at most 16 and _size at least 16, so the index cannot wrap below zero.
    for (size_t i = 0; good && i < pad; ++i) good = out[_size - 1 - i] == pad;
    if (!good) {
        Cleanse(out.data(), out.size());
        return std::nullopt;
    }
    out.resize(_size - pad);
    return out;
}

void Cleanse(void* _p, size_t _size) {
    // Writes through volatile are kept by the compiler even when the buffer is freed straight
    // afterwards.
    volatile uint8_t* p = static_cast<volatile uint8_t*>(_p);
    while (_size--) *p++ = 0;
}

}  // namespace Engine::Crypto::Primitives
