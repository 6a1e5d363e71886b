#pragma once
// Network time as the game keeps it: the answer of one time query, the
// save files' date-times, and the countdown text of the timers.
#include <memory>
#include <string>

#include "core/Records.h"
#include "platform/net/Sntp.h"

namespace Tavrino {

// The answer of GameManager::GetNTP, filled in on a later frame.
struct NtpResult {
    bool done = false;  // the query has ended
    bool ok = false;    // the server answered: time is its now
    DateTime time;      // the server's now as a local date-time, or the stored time reference
};
using NtpResultPtr = std::shared_ptr<const NtpResult>;

// A moment as the local date-time the save files keep (kind Local).
DateTime ToLocalDateTime(Engine::UtcTime _utc);
// Seconds from _from to _to. Local and unspecified date-times are read in
// the device's time zone, so a change of summer time is no lost hour.
double SecondsBetween(const DateTime& _from, const DateTime& _to);
// A countdown as hours:minutes:seconds, two digits each ("04:59:59"), from
// the whole seconds left; below 0 reads as 0.
std::string CountdownText(double _seconds);

}  // namespace Tavrino
