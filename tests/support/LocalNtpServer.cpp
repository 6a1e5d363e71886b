/*
 * Runs chronyd as a child process with libfaketime preloaded, so that the clock it serves can be
 * shifted without touching the system's. The constructor writes a zero offset and then tries up to
 * three ports; each try writes a config, forks, and asks over SNTP until an answer comes or the
 * child ends. Config, log and offset file share one temporary folder, and a later Move only
 * replaces the offset file, which the running child reads again. The destructor ends the child and
 * reaps it.
 */
#include "support/LocalNtpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/net/Sntp.h"

namespace TestSupport {

namespace {

constexpr const char* kChronyd = "/usr/sbin/chronyd";

// Binding to port 0 (addr leaves it zero) makes the kernel pick a free port, which getsockname
// reads back. The socket is closed so that chronyd can bind the port itself, which leaves a short
// gap in which another process may take it.
uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace

// The folder between lib and faketime differs by architecture, hence the glob. The first match is
// used; no match gives an empty string, which Unavailable reports.
std::string LocalNtpServer::FakeTimeLibrary() {
    glob_t found{};
    std::string path;
    if (::glob("/usr/lib/*/faketime/libfaketime.so.1", 0, nullptr, &found) == 0 && found.gl_pathc > 0)
        path = found.gl_pathv[0];
    ::globfree(&found);
    return path;
}

std::string LocalNtpServer::Unavailable() {
    if (::access(kChronyd, X_OK) != 0) return "chronyd is not installed (scripts/install-deps.sh)";
    if (FakeTimeLibrary().empty()) return "libfaketime is not installed (scripts/install-deps.sh)";
    if (::geteuid() != 0) return "chronyd runs only as root";
    return {};
}

LocalNtpServer::LocalNtpServer() {
    // The offset file must be in place before the first child starts, since its path goes into the
    // child's environment.
    Move(0);
    // The free port may be taken between the look and the start: try again.
    for (int attempt = 0; attempt < 3; ++attempt)
        if (Start(FreeUdpPort())) return;
    // Each child truncates the log when it opens it, so the message holds the output of the last
    // attempt that got that far.
    std::ifstream log(dir.Path() / "chronyd.log");
    const std::string said((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    throw std::runtime_error("chronyd did not answer on 127.0.0.1: " + said);
}

LocalNtpServer::~LocalNtpServer() { Stop(); }

void LocalNtpServer::Move(long long _seconds) {
    // libfaketime reads the offset from this file on every clock call.
    const auto file = dir.Path() / "offset";
    // Written under another name and renamed within the same folder, so a clock call in the child
    // finds either the old offset or the new one, not a half-written file. The stream is a
    // temporary, closed and flushed before the rename.
    const auto temp = dir.Path() / "offset.new";
    // The sign is written out for positive values too: 90 gives "+90" and -90 gives "-90", offsets
    // relative to the real time.
    std::ofstream(temp) << (_seconds >= 0 ? "+" : "") << _seconds << "\n";
    std::filesystem::rename(temp, file);
}

// Returns true once the server has answered a query. On false no child is left and pid is -1 or
// less, so the constructor can call it again with another port.
bool LocalNtpServer::Start(uint16_t _port) {
    const std::string conf = (dir.Path() / "chrony.conf").string();
    std::ofstream(conf) << "port " << _port << "\n"
                        << "bindaddress 127.0.0.1\n"
                        << "cmdport 0\n"
                        << "local stratum 8\n"
                        << "allow 127.0.0.1\n"
                        << "pidfile " << (dir.Path() / "chronyd.pid").string() << "\n";
    const std::string offset = "FAKETIME_TIMESTAMP_FILE=" + (dir.Path() / "offset").string();
    const std::string preload = "LD_PRELOAD=" + FakeTimeLibrary();
    const std::string log = (dir.Path() / "chronyd.log").string();
    pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // -x: serve the clock, never set it; -d: stay in the foreground.
        char* argv[] = {const_cast<char*>(kChronyd),     const_cast<char*>("-x"),
                        const_cast<char*>("-d"),         const_cast<char*>("-u"),
                        const_cast<char*>("root"),       const_cast<char*>("-f"),
                        const_cast<char*>(conf.c_str()), nullptr};
        // This is the child's whole environment; nothing is inherited from the test. The preload
        // applies to chronyd alone, its cache is off so that a Move shows at once, and its
        // monotonic clock stays real.
        char* envp[] = {const_cast<char*>(offset.c_str()), const_cast<char*>("FAKETIME_NO_CACHE=1"),
                        const_cast<char*>("FAKETIME_DONT_FAKE_MONOTONIC=1"), const_cast<char*>(preload.c_str()),
                        nullptr};
        ::execve(kChronyd, argv, envp);
        ::_exit(127);
    }
    serverPort = _port;
    Engine::SntpTimeServer client({"127.0.0.1", _port, 200});
    // A refused query (nothing bound yet) fails at once: look again a little later.
    for (int i = 0; i < 100; ++i) {
        // Up to 100 queries with 50 ms between them, so at least five seconds pass before a silent
        // server is given up.
        if (client.QueryTime()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status = 0;
        // WNOHANG returns the pid only if the child has ended, and that call also reaps it. The
        // status is the raw wait value: exit code 127 after a failed execve is logged as 32512.
        // Clearing pid keeps Stop from signalling a number the system may reuse.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::ofstream(log, std::ios::app) << "(chronyd ended with status " << status << ")\n";
            pid = -1;
            return false;
        }
    }
    // The child is alive but silent; end it before another attempt rewrites the same config and
    // log.
    Stop();
    return false;
}

// Waits until the child is gone, so the folder is not removed under a running server. A second
// call does nothing, because pid is cleared.
void LocalNtpServer::Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

}  // namespace TestSupport
