// Save files: one write and one read of each record (the cipher is set up
// once, outside the loop), and the one-off key derivation itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/crypto/SaveCipher.h"
#include "platform/files/Prefs.h"
#include "saves/PlayerManager.h"
#include "saves/SaveFormat.h"

namespace {

// Times saving at three depths: setting up a cipher, going through PlayerManager to disk and back,
// and encoding with encryption in memory alone. Two sample records, Settings and Wallet, feed the
// templates, which take the record type from their argument. Each file or memory benchmark builds
// its own Bench, with a private folder, a cipher and in-memory prefs, before its loop starts.
Engine::Crypto::CipherSettings DefaultKey() {
    Engine::Crypto::CipherSettings s;
    s.password = "wordshoot-save-v1";
    s.salt = *Engine::Crypto::CipherSettings::ParseHex("576F726453686F6F7453616C74303121");
    return s;
}

struct Folder {
    Folder() {
        // mkdtemp overwrites the six X characters in place with a unique ending, so it needs a
        // writable string, and path is taken only afterwards. Without a folder no measurement is
        // possible, hence the abort.
        std::string tmpl = (std::filesystem::temp_directory_path() / "wordshoot-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        path = tmpl;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

Tavrino::SyncPlayer Settings() {
    Tavrino::SyncPlayer s;
    // The initial fill comes first, so that it cannot overwrite the values set below and the topic
    // list already has its entries for the loop to change.
    Tavrino::PlayerManager::InitPlayerData(s);
    s.current_Topic = 7;
    s.getGift_RemaningTime = 4321.5;
    for (auto& t : s.list_TopicSuccess) t.Success = {100, 85, 40};
    return s;
}

Tavrino::AnsyncPlayer Wallet() {
    Tavrino::AnsyncPlayer a;
    Tavrino::PlayerManager::InitPlayerData(a);
    a.IceCream = 1234;
    // Adds 59 entries, 1 to 59, to whatever the initial fill put in the list.
    for (int i = 1; i < 60; ++i) a.collect_Stikers->push_back(i);
    return a;
}

// The order of the members matters. The manager is built from the folder's path, the cipher and
// the prefs, so these must be declared before it; on destruction the manager goes first and the
// folder, with its files, last.
struct Bench {
    Folder folder;
    Engine::Crypto::CipherSettings key = DefaultKey();
    std::unique_ptr<Engine::Crypto::SaveCipher> cipher = Engine::Crypto::SaveCipher::Create(key);
    std::unique_ptr<Engine::PrefsStore> prefs = Engine::CreateMemoryPrefs();
    Tavrino::PlayerManager pm{folder.path, *cipher, *prefs, {"ice", "ruby"}};
};

void BM_KeyDerivation(benchmark::State& _state) {
    for (auto _ : _state) {
        // Settings and cipher are both made anew, so no iteration can profit from a cipher already
        // set up.
        auto key = DefaultKey();
        benchmark::DoNotOptimize(Engine::Crypto::SaveCipher::Create(key));
    }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

template <class Record>
void WriteFile(benchmark::State& _state, Record _record) {
    // Built outside the loop, which leaves only SetPlayerData in the time. The record stays the
    // same, so each iteration saves equal content.
    Bench b;
    for (auto _ : _state)
        if (!b.pm.SetPlayerData(_record)) _state.SkipWithError("write failed");
}
template <class Record>
void ReadFile(benchmark::State& _state, Record _record) {
    Bench b;
    // Puts the file in place once, so that the loop has something to read.
    b.pm.SetPlayerData(_record);
    for (auto _ : _state) {
        // A fresh record each time, so nothing read earlier can stand in for the current read; its
        // construction is timed too.
        Record r;
        // Any source other than the file counts as an error, because the time would then belong to
        // a different path.
        if (b.pm.GetPlayerData(r).source != Tavrino::PlayerManager::Source::File) _state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r);
    }
}
// The part without the file system: encode and encrypt, decrypt and decode.
template <class Record, class Decode>
void EncodeDecode(benchmark::State& _state, Record _record, Decode _decode) {
    // Only the cipher of this Bench is used. The sealed bytes go straight into Decrypt, so what is
    // decoded is the record that was just written.
    Bench b;
    for (auto _ : _state) {
        const auto sealed = b.cipher->Encrypt(Tavrino::SaveFormat::Write(_record));
        const auto plain = b.cipher->Decrypt(sealed->data(), sealed->size());
        benchmark::DoNotOptimize(_decode(*plain));
    }
}

// BENCHMARK takes a function with the state as its sole parameter, so these small wrappers supply
// the record. It is built before the loop and not timed.
void BM_WriteSyncPlayer(benchmark::State& _s) { WriteFile(_s, Settings()); }
void BM_ReadSyncPlayer(benchmark::State& _s) { ReadFile(_s, Settings()); }
void BM_WriteAnsyncPlayer(benchmark::State& _s) { WriteFile(_s, Wallet()); }
void BM_ReadAnsyncPlayer(benchmark::State& _s) { ReadFile(_s, Wallet()); }
void BM_SyncPlayerInMemory(benchmark::State& _s) {
    // Writing uses one name for both records, but reading has a separate function for each, so the
    // decoder is passed in.
    EncodeDecode(_s, Settings(),
                 [](const std::vector<uint8_t>& _p) { return Tavrino::SaveFormat::ReadSync(_p.data(), _p.size()); });
}
void BM_AnsyncPlayerInMemory(benchmark::State& _s) {
    EncodeDecode(_s, Wallet(),
                 [](const std::vector<uint8_t>& _p) { return Tavrino::SaveFormat::ReadAnsync(_p.data(), _p.size()); });
}
BENCHMARK(BM_WriteSyncPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadSyncPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteAnsyncPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadAnsyncPlayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SyncPlayerInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnsyncPlayerInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
