#include "services/NetworkTime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Tavrino {

namespace {

constexpr int64_t kTicksPerSecond = 10000000;              // .NET ticks are 100 ns
constexpr int64_t kUnixEpochTicks = 621355968000000000LL;  // 0001-01-01 to 1970-01-01
constexpr int32_t kKindUtc = 1;
constexpr int32_t kKindLocal = 2;

// The device zone's offset from UTC at a moment, in seconds; 0 where the C
// library cannot tell (far past or future).
long OffsetAt(double _unixSeconds) {
    if (!(std::fabs(_unixSeconds) < 1e15)) return 0;
    const std::time_t t = std::time_t(_unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

double UnixSeconds(const DateTime& _dt) {
    const double seconds = double(_dt.Ticks - kUnixEpochTicks) / double(kTicksPerSecond);
    if (_dt.Kind == kKindUtc) return seconds;
    // A wall-clock reading: find the moment whose local time it is.
    const double guess = seconds - double(OffsetAt(seconds));
    return seconds - double(OffsetAt(guess));
}

}  // namespace

DateTime ToLocalDateTime(Engine::UtcTime _utc) {
    const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(_utc.time_since_epoch()).count();
    const double seconds = double(micros) / 1e6;
    return DateTime{kUnixEpochTicks + micros * 10 + int64_t(OffsetAt(seconds)) * kTicksPerSecond, kKindLocal};
}

double SecondsBetween(const DateTime& _from, const DateTime& _to) { return UnixSeconds(_to) - UnixSeconds(_from); }

std::string CountdownText(double _seconds) {
    // Whole seconds, truncated toward 0; a save's nonsense reads as 0 or the longest shown.
    const double whole = std::isnan(_seconds) ? 0.0 : std::trunc(std::fmin(std::fmax(_seconds, 0.0), 359999.0));
    const long s = long(whole);
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return text;
}

}  // namespace Tavrino
