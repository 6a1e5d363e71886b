/*
 * Helpers for tests that inspect or damage save files, and for putting a wallet in place before a
 * game starts. Bytes, Put and Cut work on the raw file without the cipher or PlayerManager, while
 * WriteWallet goes through both, so its output has the format the game writes.
 */
#include "support/SaveFolder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/files/SafeFile.h"
#include "support/SaveFixtures.h"

namespace TestSupport {

// Salt and sizes come from FixtureKey; only the password can differ, which gives a test a cipher
// with another key.
std::unique_ptr<Engine::Crypto::SaveCipher> FixtureCipher(const std::string& _password) {
    Engine::Crypto::CipherSettings s;
    s.password = _password;
    s.salt = *Engine::Crypto::CipherSettings::ParseHex(FixtureKey::SALT_HEX);
    s.keySize = FixtureKey::KEY;
    s.ivSize = FixtureKey::IV;
    s.blockSize = FixtureKey::SIZE;
    return Engine::Crypto::SaveCipher::Create(s);
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> SaveFolder::Bytes(const std::filesystem::path& _p) const {
    std::ifstream in(_p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SaveFolder::Put(const std::filesystem::path& _p, const std::vector<uint8_t>& _bytes) const {
    std::ofstream out(_p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(_bytes.data()), static_cast<std::streamsize>(_bytes.size()));
}

// A _keep beyond the present size would lengthen the file with zero bytes.
void SaveFolder::Cut(const std::filesystem::path& _p, size_t _keep) const { std::filesystem::resize_file(_p, _keep); }

std::vector<std::string> SaveFolder::Entries() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) out.push_back(e.path().filename().string());
    // Directory iteration has no fixed order; sorting lets tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}

size_t SaveFolder::TempFiles(const std::filesystem::path& _p) const {
    // The prefix comes from SafeFile itself, so the count follows the names that its writes use.
    const std::string prefix = Engine::SafeFile::TempPrefix(_p.filename().string());
    size_t n = 0;
    for (const auto& name : Entries()) n += name.compare(0, prefix.size(), prefix) == 0;
    return n;
}

void WriteWallet(const std::string& _gameFolder, const Tavrino::AnsyncPlayer& _wallet) {
    auto cipher = FixtureCipher();
    // These preferences live in memory and vanish on return, so only what is written to the folder
    // reaches the game.
    auto prefs = Engine::CreateMemoryPrefs();
    std::filesystem::create_directories(_gameFolder);
    Tavrino::PlayerManager manager(_gameFolder, *cipher, *prefs, {SaveFolder::ICE_KEY, SaveFolder::RUBY_KEY});
    std::string error;
    if (!manager.SetPlayerData(_wallet, &error)) throw std::runtime_error("cannot write the wallet: " + error);
}

}  // namespace TestSupport
