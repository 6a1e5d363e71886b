#pragma once
// The one place that knows where the coroutine header lives: older libc++
// (the web build) only has the experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif
