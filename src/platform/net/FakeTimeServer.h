#pragma once
// A time server for tests: answers with a set time, or not at all.
#include "platform/net/Sntp.h"

namespace Engine {

class FakeTimeServer : public TimeServer {
public:
    // Nothing = the query fails (no network, time-out).
    std::optional<UtcTime> now;
    int queries = 0;

    std::optional<UtcTime> QueryTime() override;
    // Moves the answer on (no effect while failing).
    void Advance(std::chrono::milliseconds _by);
};

}  // namespace Engine
