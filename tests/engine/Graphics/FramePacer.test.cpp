/*
 * Tests the frame pacer, which turns a refresh rate or a requested frame rate into a target frame
 * time and decides how long each frame must wait. `restart` sets the start of the schedule and
 * `beginFrame` marks when a frame opens. `endFrame` is given the target and the time the frame
 * ended, and returns the time to wait until: the next slot on the schedule, or the end time itself
 * when the frame was late or never opened. Every time is passed in as a double, so the tests need
 * no real clock.
 */
#include "Graphics/FramePacer.hpp"

#include <gtest/gtest.h>

#include <limits>

using vexil::FramePacer;

TEST(FramePacer, TargetFrameTimeFollowsTheRefreshRateAndFallsBackTo60HzWithoutOne) {
    struct Case { int hz; float seconds; };
    // A rate of zero or below falls back to 1/60 s.
    for (const Case c : {Case{60, 1.0f / 60.0f}, Case{144, 1.0f / 144.0f}, Case{30, 1.0f / 30.0f},
                         Case{0, 1.0f / 60.0f},      // Xvfb and some drivers report no rate
                         Case{-1, 1.0f / 60.0f}}) {  // no monitor at all
        EXPECT_FLOAT_EQ(FramePacer::frameTimeForRefreshRate(c.hz), c.seconds) << c.hz << " Hz";
    }
}

TEST(FramePacer, RequestedFpsOfZeroOrLessDoesNotDivideByZero) {
    EXPECT_FLOAT_EQ(FramePacer::frameTimeForFps(60.0f), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(FramePacer::frameTimeForFps(0.0f), 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(FramePacer::frameTimeForFps(-5.0f), 1.0f / 60.0f);
}

// Frames on a 60 Hz schedule from t = 0: each row is one frame, opened at `begin` and ended at
// `end`; `until` is the time endFrame says to wait for.
TEST(FramePacer, FramesEndOnAScheduleOneTargetApartSoTheRateStaysAtTheCap) {
    // The target is kept as a float, and t is that float widened to a double, so the expected slot
    // times carry the same rounding the pacer sees.
    const float target = 1.0f / 60.0f;
    const double t = static_cast<double>(target);
    struct Frame { double begin; double end; double until; const char* why; };
    const Frame frames[] = {
        {0.0, 0.004, t, "a quick frame waits for its slot, to the exact time (no whole milliseconds)"},
        {t + 0.003, 2 * t - 0.0005, 2 * t, "less than a millisecond left is still waited for"},
        {2 * t + 0.002, 2 * t + 0.010, 3 * t, "the previous sleep woke 2 ms late: this one still ends on the schedule"},
        {3 * t, 4 * t + 0.005, 4 * t + 0.005, "late by less than a frame: no wait"},
        {4 * t + 0.005, 4 * t + 0.009, 5 * t, "the schedule goes on where it was"},
        {5 * t, 7 * t + 0.001, 7 * t + 0.001, "more than a whole frame late: no wait"},
        {7 * t + 0.001, 7 * t + 0.002, 8 * t + 0.001, "and the schedule starts again from there, no hurried frames"},
    };
    FramePacer pacer;
    // Restarting at 0 puts the first slot at t.
    pacer.restart(0.0);
    // Row 3 began 2 ms late but ends before 3t, so it still waits for 3t. Row 4 ends past 4t, yet
    // row 5 aims at 5t. Row 6 ends more than a whole frame past 6t, so the schedule restarts from
    // its end time, and row 7 aims at 8t + 0.001.
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.why);
        pacer.beginFrame(f.begin);
        EXPECT_NEAR(pacer.endFrame(target, f.end), f.until, 1e-9);
    }
}

TEST(FramePacer, APictureShownOutsideAFrameOrABrokenTargetWaitsForNothing) {
    FramePacer pacer;
    pacer.restart(0.0);
    // An end with no begin returns its own time and leaves the schedule as it was, so the next
    // real frame still aims at the first slot, 1/60 s.
    EXPECT_DOUBLE_EQ(pacer.endFrame(1.0f / 60.0f, 0.001), 0.001) << "a loading frame: no beginFrame";
    pacer.beginFrame(0.002);
    EXPECT_NEAR(pacer.endFrame(1.0f / 60.0f, 0.003), 1.0 / 60.0, 1e-7) << "the loading frame left the schedule alone";
    EXPECT_DOUBLE_EQ(pacer.endFrame(1.0f / 60.0f, 0.02), 0.02) << "a second end without a begin";
    // A zero, negative or NaN target makes endFrame return the end time, with no wait.
    for (const float broken : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        pacer.beginFrame(1.0);
        EXPECT_DOUBLE_EQ(pacer.endFrame(broken, 1.001), 1.001) << broken;
    }
}

// The first frame time is measured from restart: 10.5 − 10 = 0.5, then 10.75 − 10.5 = 0.25.
TEST(FramePacer, FrameTimeIsTheTimeBetweenTwoFrameStarts) {
    FramePacer pacer;
    pacer.restart(10.0);
    pacer.beginFrame(10.5);
    EXPECT_DOUBLE_EQ(pacer.frameTime(), 0.5);
    pacer.beginFrame(10.75);
    EXPECT_DOUBLE_EQ(pacer.frameTime(), 0.25);
    EXPECT_DOUBLE_EQ(pacer.frameStart(), 10.75);
}
