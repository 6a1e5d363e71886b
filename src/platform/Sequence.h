#pragma once
// Timed sequences as coroutines. A sequence runs its first step inside the
// call that starts it, then waits for the next frame, for seconds of game or
// real time, or for a condition checked once per frame. Each belongs to a
// SequenceOwner; ending the owner ends its sequences.
//
//   Engine::Sequence Fade() {
//       while (alpha > 0) { alpha -= Time::deltaTime; co_await Engine::NextFrame{}; }
//   }
//   StartSequence(Fade());
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "platform/Coroutine.h"

namespace Engine {

class Sequence;

namespace detail {

enum class WaitKind { None, Frame, GameFrame, GameSeconds, RealSeconds, Until, Done };

struct SequenceState {
    WaitKind wait = WaitKind::None;
    double remaining = 0;
    std::function<bool()> condition;
    // A condition looked at on a still screen every poll (it may hang on
    // another thread), or else one that comes true by itself only at dueAt
    // (Time::unscaledTime; infinity: never, only by what frames change).
    bool pollCondition = true;
    double dueAt = std::numeric_limits<double>::infinity();
    // Also over in the next frame in which game time moves.
    bool orGameFrame = false;
    long long sinceFrame = -1;  // the frame in which the wait began
    bool finished = false;
    bool running = false;
    bool stopRequested = false;
    std::exception_ptr error;
};

struct SequencePromise {
    std::shared_ptr<SequenceState> state = std::make_shared<SequenceState>();

    Sequence get_return_object();
    coro::suspend_never initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept {
        state->finished = true;
        return {};
    }
    void return_void() {}
    void unhandled_exception() { state->error = std::current_exception(); }
};

}  // namespace detail

// A handle that says whether a sequence has ended; cheap to copy.
class SequenceHandle {
public:
    SequenceHandle() = default;
    explicit SequenceHandle(std::shared_ptr<detail::SequenceState> _s) : state(std::move(_s)) {}
    bool Done() const { return !state || state->finished; }
    bool Valid() const { return state != nullptr; }

private:
    friend class SequenceOwner;
    std::shared_ptr<detail::SequenceState> state;
};

class Sequence {
public:
    using promise_type = detail::SequencePromise;
    using Handle = coro::coroutine_handle<promise_type>;

    explicit Sequence(Handle _h) : handle(_h) {}
    Sequence(Sequence&& _o) noexcept : handle(_o.handle) { _o.handle = nullptr; }
    Sequence& operator=(Sequence&& _o) noexcept {
        if (this != &_o) {
            Reset();
            handle = _o.handle;
            _o.handle = nullptr;
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    // Takes the coroutine away from this object (for the owner).
    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = nullptr;
    }
    Handle handle;
};

inline Sequence detail::SequencePromise::get_return_object() { return Sequence(Sequence::Handle::from_promise(*this)); }

// The frame the awaiters and the owners count by: Time::frameCount.
long long CurrentSequenceFrame();

namespace detail {
template <typename Fill>
struct WaitAwaiter {
    Fill fill;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle _h) {
        auto& st = *_h.promise().state;
        st.sinceFrame = CurrentSequenceFrame();
        fill(st);
    }
    void await_resume() const noexcept {}
};
template <typename Fill>
WaitAwaiter<Fill> MakeWait(Fill _f) {
    return WaitAwaiter<Fill>{std::move(_f)};
}
}  // namespace detail

// Wait until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle _h) {
        auto& st = *_h.promise().state;
        st.sinceFrame = CurrentSequenceFrame();
        st.wait = detail::WaitKind::Frame;
    }
    void await_resume() const noexcept {}
};

// Wait until the next frame in which game time moves: a step per frame
// that holds while paused.
struct NextGameFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle _h) {
        auto& st = *_h.promise().state;
        st.sinceFrame = CurrentSequenceFrame();
        st.wait = detail::WaitKind::GameFrame;
    }
    void await_resume() const noexcept {}
};

// Wait a number of seconds of game time (stands still while paused).
inline auto WaitForSeconds(double _seconds) {
    return detail::MakeWait([_seconds](detail::SequenceState& st) {
        st.wait = detail::WaitKind::GameSeconds;
        st.remaining = _seconds;
    });
}

// Wait a number of seconds of real time (runs on while paused).
inline auto WaitForRealSeconds(double _seconds) {
    return detail::MakeWait([_seconds](detail::SequenceState& st) {
        st.wait = detail::WaitKind::RealSeconds;
        st.remaining = _seconds;
    });
}

// Wait until the condition holds; it is checked once per frame from the next one.
inline auto WaitUntil(std::function<bool()> _condition) {
    return detail::MakeWait([c = std::move(_condition)](detail::SequenceState& st) mutable {
        st.wait = detail::WaitKind::Until;
        st.condition = std::move(c);
    });
}

namespace detail {
// The conditions of the waits below, with what they read of the clock.
std::function<bool()> RealTimeOr(double _unscaledTime, std::function<bool()> _condition);
std::function<bool()> GameTimeMovesOr(std::function<bool()> _condition);
}  // namespace detail

// Wait until the real time (Time::unscaledTime) reaches _unscaledTime or,
// sooner, the condition holds; checked once per frame from the next one.
// The condition may only look at what the game's own frames change (not at
// another thread's answer): a still screen then sleeps until the time.
inline auto WaitUntilOrRealTime(double _unscaledTime, std::function<bool()> _condition) {
    return detail::MakeWait([t = _unscaledTime, c = detail::RealTimeOr(_unscaledTime, std::move(_condition))](
                                detail::SequenceState& st) mutable {
        st.wait = detail::WaitKind::Until;
        st.pollCondition = false;
        st.dueAt = t;
        st.condition = std::move(c);
    });
}

// Wait until a condition on the game's own state holds (what frames change,
// not another thread's answer); checked once per frame from the next one. A
// still screen sleeps through it until input or something else is due.
inline auto WaitUntilGameState(std::function<bool()> _condition) {
    return WaitUntilOrRealTime(std::numeric_limits<double>::infinity(), std::move(_condition));
}

// Wait until the next frame in which game time moves or, sooner, a frame
// in which the condition on the game's own state holds: for a loop that
// counts game time frame by frame and has nothing to do in a paused frame
// unless the condition holds. Paused, a still screen sleeps through it.
inline auto NextGameFrameOr(std::function<bool()> _condition) {
    return detail::MakeWait([c = detail::GameTimeMovesOr(std::move(_condition))](detail::SequenceState& st) mutable {
        st.wait = detail::WaitKind::Until;
        st.pollCondition = false;
        st.orGameFrame = true;
        st.condition = std::move(c);
    });
}

// Wait until another sequence has ended.
inline auto WaitFor(SequenceHandle _other) {
    return WaitUntil([_other] { return _other.Done(); });
}

// Owns running sequences; behaviours and the game controller derive from it.
class SequenceOwner {
public:
    SequenceOwner();
    virtual ~SequenceOwner();
    SequenceOwner(const SequenceOwner&) = delete;
    SequenceOwner& operator=(const SequenceOwner&) = delete;

    // Adopts a sequence whose first step has already run.
    SequenceHandle StartSequence(Sequence _sequence);
    void StopSequence(const SequenceHandle& _handle);
    void StopAllSequences();
    size_t RunningSequences() const;

    // Resumes every sequence whose wait is over. Called once per frame.
    void TickSequences(float _gameDt, float _realDt);

    // Ticks every live owner, in the order they were created.
    static void TickAll(float _gameDt, float _realDt);

    // Real seconds until the first sequence of any owner may resume; one
    // that waits for a frame or a condition counts as due in _pollSeconds.
    // Infinity when none waits for anything but game time standing still.
    static double SecondsUntilAnyResumes(double _pollSeconds);

private:
    struct Entry {
        Sequence::Handle handle;
        std::shared_ptr<detail::SequenceState> state;
    };
    void Resume(Entry& _e);
    void Reap();
    // Joins or leaves the owners that have sequences (the ones ticked).
    void MarkBusy();
    void MarkIdle();

    std::vector<Entry> entries;
    bool ticking = false;
    bool busy = false;
    uint64_t serial = 0;  // creation order
};

}  // namespace Engine
