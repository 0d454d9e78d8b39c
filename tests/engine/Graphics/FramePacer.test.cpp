#include "Graphics/FramePacer.hpp"

#include <gtest/gtest.h>

using vexil::FramePacer;

TEST(FramePacer, TargetFrameTimeFollowsTheRefreshRateAndFallsBackTo60HzWithoutOne) {
    struct Case { int hz; float seconds; };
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

TEST(FramePacer, SleepsTheWholeMillisecondsLeftOfTheTarget) {
    struct Case { float target; double elapsed; int ms; };
    const float target60 = 1.0f / 60.0f;
    for (const Case c : {Case{target60, 0.010, 6},      // 16.67 - 10 = 6.67, truncated
                         Case{target60, 0.0162, 0},     // 0.47 ms left: less than one, no sleep
                         Case{target60, 0.0200, 0},     // late frame
                         Case{target60, 0.0, 16},
                         Case{0.0f, 0.0, 0}}) {
        EXPECT_EQ(FramePacer::sleepMilliseconds(c.target, c.elapsed), c.ms) << c.target << " " << c.elapsed;
    }
}

TEST(FramePacer, FrameTimeIsTheTimeBetweenTwoFrameStarts) {
    FramePacer pacer;
    pacer.restart(10.0);
    pacer.beginFrame(10.5);
    EXPECT_DOUBLE_EQ(pacer.frameTime(), 0.5);
    pacer.beginFrame(10.75);
    EXPECT_DOUBLE_EQ(pacer.frameTime(), 0.25);
    EXPECT_DOUBLE_EQ(pacer.frameStart(), 10.75);
}
