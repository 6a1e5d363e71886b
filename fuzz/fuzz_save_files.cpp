// Decrypt-and-parse of both save records. The input is tried as an encrypted
// file and as a decrypted stream (which reaches the stream reader far more
// often); whatever reads must write and read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/crypto/SaveCipher.h"
#include "saves/SaveFormat.h"

namespace {

const Engine::Crypto::SaveCipher& Cipher() {
    static const auto cipher = [] {
        Engine::Crypto::CipherSettings s;
        s.password = "wordshoot-save-v1";
        s.salt = *Engine::Crypto::CipherSettings::ParseHex("576F726453686F6F7453616C74303121");
        return Engine::Crypto::SaveCipher::Create(s);
    }();
    return *cipher;
}

template <class Read>
void RoundTrip(const uint8_t* _data, size_t _size, Read _read) {
    const auto record = _read(_data, _size);
    if (!record) return;
    const auto written = Tavrino::SaveFormat::Write(*record);
    const auto again = _read(written.data(), written.size());
    if (!again || Tavrino::SaveFormat::Write(*again) != written) abort();
}

void Parse(const uint8_t* _data, size_t _size) {
    RoundTrip(_data, _size, [](const uint8_t* d, size_t n) { return Tavrino::SaveFormat::ReadSync(d, n); });
    RoundTrip(_data, _size, [](const uint8_t* d, size_t n) { return Tavrino::SaveFormat::ReadAnsync(d, n); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* _data, size_t _size) {
    if (const auto plain = Cipher().Decrypt(_data, _size)) Parse(plain->data(), plain->size());
    Parse(_data, _size);
    return 0;
}
