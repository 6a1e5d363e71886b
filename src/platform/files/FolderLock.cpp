/*
 * Makes sure that one process at a time uses a data folder, by holding flock on a file inside it.
 * Acquire first looks in a registry for a lock this process already holds and shares it; otherwise
 * it opens and locks the file. The registry keeps weak pointers, so the lock ends when its last
 * owner lets go and the destructor closes the descriptor.
 */
#include "platform/files/FolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine {

namespace {

std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::weak_ptr<FolderLock>>& Registry() {
    static std::map<std::string, std::weak_ptr<FolderLock>> held;
    return held;
}

// The process id the holder wrote into the lock file, or empty.
std::string HolderOf(int _fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(_fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return "";
    std::string pid(buf, size_t(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : "";
}

}  // namespace

FolderLock::FolderLock(std::string _folder, std::string _key, int _fd)
    : folder(std::move(_folder)), key(std::move(_key)), fd(_fd) {}

FolderLock::~FolderLock() {
    {
        std::lock_guard<std::mutex> guard(RegistryMutex());
        auto it = Registry().find(key);
        if (it != Registry().end() && it->second.expired()) Registry().erase(it);
    }
    if (fd >= 0) ::close(fd);  // closing the last descriptor releases the lock
}

std::shared_ptr<FolderLock> FolderLock::Acquire(const std::string& _folder, Status* _status, std::string* _error) {
    auto result = [&](Status _s, const std::string& _what) -> std::shared_ptr<FolderLock> {
        if (_status) *_status = _s;
        if (_error) *_error = _what;
        return nullptr;
    };
    std::error_code ec;
    std::filesystem::create_directories(_folder, ec);
    // The canonical path is the key, so "save" and "./save" lead to the same lock.
    const std::string key = std::filesystem::weakly_canonical(_folder, ec).string();
    if (ec) return result(Status::Failed, "cannot use the data folder " + _folder + ": " + ec.message());

    // Held until the new lock is registered. Otherwise two threads could both miss the entry, and
    // the second would be told Busy by its own process, since flock treats separately opened
    // descriptors as rivals.
    std::lock_guard<std::mutex> guard(RegistryMutex());
    if (auto held = Registry()[key].lock()) {
        if (_status) *_status = Status::Held;
        return held;
    }
    const std::string file = (std::filesystem::path(key) / FILE_NAME).string();
    // O_CLOEXEC keeps programs started by the game from inheriting the descriptor, which would
    // hold the lock after the game ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return result(Status::Failed, "cannot open the lock file " + file + ": " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved at once, because reading the holder and closing the file can change errno.
        const int err = errno;
        const std::string holder = err == EWOULDBLOCK ? HolderOf(fd) : "";
        ::close(fd);
        if (err != EWOULDBLOCK) return result(Status::Failed, "cannot lock " + file + ": " + std::strerror(err));
        return result(Status::Busy, "another game is already using the data folder " + key +
                                        (holder.empty() ? "" : " (process " + holder + ")"));
    }
    // Who holds it, for the message a second game gives.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied first so that a shorter id leaves no old digits: "99" written over "12345" would
    // leave "45" on a second line. A failure here only costs the message its process id.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    std::shared_ptr<FolderLock> lock(new FolderLock(_folder, key, fd));
    Registry()[key] = lock;
    if (_status) *_status = Status::Held;
    return lock;
}

}  // namespace Engine
