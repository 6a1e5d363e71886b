#include "platform/files/SafeFile.h"

#include "platform/files/StorageSync.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

SafeFile::FaultHook& Hook() {
    static SafeFile::FaultHook hook;
    return hook;
}

bool Injected(SafeFile::Step _step) {
    if (Hook() && Hook()(_step)) {
        errno = EIO;
        return true;
    }
    return false;
}

// Says what failed; errno keeps the cause for callers that tell a full disk
// from a refused write.
bool Fail(std::string* _error, const std::string& _what, int _errno) {
    if (_error) *_error = _what + ": " + std::strerror(_errno);
    errno = _errno;
    return false;
}

bool WriteAll(int _fd, const uint8_t* _data, size_t _size) {
    while (_size > 0) {
        const ssize_t n = ::write(_fd, _data, _size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        _data += n;
        _size -= static_cast<size_t>(n);
    }
    return true;
}

bool Exists(const std::string& _path) {
    struct stat st;
    return ::lstat(_path.c_str(), &st) == 0;
}

// Writes _data to a new temporary file beside _path and makes it durable.
// mkstemp creates the file itself (O_EXCL), so a link or another writer's
// file at that name is never opened. On success _tmp names the file; on
// failure it is removed.
bool WriteTemp(const std::string& _path, const std::vector<uint8_t>& _data, std::string& _tmp, std::string* _error) {
    _tmp = SafeFile::TempPrefix(_path) + "XXXXXX";
    if (Injected(SafeFile::Step::OpenTemp)) return Fail(_error, "cannot create a temporary file for " + _path, errno);
    const int fd = ::mkostemp(_tmp.data(), O_CLOEXEC);
    if (fd < 0) return Fail(_error, "cannot create a temporary file for " + _path, errno);
    ::fchmod(fd, 0644);

    const size_t half = _data.size() / 2;
    bool ok = WriteAll(fd, _data.data(), half);
    std::string what = "cannot write " + _tmp;
    ok = ok && !Injected(SafeFile::Step::WriteTemp) && WriteAll(fd, _data.data() + half, _data.size() - half);
    if (ok) {
        what = "cannot flush " + _tmp;
        // The data and the size are what a reader needs; timestamps may lag.
        ok = !Injected(SafeFile::Step::SyncTemp) && ::fdatasync(fd) == 0;
    }
    int err = errno;
    if (ok) {
        what = "cannot close " + _tmp;
        ok = !Injected(SafeFile::Step::CloseTemp);
        err = errno;
    }
    // Close whatever happened; a failed close can mean lost data (NFS, quotas).
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(_tmp.c_str());
        return Fail(_error, what, err);
    }
    return true;
}

bool SyncFolder(const std::string& _folder) {
    if (Injected(SafeFile::Step::SyncFolder)) return false;
    const int fd = ::open(_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot flush a folder; that is not a lost write.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const int err = errno;
    ::close(fd);
    // In the browser the folder lives in memory until it is copied out.
    StorageWritten();
    errno = err;
    return ok;
}

// A free name for a temporary file beside _target (TempPrefix + six
// characters), reserved by mkstemp and given back, so that link() can take it.
bool TempName(const std::string& _target, std::string& _tmp) {
    _tmp = SafeFile::TempPrefix(_target) + "XXXXXX";
    const int fd = ::mkostemp(_tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(_tmp.c_str());
    return true;
}

// Makes _to another name of the file _from, replacing whatever _to was in one
// rename: _to never goes missing on the way. A hard link needs no copy and no
// flush of its own; where links are not supported, the bytes are copied.
// _step is the fault hook's step, called once the new name exists.
bool LinkOver(const std::string& _from, const std::string& _to, SafeFile::Step _step, std::string* _error) {
    std::string tmp;
    if (TempName(_to, tmp) && ::link(_from.c_str(), tmp.c_str()) == 0) {
        if (!Injected(_step) && ::rename(tmp.c_str(), _to.c_str()) == 0) return true;
        const int err = errno;
        ::unlink(tmp.c_str());
        return Fail(_error, "cannot move " + tmp + " to " + _to, err);
    }
    std::vector<uint8_t> old;
    std::string why;
    if (SafeFile::Read(_from, old, 64u << 20, &why) != SafeFile::ReadStatus::Ok) {
        if (_error) *_error = "cannot copy " + why;
        return false;
    }
    if (!WriteTemp(_to, old, tmp, _error)) return false;
    if (!Injected(_step) && ::rename(tmp.c_str(), _to.c_str()) == 0) return true;
    const int err = errno;
    ::unlink(tmp.c_str());
    return Fail(_error, "cannot move " + tmp + " to " + _to, err);
}

bool SameFile(const std::string& _a, const std::string& _b) {
    struct stat a, b;
    return ::lstat(_a.c_str(), &a) == 0 && ::lstat(_b.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Points NAME.bak at the file about to be replaced.
void KeepBackup(const std::string& _path) {
    LinkOver(_path, SafeFile::BackupPath(_path), SafeFile::Step::KeepBackup, nullptr);
}

}  // namespace

std::string SafeFile::FolderOf(const std::string& _path) {
    const size_t slash = _path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return _path.substr(0, slash);
}

void SafeFile::SetFaultHook(FaultHook _hook) { Hook() = std::move(_hook); }

bool SafeFile::Write(const std::string& _path, const std::vector<uint8_t>& _data, bool _keepBackup,
                     std::string* _error) {
    std::string tmp;
    if (!WriteTemp(_path, _data, tmp, _error)) return false;

    // The backup is a second chance, not a condition of saving: the rename
    // below already keeps either the old or the new file whole.
    // A backup whose file is missing stays: it may be all that is left.
    if (_keepBackup && Exists(_path)) KeepBackup(_path);

    // rename replaces a link at _path itself; it never writes through one.
    if (Injected(Step::Rename) || ::rename(tmp.c_str(), _path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return Fail(_error, "cannot replace " + _path, err);
    }
    if (!SyncFolder(FolderOf(_path))) return Fail(_error, "replaced " + _path + " but cannot flush its folder", errno);
    return true;
}

SafeFile::ReadStatus SafeFile::Read(const std::string& _path, std::vector<uint8_t>& _out, size_t _maxSize,
                                    std::string* _why, bool _followLinks) {
    _out.clear();
    auto why = [&](const std::string& _what) {
        if (_why) *_why = _path + ": " + _what;
    };
    // O_NONBLOCK: a pipe or device at the path must not stall the game.
    const int fd = ::open(_path.c_str(), O_RDONLY | O_NONBLOCK | (_followLinks ? 0 : O_NOFOLLOW) | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) {
            why("no such file");
            return ReadStatus::Missing;
        }
        why(err == ELOOP ? "is a symbolic link" : std::strerror(err));
        return ReadStatus::Unreadable;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why("is not a regular file");
        ::close(fd);
        return ReadStatus::Unreadable;
    }
    if (static_cast<uint64_t>(st.st_size) > _maxSize) {
        why("is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(_maxSize));
        ::close(fd);
        return ReadStatus::TooLarge;
    }
    _out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    int err = 0;
    while (got < _out.size()) {
        const ssize_t n = ::read(fd, _out.data() + got, _out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != _out.size()) {
        _out.clear();
        why(err ? std::strerror(err) : "changed size while being read");
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

bool SafeFile::MoveAside(const std::string& _path, const std::string& _suffix, int _keep, std::string* _error) {
    const std::string base = _path + _suffix;
    auto nth = [&](int _i) { return _i == 0 ? base : base + "." + std::to_string(_i); };
    if (_keep < 1) _keep = 1;
    ::unlink(nth(_keep - 1).c_str());
    for (int i = _keep - 2; i >= 0; --i) ::rename(nth(i).c_str(), nth(i + 1).c_str());
    if (::rename(_path.c_str(), base.c_str()) != 0) return Fail(_error, "cannot move " + _path + " aside", errno);
    SyncFolder(FolderOf(_path));
    return true;
}

bool SafeFile::KeepCopy(const std::string& _path, const std::string& _suffix, int _keep, std::string* _error) {
    const std::string base = _path + _suffix;
    // Already kept: a start that failed to replace it keeps it again.
    if (SameFile(_path, base)) return true;
    auto nth = [&](int _i) { return _i == 0 ? base : base + "." + std::to_string(_i); };
    if (_keep < 1) _keep = 1;
    for (int i = _keep - 2; i >= 0; --i) ::rename(nth(i).c_str(), nth(i + 1).c_str());
    if (!LinkOver(_path, base, Step::KeepCopy, _error)) return false;
    SyncFolder(FolderOf(_path));
    return true;
}

void SafeFile::RemoveLeftovers(const std::string& _path) {
    const std::string folder = FolderOf(_path);
    const size_t slash = _path.find_last_of('/');
    const std::string name = _path.substr(slash == std::string::npos ? 0 : slash + 1);
    // The file's own temporary files and those of the copies kept beside it.
    std::vector<std::string> prefixes;
    for (const char* kept : {"", ".bak", ".damaged"}) prefixes.push_back(TempPrefix(name + kept));
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        for (const auto& prefix : prefixes)
            if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0) {
                ::unlinkat(::dirfd(dir), entry.c_str(), 0);
                break;
            }
    }
    ::closedir(dir);
}

}  // namespace Engine
