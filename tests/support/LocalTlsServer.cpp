/*
 * Spawns the openssl command as a TLS server on a free loopback port and stops it with the object.
 * The constructor picks the port, starts the child with the named certificate and key, and polls
 * with plain TCP connections until one is accepted. It does not throw when the server fails to
 * come up, so a caller has to ask Running before relying on the URL.
 */
#include "support/LocalTlsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace TestSupport {

namespace {

// Port 0 lets the kernel choose; the socket is closed again so that openssl can bind the same
// number.
uint16_t FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Only the TCP connection is tried, with no TLS handshake, so true says that something listens,
// not that the certificate works.
bool Accepts(uint16_t _port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(_port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

LocalTlsServer::LocalTlsServer(const std::string& _fixtures, const std::string& _name) : port(FreePort()) {
    const std::string base = _fixtures + "/tls/" + _name;
    std::vector<std::string> args = {
        "openssl", "s_server",    "-quiet", "-www",       "-accept", "127.0.0.1:" + std::to_string(port),
        "-cert",   base + ".crt", "-key",   base + ".key"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged until the spawn; the
    // list ends with a null pointer as exec requires.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Looks openssl up in PATH and returns an error number, not -1. On failure pid is set to -1,
    // which skips the wait below and the kill in the destructor.
    if (posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Looks every 20 ms for at most about five seconds, and returns either way.
    while (pid > 0 && !Accepts(port) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

LocalTlsServer::~LocalTlsServer() {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
}

bool LocalTlsServer::Running() const { return pid > 0 && Accepts(port); }

}  // namespace TestSupport
