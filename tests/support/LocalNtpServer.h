#pragma once
// A real NTP server (chronyd) on 127.0.0.1 at a free port, serving its local
// clock through libfaketime so that the test can move that clock. Needs the
// chrony and faketime packages (scripts/install-deps.sh) and root, which
// chronyd insists on even when it leaves the system clock alone.
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "support/TempDir.h"

namespace TestSupport {

class LocalNtpServer {
public:
    // Why no server can run here, or empty when one can.
    static std::string Unavailable();

    // Starts the server and waits until it answers; throws when it cannot.
    LocalNtpServer();
    ~LocalNtpServer();
    LocalNtpServer(const LocalNtpServer&) = delete;
    LocalNtpServer& operator=(const LocalNtpServer&) = delete;

    uint16_t port() const { return serverPort; }
    // Sets the served clock to the real time plus _seconds (takes effect at once).
    void Move(long long _seconds);
    // The libfaketime library, for moving a child process's own clock.
    static std::string FakeTimeLibrary();

private:
    bool Start(uint16_t _port);
    void Stop();

    TempDir dir;
    pid_t pid = -1;
    uint16_t serverPort = 0;
};

}  // namespace TestSupport
