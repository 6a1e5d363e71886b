#pragma once
// Reads and writes the two encrypted player records. Reading falls back from
// the file to its backup, and then to a fresh or a rebuilt record that is
// written at once; writing replaces the whole file crash-safely.
//
// Nothing is destroyed on a guess: a file that exists but cannot be read
// (permission, I/O error, not a regular file) is left as it is and never
// written this run; one that reads but does not decode is kept as
// NAME.damaged (the last few kept) and then replaced, staying at its place
// until the replacement lands. A missing file whose backup reads comes back
// from the backup; a backup that does not read is kept as NAME.bak.kept.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Records.h"

namespace Engine {
class PrefsStore;
namespace Crypto {
class SaveCipher;
}
}  // namespace Engine

namespace Tavrino {

// Preference keys that mirror the two balances (build settings).
struct MirrorKeys {
    std::string iceCream;
    std::string ruby;
};

class PlayerManager {
public:
    // Where a record handed out by GetPlayerData came from.
    enum class Source { File, Backup, Fresh, Rebuilt };
    struct LoadResult {
        Source source = Source::File;
        bool written = true;                 // false when the replacement record could not be written
        bool held = false;                   // the file could not be read: left alone, and not written this run
        std::string error;                   // why the file was not used, or why the write failed
        int writeErrno = 0;                  // errno of the failed write
        std::vector<std::string> corrected;  // values set back into range (RecordLimits)
    };

    // How many moved-aside copies of each kind are kept.
    static constexpr int KEEP_ASIDE = 3;
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    static constexpr const char* KEPT_BACKUP_SUFFIX = ".kept";  // added to NAME.bak

    // Largest save file read; the real ones are a few kilobytes.
    static constexpr size_t MAX_FILE_SIZE = 256 * 1024;

    // _saveFolder is the folder that holds the files (see SaveFolderFor).
    PlayerManager(std::string _saveFolder, const Engine::Crypto::SaveCipher& _cipher, Engine::PrefsStore& _prefs,
                  MirrorKeys _mirrorKeys);

    // The save folder for a persistent data folder: its parent folder.
    static std::string SaveFolderFor(const std::string& _persistentDataPath);
    // _filename joined to the save folder; _filename must be a plain file name.
    std::string pathForDocumentsFile(const std::string& _filename) const;

    // _wallet: the wallet loaded before, whose balls the chosen skin must be among.
    LoadResult GetPlayerData(SyncPlayer& _data, const AnsyncPlayer* _wallet = nullptr);
    LoadResult GetPlayerData(AnsyncPlayer& _data);

    // Replaces the record's file; false (reason in _error) leaves the old file.
    // A negative gift time is set to 0 in _data first. A file that could not
    // be read at start-up is not replaced (false).
    bool SetPlayerData(SyncPlayer& _data, std::string* _error = nullptr);
    bool SetPlayerData(const AnsyncPlayer& _data, std::string* _error = nullptr);

    // The file (a name such as SYNC_PLAYER_FILE_PATH) could not be read at
    // start-up, so this run never writes it.
    bool Held(const char* _file) const;

    static void InitPlayerData(SyncPlayer& _data);
    static void InitPlayerData(AnsyncPlayer& _data);
    // The wallet rebuilt after its file was lost: balances from the mirror keys.
    AnsyncPlayer InitCrashAnsyncData() const;

    // Ticks of 1 January of _year, 00:00.
    static int64_t TicksOfYear(int _year);

private:
    bool Store(const char* _file, const std::vector<uint8_t>& _plain, bool _keepBackup, std::string* _error);
    bool Refuse(const char* _file, std::string* _error) const;
    template <class Record, class Decode, class Recover>
    LoadResult Load(const char* _file, Record& _data, Decode _decode, Recover _recover, Source _recovered);

    std::string saveFolder;
    const Engine::Crypto::SaveCipher& cipher;
    Engine::PrefsStore& prefs;
    MirrorKeys mirrorKeys;
    std::vector<std::string> heldFiles;
    std::vector<std::string> damagedFiles;  // still the damaged file found at start-up
};

}  // namespace Tavrino
