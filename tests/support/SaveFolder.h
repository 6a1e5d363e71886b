#pragma once
// A PlayerManager over a temporary save folder with the build's default key.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/SaveCipher.h"
#include "platform/files/Prefs.h"
#include "saves/PlayerManager.h"
#include "support/TempDir.h"

namespace TestSupport {

std::unique_ptr<Engine::Crypto::SaveCipher> FixtureCipher(const std::string& _password = "wordshoot-save-v1");

struct SaveFolder {
    static constexpr const char* ICE_KEY = "IceCreamMirror";
    static constexpr const char* RUBY_KEY = "RubyMirror";

    TempDir dir;
    std::unique_ptr<Engine::Crypto::SaveCipher> cipher = FixtureCipher();
    std::unique_ptr<Engine::PrefsStore> prefs = Engine::CreateMemoryPrefs();

    // A new manager, as a new run of the game would make.
    Tavrino::PlayerManager Manager() { return {dir.Str(), *cipher, *prefs, {ICE_KEY, RUBY_KEY}}; }
    std::filesystem::path File(const std::string& _name) const { return dir.Path() / _name; }
    std::filesystem::path Sync() const { return File("Sync_Player.bin"); }
    std::filesystem::path Ansync() const { return File("Ansync_Player.bin"); }

    std::vector<uint8_t> Bytes(const std::filesystem::path& _p) const;
    void Put(const std::filesystem::path& _p, const std::vector<uint8_t>& _bytes) const;
    // Cuts a file to _keep bytes.
    void Cut(const std::filesystem::path& _p, size_t _keep) const;
    // Names in the folder, sorted.
    std::vector<std::string> Entries() const;
    // Temporary files of writes of _p left in the folder.
    size_t TempFiles(const std::filesystem::path& _p) const;
};

// Writes a wallet into a game's save folder (HeadlessGame::DataFolder), as
// an earlier run of the game would have left it.
void WriteWallet(const std::string& _gameFolder, const Tavrino::AnsyncPlayer& _wallet);

}  // namespace TestSupport
