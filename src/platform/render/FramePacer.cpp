#include "platform/render/FramePacer.h"

#include <algorithm>

namespace Engine {

double FramePacer::PeriodFor(int _refreshHz, int _capHz) {
    int hz = _refreshHz > 0 ? _refreshHz : 60;
    if (_capHz > 0) hz = std::min(hz, _capHz);
    return 1.0 / double(hz);
}

double FramePacer::SleepAfterFrame(double _now, double _presentSeconds) {
    if (period <= 0) return 0;
    // Presents that block for a good part of a frame, frame after frame, are
    // paced by the display: sleeping on top would miss the next refresh. One
    // slow present (a busy X server) is not taken for that.
    presentAverage = deadline < 0 ? _presentSeconds : presentAverage * 0.9 + _presentSeconds * 0.1;
    if (presentAverage >= period * 0.25 || deadline < 0) {
        deadline = _now;
        return 0;
    }
    deadline += period;
    // After a stall (window dragged, a long load) start again from now
    // rather than rushing frames to catch up.
    if (deadline < _now - period) deadline = _now;
    return std::max(0.0, deadline - _now);
}

double FramePacer::IdleWait(int _stillFrames, double _dueIn, double _paced) {
    if (_stillFrames < 2 || !(_dueIn > _paced)) return 0;
    return std::min(_dueIn, kMaxIdleSeconds);
}

}  // namespace Engine
