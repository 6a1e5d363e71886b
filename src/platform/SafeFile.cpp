#include "platform/SafeFile.h"

#include <cerrno>
#include <cstring>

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

bool Fail(std::string* _error, const std::string& _what, int _errno) {
    if (_error) *_error = _what + ": " + std::strerror(_errno);
    return false;
}

std::string FolderOf(const std::string& _path) {
    const size_t slash = _path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return _path.substr(0, slash);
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

// Writes _data to _tmp and makes it durable; removes _tmp on failure.
bool WriteTemp(const std::string& _tmp, const std::vector<uint8_t>& _data, std::string* _error) {
    if (Injected(SafeFile::Step::OpenTemp)) return Fail(_error, "cannot create " + _tmp, errno);
    const int fd = ::open(_tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(_error, "cannot create " + _tmp, errno);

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
    errno = err;
    return ok;
}

// Points NAME.bak at the file about to be replaced. A hard link needs no
// copy and no flush of its own; where links are not supported, copy.
void KeepBackup(const std::string& _path) {
    const std::string bak = SafeFile::BackupPath(_path);
    if (Injected(SafeFile::Step::KeepBackup)) return;
    ::unlink(bak.c_str());
    if (::link(_path.c_str(), bak.c_str()) == 0) return;
    std::vector<uint8_t> old;
    if (SafeFile::Read(_path, old, 64u << 20) != SafeFile::ReadStatus::Ok) return;
    const std::string tmp = bak + ".tmp";
    if (WriteTemp(tmp, old, nullptr) && ::rename(tmp.c_str(), bak.c_str()) != 0) ::unlink(tmp.c_str());
}

}  // namespace

void SafeFile::SetFaultHook(FaultHook _hook) {
    Hook() = std::move(_hook);
}

bool SafeFile::Write(const std::string& _path, const std::vector<uint8_t>& _data, bool _keepBackup,
                     std::string* _error) {
    const std::string tmp = TempPath(_path);
    if (!WriteTemp(tmp, _data, _error)) return false;

    // The backup is a second chance, not a condition of saving: the rename
    // below already keeps either the old or the new file whole.
    if (_keepBackup) {
        if (Exists(_path))
            KeepBackup(_path);
        else
            ::unlink(BackupPath(_path).c_str());  // left from a file that is gone: stale
    }

    if (Injected(Step::Rename) || ::rename(tmp.c_str(), _path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        return Fail(_error, "cannot replace " + _path, err);
    }
    if (!SyncFolder(FolderOf(_path)))
        return Fail(_error, "replaced " + _path + " but cannot flush its folder", errno);
    return true;
}

SafeFile::ReadStatus SafeFile::Read(const std::string& _path, std::vector<uint8_t>& _out, size_t _maxSize) {
    _out.clear();
    const int fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > _maxSize) {
        ::close(fd);
        return ReadStatus::Failed;
    }
    _out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < _out.size()) {
        const ssize_t n = ::read(fd, _out.data() + got, _out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != _out.size()) {
        _out.clear();
        return ReadStatus::Failed;
    }
    return ReadStatus::Ok;
}

}  // namespace Engine
