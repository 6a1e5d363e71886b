#pragma once
// Paces the desktop host loop at the display's refresh rate: when presenting
// waited for the display it leaves the frame alone; when presenting returned
// at once (software renderer, Xvfb, drivers without vsync) it says how long
// to sleep so frames still come one refresh apart. Times are in seconds on
// any steady clock.
namespace Engine {

class FramePacer {
public:
    // The refresh rate in Hz (0 or less: unknown, 60 is used) and an upper
    // cap from the settings (0 or less: none).
    static double PeriodFor(int _refreshHz, int _capHz);

    explicit FramePacer(double _period) : period(_period) {}
    double Period() const { return period; }
    void SetPeriod(double _period) { period = _period; }

    // After a frame: the clock now and how long the present took. Returns
    // the seconds to sleep before the next frame.
    double SleepAfterFrame(double _now, double _presentSeconds);

    // The longest wait for input between two frames while nothing is due.
    static constexpr double kMaxIdleSeconds = 0.5;
    // After a frame that drew nothing, the `_stillFrames`-th such in a row:
    // how long the host may wait for input instead of running the next frame
    // one refresh later (`_paced`, what SleepAfterFrame said), when nothing
    // is due to change for `_dueIn` seconds. 0: run the next frame as paced.
    // Two still frames first: a change seen only by the next frame's updates
    // (a window opened after them) has a frame to show.
    static double IdleWait(int _stillFrames, double _dueIn, double _paced);

private:
    double period;
    double deadline = -1;  // when the last frame was due to end
    double presentAverage = 0;
};

}  // namespace Engine
