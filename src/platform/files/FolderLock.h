#pragma once
// One game per data folder: an exclusive lock (flock) on a lock file in the
// folder, taken before anything in it is read or written and held for as
// long as the process uses the folder. The lock goes with the process, so a
// game that crashed or was killed never leaves the folder locked.
//
// Within one process the lock is shared: asking again for a folder already
// held returns the same lock (tests start several games one after another).
#include <memory>
#include <string>

namespace Engine {

class FolderLock {
public:
    enum class Status { Held, Busy, Failed };
    static constexpr const char* FILE_NAME = "wordshoot.lock";

    // Takes the lock of _folder (created if missing). Busy: another process
    // holds it; _error then names the folder and, when known, that process.
    static std::shared_ptr<FolderLock> Acquire(const std::string& _folder, Status* _status = nullptr,
                                               std::string* _error = nullptr);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    const std::string& Folder() const { return folder; }

private:
    FolderLock(std::string _folder, std::string _key, int _fd);

    std::string folder;
    std::string key;
    int fd = -1;
};

}  // namespace Engine
