#pragma once
// The three operations the save cipher needs from a crypto library. The
// desktop build takes them from OpenSSL's libcrypto; the browser build from
// Nettle, which is a fraction of the size there. Both give the same bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Crypto::Primitives {

// PBKDF2 with HMAC-SHA1; false when the library fails.
bool Pbkdf2Sha1(const std::string& _password, const std::vector<uint8_t>& _salt, int _iterations, uint8_t* _out,
                size_t _length);

// AES-CBC with PKCS#7 padding over a 16-, 24- or 32-byte key. Nothing when the
// library fails or, on decryption, when the padding is wrong.
std::optional<std::vector<uint8_t>> AesCbc(bool _encrypt, const std::vector<uint8_t>& _key,
                                           const std::vector<uint8_t>& _iv, const uint8_t* _in, size_t _size);

// Zeroes memory in a way the optimiser keeps.
void Cleanse(void* _p, size_t _size);

}  // namespace Engine::Crypto::Primitives
