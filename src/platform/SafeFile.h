#pragma once
// Crash-safe whole-file writes. The new bytes go to a temporary file in the
// same folder, every write and the close are checked, the file is flushed to
// disk, the previous file is kept beside it as NAME.bak, the new file is
// renamed over the old one and the folder is flushed. At every moment the
// target is either the complete old file or the complete new one.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class SafeFile {
public:
    enum class Step { OpenTemp, WriteTemp, SyncTemp, CloseTemp, KeepBackup, Rename, SyncFolder };
    enum class ReadStatus { Ok, Missing, Failed };

    // Replaces _path with _data. With _keepBackup the file being replaced
    // becomes NAME.bak (a file that is known to be damaged should not). On
    // failure the previous file is untouched and _error says what failed.
    static bool Write(const std::string& _path, const std::vector<uint8_t>& _data, bool _keepBackup,
                      std::string* _error = nullptr);

    // Reads a whole file of at most _maxSize bytes.
    static ReadStatus Read(const std::string& _path, std::vector<uint8_t>& _out, size_t _maxSize);

    static std::string BackupPath(const std::string& _path) { return _path + ".bak"; }
    static std::string TempPath(const std::string& _path) { return _path + ".tmp"; }

    // Test seam: called before each step (for WriteTemp, after half the
    // bytes are written); returning true makes that step fail. A hook may
    // also end the process there to simulate a crash. Empty: no faults.
    using FaultHook = std::function<bool(Step)>;
    static void SetFaultHook(FaultHook _hook);
};

}  // namespace Engine
