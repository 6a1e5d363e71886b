#pragma once
// Network time for the advertising cool-downs, answered at once: the last
// answer of the time server moved on by the real time since it came. The
// frame that asks never waits for the network; the answer is asked for again
// every half minute and after every ad shown.
#include "core/Records.h"

namespace Tavrino {

struct AdClock {
    static constexpr double REFRESH_SECONDS = 30.0;

    bool known = false;  // a server has answered
    DateTime base;       // its answer
    double baseAt = 0;   // real time of the game when it came
};

// Date-times in the preference keys: "2026-12-23 15:45:07", local, to the second.
std::string DateTimeText(const DateTime& _time);
// Reads DateTimeText back; false for anything else.
bool ParseDateTimeText(const std::string& _text, DateTime& _time);

}  // namespace Tavrino
