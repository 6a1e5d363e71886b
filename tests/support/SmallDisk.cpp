/*
 * Mounts a tmpfs of a fixed size over a temporary folder and uses up its space with one filler
 * file, which can be deleted to give the space back.
 */
#include "support/SmallDisk.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace TestSupport {

namespace {
constexpr const char* kFiller = ".filler";
}

SmallDisk::SmallDisk(size_t _bytes) {
    if (::geteuid() != 0) {
        why = "a small disk of its own is a tmpfs mount, which needs root";
        return;
    }
    const std::string options = "size=" + std::to_string(_bytes) + ",mode=0755";
    if (::mount("tmpfs", dir.Str().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted = true;
}

SmallDisk::~SmallDisk() {
    // This body runs before the member dir is destroyed, so the folder is unmounted by the time
    // TempDir removes it.
    if (mounted) ::umount2(dir.Str().c_str(), MNT_DETACH);
}

void SmallDisk::Fill() {
    const std::string filler = (dir.Path() / kFiller).string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // Large blocks first, then single bytes for the last corner of the last page.
    std::vector<char> block(64 * 1024, 'x');
    // The sizes halve from 65536 down to 1; a short or failed write ends the inner loop and goes
    // on to the next smaller size.
    for (size_t size = block.size(); size > 0; size /= 2)
        while (::write(fd, block.data(), size) == ssize_t(size)) {}
    ::fsync(fd);
    ::close(fd);
}

void SmallDisk::Free() { std::filesystem::remove(dir.Path() / kFiller); }

}  // namespace TestSupport
