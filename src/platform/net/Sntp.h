#pragma once
// Network time: one SNTP query (RFC 4330) with a hard time-out, asked
// without blocking: a query is started and then polled once per frame.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Engine {

using UtcTime = std::chrono::system_clock::time_point;

// One query in flight.
class TimeQuery {
public:
    virtual ~TimeQuery() = default;
    // Looks for the answer, waiting at most _waitMs (0: not at all); true
    // once the query has ended, answered or not.
    virtual bool Poll(int _waitMs = 0) = 0;
    // The server's time once ended; nothing when no valid answer came in time.
    virtual std::optional<UtcTime> Result() const = 0;
};

// Where the game gets the real time from; the device clock is never trusted.
class TimeServer {
public:
    virtual ~TimeServer() = default;
    // Starts one query; never blocks.
    virtual std::unique_ptr<TimeQuery> Ask() = 0;
    // Asks and waits for the end of the query (tools and tests).
    std::optional<UtcTime> QueryTime();
};

class SntpTimeServer : public TimeServer {
public:
    // Longest wait for an answer, name lookup included.
    static constexpr int MAX_TIMEOUT_MS = 1000;

    struct Options {
        std::string host = "pool.ntp.org";
        uint16_t port = 123;
        int timeoutMs = MAX_TIMEOUT_MS;  // clamped to 1..MAX_TIMEOUT_MS
    };

    explicit SntpTimeServer(Options _options);
    std::unique_ptr<TimeQuery> Ask() override;

    // Converts a 64-bit NTP timestamp (seconds since 1900 and a binary
    // fraction) to UTC; seconds with the top bit clear belong to the era that
    // starts in 2036.
    static UtcTime FromNtp(uint32_t _seconds, uint32_t _fraction);

private:
    Options options;
};

}  // namespace Engine
