#include "support/SaveFolder.h"

#include <fstream>
#include <iterator>

#include "support/SaveFixtures.h"

namespace TestSupport {

std::unique_ptr<Engine::Crypto::SaveCipher> FixtureCipher(const std::string& _password) {
    Engine::Crypto::CipherSettings s;
    s.password = _password;
    s.salt = *Engine::Crypto::CipherSettings::ParseHex(FixtureKey::SALT_HEX);
    s.keySize = FixtureKey::KEY;
    s.ivSize = FixtureKey::IV;
    s.blockSize = FixtureKey::SIZE;
    return Engine::Crypto::SaveCipher::Create(s);
}

std::vector<uint8_t> SaveFolder::Bytes(const std::filesystem::path& _p) const {
    std::ifstream in(_p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveFolder::Put(const std::filesystem::path& _p, const std::vector<uint8_t>& _bytes) const {
    std::ofstream out(_p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
}

void SaveFolder::Cut(const std::filesystem::path& _p, size_t _keep) const {
    std::filesystem::resize_file(_p, _keep);
}

}  // namespace TestSupport
