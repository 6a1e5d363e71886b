#pragma once
// Crash-safe whole-file writes and careful reads. The new bytes go to a
// temporary file of their own (mkstemp) in the same folder, every write and
// the close are checked, the file is flushed to disk, the previous file is
// kept beside it as NAME.bak, the new file is renamed over the old one and
// the folder is flushed. At every moment the target is either the complete
// old file or the complete new one. Reads open only regular files, never
// follow a symbolic link and never wait on a pipe or device.
//
// Two processes writing the same folder would still lose updates to each
// other: hold the folder's FolderLock while using it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class SafeFile {
public:
    // KeepBackup and KeepCopy: the new name of the old file exists, under a
    // temporary name, and is about to be renamed over the backup or the copy.
    enum class Step { OpenTemp, WriteTemp, SyncTemp, CloseTemp, KeepBackup, Rename, SyncFolder, KeepCopy };
    // Missing: no such file. Unreadable: there is something, but it could not
    // be read (permission, I/O error, a link, pipe or folder): not damage, so
    // never write over it on a guess. TooLarge: a regular file past the limit.
    enum class ReadStatus { Ok, Missing, Unreadable, TooLarge };

    // Replaces _path with _data. With _keepBackup the file being replaced
    // becomes NAME.bak (a file that is known to be damaged should not); a
    // backup whose file is missing is left as it is. On failure the previous
    // file is untouched, _error says what failed and errno why.
    static bool Write(const std::string& _path, const std::vector<uint8_t>& _data, bool _keepBackup,
                      std::string* _error = nullptr);

    // Reads a whole regular file of at most _maxSize bytes; _why says what
    // went wrong (with the path) when the status is not Ok. A symbolic link is
    // Unreadable unless _followLinks (files the game only reads, never writes).
    static ReadStatus Read(const std::string& _path, std::vector<uint8_t>& _out, size_t _maxSize,
                           std::string* _why = nullptr, bool _followLinks = false);

    // Renames _path to _path + _suffix, keeping the _keep latest ones as
    // _suffix, _suffix.1, ... (the oldest goes). False if it could not be moved.
    static bool MoveAside(const std::string& _path, const std::string& _suffix, int _keep,
                          std::string* _error = nullptr);

    // Keeps the file as it is now under _path + _suffix too (the _keep latest
    // ones as _suffix, _suffix.1, ...), by a hard link where it can: _path
    // itself stays in place, so a kill or a full disk before its replacement
    // lands never leaves it missing. False if no copy could be made.
    static bool KeepCopy(const std::string& _path, const std::string& _suffix, int _keep,
                         std::string* _error = nullptr);

    // Removes the temporary files that interrupted writes of _path and of the
    // copies kept beside it (.bak, .damaged) left behind. Only for the holder
    // of the folder's lock.
    static void RemoveLeftovers(const std::string& _path);

    static std::string BackupPath(const std::string& _path) { return _path + ".bak"; }
    // Temporary files of _path are named this followed by six random characters.
    static std::string TempPrefix(const std::string& _path) { return _path + ".tmp."; }
    // The folder a path is in ("." for a bare name).
    static std::string FolderOf(const std::string& _path);

    // Test seam: called before each step (for WriteTemp, after half the
    // bytes are written); returning true makes that step fail. A hook may
    // also end the process there to simulate a crash. Empty: no faults.
    using FaultHook = std::function<bool(Step)>;
    static void SetFaultHook(FaultHook _hook);
};

}  // namespace Engine
