#include "saves/PlayerManager.h"

#include <algorithm>
#include <stdexcept>

#include "core/Defines.h"
#include "platform/crypto/SaveCipher.h"
#include "platform/files/Prefs.h"
#include "platform/files/SafeFile.h"
#include "saves/RecordLimits.h"
#include "saves/SaveFormat.h"

namespace Tavrino {

using Engine::SafeFile;
using ReadOnlys::Defines;

PlayerManager::PlayerManager(std::string _saveFolder, const Engine::Crypto::SaveCipher& _cipher,
                             Engine::PrefsStore& _prefs, MirrorKeys _mirrorKeys)
    : saveFolder(std::move(_saveFolder)), cipher(_cipher), prefs(_prefs), mirrorKeys(std::move(_mirrorKeys)) {
    while (saveFolder.size() > 1 && saveFolder.back() == '/') saveFolder.pop_back();
    if (saveFolder.empty()) saveFolder = ".";
}

std::string PlayerManager::SaveFolderFor(const std::string& _persistentDataPath) {
    std::string path = _persistentDataPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string PlayerManager::pathForDocumentsFile(const std::string& _filename) const {
    if (_filename.empty() || _filename == "." || _filename == ".." || _filename.find('/') != std::string::npos ||
        _filename.find('\0') != std::string::npos)
        throw std::invalid_argument("not a plain file name: " + _filename);
    return saveFolder == "/" ? "/" + _filename : saveFolder + "/" + _filename;
}

int64_t PlayerManager::TicksOfYear(int _year) {
    const int64_t y = _year - 1;
    const int64_t days = y * 365 + y / 4 - y / 100 + y / 400;
    return days * 864000000000LL;
}

void PlayerManager::InitPlayerData(SyncPlayer& _data) {
    _data = SyncPlayer{};
    _data.gameOff_DateTime = DateTime{TicksOfYear(Defines::MAX_YEAR), 0};
    _data.list_TopicSuccess.assign(Defines::TOPIC_COUNT, TopicSuccess{});
}

void PlayerManager::InitPlayerData(AnsyncPlayer& _data) {
    _data = AnsyncPlayer{};
    *_data.collect_Topics = {0, 1, 2};
    *_data.collect_Stikers = {0};
    *_data.GetBallCount = {1, 0, 0};
    *_data.BallOverLapCount = {0, 0, 0};
}

AnsyncPlayer PlayerManager::InitCrashAnsyncData() const {
    AnsyncPlayer data;
    InitPlayerData(data);
    data.playTutorial = true;
    data.IceCream = prefs.GetInt(mirrorKeys.iceCream, 0);
    data.Ruby = prefs.GetInt(mirrorKeys.ruby, 0);
    return data;
}

bool PlayerManager::Refuse(const char* _file, std::string* _error) const {
    if (_error) *_error = pathForDocumentsFile(_file) + " could not be read at start-up and is not replaced";
    return false;
}

bool PlayerManager::Store(const char* _file, const std::vector<uint8_t>& _plain, bool _keepBackup,
                          std::string* _error) {
    const auto sealed = cipher.Encrypt(_plain);
    if (!sealed) {
        if (_error) *_error = "cannot encrypt the record";
        return false;
    }
    const auto damaged = std::find(damagedFiles.begin(), damagedFiles.end(), _file);
    if (!SafeFile::Write(pathForDocumentsFile(_file), *sealed, _keepBackup && damaged == damagedFiles.end(), _error))
        return false;
    if (damaged != damagedFiles.end()) damagedFiles.erase(damaged);
    return true;
}

bool PlayerManager::SetPlayerData(SyncPlayer& _data, std::string* _error) {
    if (_data.getGift_RemaningTime < 0) _data.getGift_RemaningTime = 0;
    if (Held(Defines::SYNC_PLAYER_FILE_PATH)) return Refuse(Defines::SYNC_PLAYER_FILE_PATH, _error);
    return Store(Defines::SYNC_PLAYER_FILE_PATH, SaveFormat::Write(_data), true, _error);
}

bool PlayerManager::SetPlayerData(const AnsyncPlayer& _data, std::string* _error) {
    if (Held(Defines::ANSYNC_PLAYER_FILE_PATH)) return Refuse(Defines::ANSYNC_PLAYER_FILE_PATH, _error);
    return Store(Defines::ANSYNC_PLAYER_FILE_PATH, SaveFormat::Write(_data), true, _error);
}

bool PlayerManager::Held(const char* _file) const {
    return std::find(heldFiles.begin(), heldFiles.end(), _file) != heldFiles.end();
}

template <class Record, class Decode, class Recover>
PlayerManager::LoadResult PlayerManager::Load(const char* _file, Record& _data, Decode _decode, Recover _recover,
                                              Source _recovered) {
    LoadResult result;
    const std::string path = pathForDocumentsFile(_file);
    const std::string backup = SafeFile::BackupPath(path);
    // Whatever an interrupted write of an earlier run left behind.
    SafeFile::RemoveLeftovers(path);

    SafeFile::ReadStatus status = SafeFile::ReadStatus::Ok;
    auto readable = [&](const std::string& _path, std::string& _why) -> bool {
        std::vector<uint8_t> bytes;
        status = SafeFile::Read(_path, bytes, MAX_FILE_SIZE, &_why);
        if (status != SafeFile::ReadStatus::Ok) return false;
        const auto plain = cipher.Decrypt(bytes.data(), bytes.size());
        if (!plain) {
            _why = _path + " does not decrypt";
            return false;
        }
        auto record = _decode(*plain, _why);
        if (!record) {
            _why = _path + ": " + _why;
            return false;
        }
        _data = std::move(*record);
        return true;
    };
    auto write = [&](bool _keepBackup) {
        std::string why;
        if (!Store(_file, SaveFormat::Write(_data), _keepBackup, &why)) {
            result.writeErrno = errno;
            result.written = false;
            result.error += (result.error.empty() ? "" : "; ") + why;
        }
    };
    auto fromBackupOrRecovered = [&] {
        std::string backupWhy;
        if (readable(backup, backupWhy)) {
            result.source = Source::Backup;
        } else {
            _recover(_data);
            result.source = _recovered;
        }
    };

    if (readable(path, result.error)) return result;
    if (status == SafeFile::ReadStatus::Missing) {
        // First run, or the file went missing: a whole backup beside it is the
        // player's progress and comes back. One that does not read is kept
        // aside, and the player starts fresh.
        result.error.clear();
        std::string backupWhy;
        if (readable(backup, backupWhy)) {
            result.source = Source::Backup;
            result.error = path + " is missing; restored from " + backup;
            write(true);  // the backup stays as it is: the file it kept is not there
            return result;
        }
        if (status != SafeFile::ReadStatus::Missing) {
            result.error = backupWhy + "; it is kept as " + backup + KEPT_BACKUP_SUFFIX;
            SafeFile::MoveAside(backup, KEPT_BACKUP_SUFFIX, KEEP_ASIDE);
        }
        InitPlayerData(_data);
        result.source = Source::Fresh;
        write(true);
        return result;
    }
    if (status == SafeFile::ReadStatus::Unreadable) {
        // Not damage: the file may be whole. Play from the backup or a rebuilt
        // record in memory and leave the file for the next start.
        fromBackupOrRecovered();
        heldFiles.push_back(_file);
        result.held = true;
        result.written = false;
        result.error += "; it is left as it is and not saved to until the game can read it again";
        return result;
    }
    // The file reads but is not a record (damaged, cut short, another key,
    // too large): keep a copy of it, then restore the backup over it, without
    // keeping the damaged file as the next backup. The file stays at its
    // place until its replacement lands, so a kill or a full disk on the way
    // leaves this same start to be made again, never a missing file.
    std::string keepWhy;
    if (!SafeFile::KeepCopy(path, DAMAGED_SUFFIX, KEEP_ASIDE, &keepWhy)) {
        fromBackupOrRecovered();
        heldFiles.push_back(_file);
        result.held = true;
        result.written = false;
        result.error += "; " + keepWhy + ", so it is not replaced";
        return result;
    }
    fromBackupOrRecovered();
    write(false);
    // Until a write lands, the damaged file must not become the backup.
    if (!result.written) damagedFiles.push_back(_file);
    return result;
}

PlayerManager::LoadResult PlayerManager::GetPlayerData(SyncPlayer& _data, const AnsyncPlayer* _wallet) {
    auto result = Load(
        Defines::SYNC_PLAYER_FILE_PATH, _data,
        [](const std::vector<uint8_t>& _plain, std::string& _why) {
            return SaveFormat::ReadSync(_plain.data(), _plain.size(), &_why);
        },
        [](SyncPlayer& _d) { InitPlayerData(_d); }, Source::Fresh);
    result.corrected = RecordLimits::KeepInRange(_data, _wallet);
    return result;
}

PlayerManager::LoadResult PlayerManager::GetPlayerData(AnsyncPlayer& _data) {
    auto result = Load(
        Defines::ANSYNC_PLAYER_FILE_PATH, _data,
        [](const std::vector<uint8_t>& _plain, std::string& _why) {
            return SaveFormat::ReadAnsync(_plain.data(), _plain.size(), &_why);
        },
        [this](AnsyncPlayer& _d) { _d = InitCrashAnsyncData(); }, Source::Rebuilt);
    result.corrected = RecordLimits::KeepInRange(_data);
    return result;
}

}  // namespace Tavrino
