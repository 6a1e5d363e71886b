#pragma once
// Sums of counts and balances that stop at the ends of int instead of
// wrapping: a hand-edited file may hold a value next to the limit.
#include <climits>

namespace Tavrino {

inline int SaturatingAdd(int _a, int _b) {
    int sum = 0;
    if (__builtin_add_overflow(_a, _b, &sum)) return _b > 0 ? INT_MAX : INT_MIN;
    return sum;
}

}  // namespace Tavrino
