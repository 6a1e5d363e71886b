#pragma once
// `openssl s_server -www` on a free loopback port with one of the tests'
// certificates (tests/fixtures/tls/NAME.crt and .key), for the lifetime of
// the object. Used by the TLS fetch tests and the TLS fetch benchmark.
#include <sys/types.h>

#include <cstdint>
#include <string>

namespace TestSupport {

class LocalTlsServer {
public:
    // _fixtures: the folder holding tls/NAME.crt and tls/NAME.key.
    LocalTlsServer(const std::string& _fixtures, const std::string& _name);
    ~LocalTlsServer();
    LocalTlsServer(const LocalTlsServer&) = delete;
    LocalTlsServer& operator=(const LocalTlsServer&) = delete;

    bool Running() const;
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port) + "/"; }

private:
    uint16_t port;
    pid_t pid = -1;
};

}  // namespace TestSupport
