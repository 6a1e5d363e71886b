#pragma once
// Network time: one SNTP query (RFC 4330) with a hard time-out.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace Engine {

using UtcTime = std::chrono::system_clock::time_point;

// Where the game gets the real time from; the device clock is never trusted.
class TimeServer {
public:
    virtual ~TimeServer() = default;
    // The server's time, or nothing when no valid answer came in time.
    virtual std::optional<UtcTime> QueryTime() = 0;
};

class SntpTimeServer : public TimeServer {
public:
    struct Options {
        std::string host = "pool.ntp.org";
        uint16_t port = 123;
        int timeoutMs = 1500;  // the whole query, name lookup included
    };

    explicit SntpTimeServer(Options _options);
    std::optional<UtcTime> QueryTime() override;

    // Converts a 64-bit NTP timestamp (seconds since 1900 and a binary
    // fraction) to UTC; seconds with the top bit clear belong to the era that
    // starts in 2036.
    static UtcTime FromNtp(uint32_t _seconds, uint32_t _fraction);

private:
    Options options;
};

}  // namespace Engine
