#include "platform/Sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Time.h"

namespace Engine {
namespace {

// Owners that have sequences, in creation order: only they are ticked, so
// a frame costs what runs, not how many behaviours there are. Owners join
// with their first sequence and leave when their last one is reaped.
struct BusyOwner {
    uint64_t serial;
    SequenceOwner* owner;
};
std::vector<BusyOwner>& Busy() {
    static std::vector<BusyOwner> busy;
    return busy;
}

uint64_t& LastSerial() {
    static uint64_t last = 0;
    return last;
}

// Counts owners gone: while it stands, every owner seen before is still alive.
uint64_t& OwnersGone() {
    static uint64_t gone = 0;
    return gone;
}

}  // namespace

// The frame count itself, so that resetting the clock (a new game, a new
// test) can never leave a wait counting from another run's frame.
long long CurrentSequenceFrame() { return Time::frameCount; }

SequenceOwner::SequenceOwner() : serial(++LastSerial()) {}

SequenceOwner::~SequenceOwner() {
    MarkIdle();
    ++OwnersGone();
    for (auto& e : entries) {
        e.state->stopRequested = true;
        e.state->finished = true;
        if (!e.state->running && e.handle) e.handle.destroy();
    }
    entries.clear();
}

SequenceHandle SequenceOwner::StartSequence(Sequence _sequence) {
    Sequence::Handle h = _sequence.Release();
    if (!h) return {};
    auto state = h.promise().state;
    if (state->error) {
        h.destroy();
        std::rethrow_exception(state->error);
    }
    if (state->finished) {
        h.destroy();
        return SequenceHandle(state);
    }
    entries.push_back({h, state});
    MarkBusy();
    return SequenceHandle(state);
}

void SequenceOwner::MarkBusy() {
    if (busy) return;
    busy = true;
    auto& list = Busy();
    // Usually the newest owner: it goes last.
    auto at = std::upper_bound(list.begin(), list.end(), serial,
                               [](uint64_t _s, const BusyOwner& _b) { return _s < _b.serial; });
    list.insert(at, {serial, this});
}

void SequenceOwner::MarkIdle() {
    if (!busy) return;
    busy = false;
    auto& list = Busy();
    auto at = std::lower_bound(list.begin(), list.end(), serial,
                               [](const BusyOwner& _b, uint64_t _s) { return _b.serial < _s; });
    if (at != list.end() && at->owner == this) list.erase(at);
}

void SequenceOwner::StopSequence(const SequenceHandle& _handle) {
    if (!_handle.state) return;
    for (auto& e : entries) {
        if (e.state == _handle.state) {
            e.state->stopRequested = true;
            e.state->finished = true;
        }
    }
    // A sequence may stop itself or a sibling mid-tick; the tick's own Reap then cleans up.
    if (!ticking) Reap();
}

void SequenceOwner::StopAllSequences() {
    for (auto& e : entries) {
        e.state->stopRequested = true;
        e.state->finished = true;
    }
    if (!ticking) Reap();
}

size_t SequenceOwner::RunningSequences() const {
    size_t n = 0;
    for (const auto& e : entries)
        if (!e.state->finished) ++n;
    return n;
}

std::function<bool()> detail::RealTimeOr(double _unscaledTime, std::function<bool()> _condition) {
    return [t = _unscaledTime, c = std::move(_condition)] { return Time::unscaledTime >= t || (c && c()); };
}

std::function<bool()> detail::GameTimeMovesOr(std::function<bool()> _condition) {
    return [c = std::move(_condition)] { return Time::deltaTime > 0 || (c && c()); };
}

void SequenceOwner::Resume(Entry& _e) {
    auto& st = *_e.state;
    st.wait = detail::WaitKind::None;
    st.condition = nullptr;
    st.pollCondition = true;
    st.dueAt = std::numeric_limits<double>::infinity();
    st.orGameFrame = false;
    st.running = true;
    _e.handle.resume();
    st.running = false;
    if (st.error) {
        st.finished = true;
        std::rethrow_exception(st.error);
    }
}

void SequenceOwner::TickSequences(float _gameDt, float _realDt) {
    ticking = true;
    // Sequences started during this tick wait for the next frame: only walk
    // the ones that were there when the tick began.
    const size_t count = entries.size();
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        Entry e = entries[i];
        auto& st = *e.state;
        if (st.finished || st.stopRequested) continue;
        if (st.sinceFrame == Time::frameCount) continue;  // began waiting in this very frame
        bool ready = false;
        switch (st.wait) {
            case detail::WaitKind::None:
            case detail::WaitKind::Frame:
                ready = true;
                break;
            case detail::WaitKind::GameFrame:
                ready = _gameDt > 0;
                break;
            case detail::WaitKind::GameSeconds:
                st.remaining -= _gameDt;
                ready = st.remaining <= 0;
                break;
            case detail::WaitKind::RealSeconds:
                st.remaining -= _realDt;
                ready = st.remaining <= 0;
                break;
            case detail::WaitKind::Until:
                ready = !st.condition || st.condition();
                break;
            case detail::WaitKind::Done:
                break;
        }
        if (ready && !st.stopRequested) {
            try {
                Resume(e);
            } catch (...) {
                ticking = false;
                Reap();
                throw;
            }
        }
    }
    ticking = false;
    Reap();
}

void SequenceOwner::Reap() {
    auto it = std::remove_if(entries.begin(), entries.end(), [](Entry& e) {
        if (!e.state->finished || e.state->running) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
    entries.erase(it, entries.end());
    if (entries.empty()) MarkIdle();
}

void SequenceOwner::TickAll(float _gameDt, float _realDt) {
    // Copy: owners may be created, destroyed, start or end sequences while
    // sequences run. One without sequences when the tick began has nothing
    // to resume in it (a sequence started now waits for the next frame).
    // The copy goes into the buffer of the last tick (a tick inside this one makes its own).
    static std::vector<BusyOwner> spare;
    std::vector<BusyOwner> snapshot;
    snapshot.swap(spare);
    snapshot.assign(Busy().begin(), Busy().end());
    const uint64_t gone = OwnersGone();
    for (const BusyOwner& b : snapshot) {
        // Look whether it still lives only once some owner went during the tick.
        if (OwnersGone() != gone) {
            const auto& live = Busy();
            const auto at = std::lower_bound(live.begin(), live.end(), b.serial,
                                             [](const BusyOwner& _l, uint64_t _s) { return _l.serial < _s; });
            if (at == live.end() || at->serial != b.serial) continue;
        }
        b.owner->TickSequences(_gameDt, _realDt);
    }
    snapshot.clear();
    spare.swap(snapshot);
}

}  // namespace Engine

namespace Engine {

double SequenceOwner::SecondsUntilAnyResumes(double _pollSeconds) {
    const double never = std::numeric_limits<double>::infinity();
    const double scale = Time::timeScale;
    double soonest = never;
    for (const BusyOwner& b : Busy())
        for (const Entry& e : b.owner->entries) {
            const auto& st = *e.state;
            if (st.finished || st.stopRequested) continue;
            double in = 0;
            switch (st.wait) {
                case detail::WaitKind::GameFrame:
                    in = scale > 0 ? _pollSeconds : never;
                    break;
                case detail::WaitKind::GameSeconds:
                    in = scale > 0 ? std::max(0.0, st.remaining) / scale : never;
                    break;
                case detail::WaitKind::RealSeconds:
                    in = std::max(0.0, st.remaining);
                    break;
                case detail::WaitKind::Done:
                    in = never;
                    break;
                case detail::WaitKind::Until:
                    in = st.pollCondition || (st.orGameFrame && scale > 0)
                             ? _pollSeconds
                             : std::max(0.0, st.dueAt - Time::unscaledTime);
                    break;
                default:  // the next frame
                    in = _pollSeconds;
                    break;
            }
            soonest = std::min(soonest, in);
        }
    return soonest;
}

}  // namespace Engine
