// Certificate checks of the web fetch, against openssl's test server on the
// loopback interface with certificates from tests/fixtures/tls.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/WebFetch.h"

extern char** environ;

using namespace std::chrono_literals;

namespace {

const std::string kTls = WORDSHOOT_TEST_FIXTURES "/tls/";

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

// `openssl s_server -www` with one certificate, for the lifetime of the object.
class TlsServer {
public:
    explicit TlsServer(const std::string& _name) : port(FreePort()) {
        const std::string portText = std::to_string(port);
        const std::string cert = kTls + _name + ".crt";
        const std::string key = kTls + _name + ".key";
        std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-www", "-accept", "127.0.0.1:" + portText,
                                         "-cert",   cert,       "-key",   key};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (pid > 0 && !Accepts(port) && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(20ms);
    }
    ~TlsServer() {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    bool Running() const { return pid > 0 && Accepts(port); }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    uint16_t port;
    pid_t pid = -1;
};

Engine::WebRequestPtr Fetch(const std::string& _url, const std::string& _caFile) {
    Engine::WebFetchOptions options;
    options.caFile = _caFile;
    options.timeoutMs = 5000;
    auto fetch = Engine::CreateCurlWebFetch(options);
    auto request = fetch->Get(_url);
    const auto end = std::chrono::steady_clock::now() + 6s;
    while (!request->done && std::chrono::steady_clock::now() < end) {
        fetch->Poll();
        std::this_thread::sleep_for(5ms);
    }
    return request;
}

TEST(WebFetchTls, CertificateAndHostNameAreChecked) {
    if (::access("/usr/bin/openssl", X_OK) != 0) GTEST_SKIP() << "openssl command not installed";

    {
        TlsServer server("loopback");
        ASSERT_TRUE(server.Running());
        // Trusted and issued for 127.0.0.1: the page comes.
        auto trusted = Fetch(server.Url(), kTls + "loopback.crt");
        EXPECT_TRUE(trusted->ok) << trusted->error;
        EXPECT_NE(trusted->body.find("s_server"), std::string::npos);
        // The same server, but its certificate is not one the client trusts.
        auto unknown = Fetch(server.Url(), kTls + "otherhost.crt");
        EXPECT_FALSE(unknown->ok);
        EXPECT_TRUE(unknown->body.empty());
        EXPECT_NE(unknown->error.find("certificate"), std::string::npos) << unknown->error;
    }
    {
        // Trusted, but issued for another host name.
        TlsServer server("otherhost");
        ASSERT_TRUE(server.Running());
        auto wrongHost = Fetch(server.Url(), kTls + "otherhost.crt");
        EXPECT_FALSE(wrongHost->ok);
        EXPECT_NE(wrongHost->error.find("127.0.0.1"), std::string::npos) << wrongHost->error;
    }
}

}  // namespace
