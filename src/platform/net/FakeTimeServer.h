#pragma once
// A time server for tests: answers with a set time, or not at all, at once
// or after a number of polls.
#include "platform/net/Sntp.h"

namespace Engine {

class FakeTimeServer : public TimeServer {
public:
    // Nothing = the query fails (no network, time-out).
    std::optional<UtcTime> now;
    // Polls a query takes before it ends (0: ended when asked).
    int pollsToAnswer = 0;
    int queries = 0;

    std::unique_ptr<TimeQuery> Ask() override;
    // Moves the answer on (no effect while failing).
    void Advance(std::chrono::milliseconds _by);
};

}  // namespace Engine
