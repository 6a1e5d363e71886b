// The desktop loop's pacing: frames one refresh apart when presenting does not
// wait, no extra sleep when it does, and no rush to catch up after a stall.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/render/FramePacer.h"

using Engine::FramePacer;

TEST(FramePacer, PeriodComesFromTheDisplayCappedBySettings) {
    struct Case {
        int refresh, cap;
        double hz;
    };
    for (const Case& c :
         std::vector<Case>{{60, 0, 60}, {0, 0, 60}, {144, 0, 144}, {144, 60, 60}, {60, 120, 60}, {-1, 30, 30}}) {
        SCOPED_TRACE(testing::Message() << c.refresh << " Hz capped at " << c.cap);
        EXPECT_DOUBLE_EQ(FramePacer::PeriodFor(c.refresh, c.cap), 1.0 / c.hz);
    }
}

// Drives the pacer like the host loop: each frame takes `work` seconds, of
// which `present` are spent presenting, then sleeps what the pacer says.
TEST(FramePacer, FramesComeOneRefreshApart) {
    const double period = 1.0 / 60;
    struct Case {
        const char* name;
        double work, present;
        double framesPerSecond;
        int slowPresentEvery = 0;  // every n-th present takes 6 ms (a busy X server)
    };
    const std::vector<Case> cases = {
        {"fast software frames are held back", 0.002, 0.0005, 60},
        {"frames slower than a refresh are not slowed more", 0.025, 0.001, 40},
        {"a present that waits for the display is not doubled", period, 0.015, 60},
        {"an occasional slow present does not speed frames up", 0.002, 0.0005, 60, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(period);
        double now = 0;
        const int frames = 600;
        for (int i = 0; i < frames; ++i) {
            const bool slow = c.slowPresentEvery && i % c.slowPresentEvery == 0;
            now += c.work + (slow ? 0.006 : 0);
            const double sleep = pacer.SleepAfterFrame(now, slow ? 0.006 : c.present);
            EXPECT_GE(sleep, 0);
            EXPECT_LE(sleep, period);
            now += sleep;
        }
        EXPECT_NEAR(frames / now, c.framesPerSecond, 0.5);
    }
}

TEST(FramePacer, AStallDoesNotRushFramesAfterIt) {
    const double period = 1.0 / 60;
    FramePacer pacer(period);
    double now = 0;
    for (int i = 0; i < 10; ++i) now += 0.001 + pacer.SleepAfterFrame(now + 0.001, 0);
    now += 0.5;  // the window was dragged
    // The next frames still sleep most of a refresh rather than running flat out.
    now += 0.001;
    pacer.SleepAfterFrame(now, 0);
    for (int i = 0; i < 5; ++i) {
        now += 0.001;
        EXPECT_NEAR(pacer.SleepAfterFrame(now, 0), period - 0.001, 1e-9);
        now += period - 0.001;
    }
}

// A still screen waits for input while nothing is due, up to the next due
// moment, never longer than the longest idle wait.
TEST(FramePacer, StillFramesWaitForInputUntilTheNextDueMoment) {
    const double paced = 0.010, never = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        int stillFrames;
        double dueIn, wait;
    };
    for (const Case& c : std::vector<Case>{
             {"a frame that drew", 0, never, 0},
             {"only one still frame", 1, never, 0},
             {"due before the next paced frame", 2, 0.005, 0},
             {"due next frame", 5, 0, 0},
             {"due later", 2, 0.1, 0.1},
             {"nothing due", 9, never, FramePacer::kMaxIdleSeconds},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(FramePacer::IdleWait(c.stillFrames, c.dueIn, paced), c.wait);
    }
}
