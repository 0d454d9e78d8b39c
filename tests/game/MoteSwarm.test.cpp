/*
 * Checks MoteSwarm's scatter and update. Scattered motes must lie on screen, with speeds, sizes
 * and alpha inside fixed ranges and in the colour given. Motes that leave an edge must reappear on
 * the opposite side. A zero-sized screen must keep every mote at the origin without spoiling later
 * updates.
 */
#include "scenes/MoteSwarm.hpp"

#include <cmath>

#include <gtest/gtest.h>

TEST(MoteSwarm, ScatterSpreadsMotesOverTheScreenWithinTheirRanges) {
    MoteSwarm swarm;
    swarm.scatter(1280, 720, {255, 140, 40, 255});
    for (const Mote& mote : swarm.motes()) {
        EXPECT_GE(mote.x, 0.0f);
        EXPECT_LT(mote.x, 1280.0f);
        EXPECT_GE(mote.y, 0.0f);
        EXPECT_LT(mote.y, 720.0f);
        EXPECT_GE(mote.vx, -2.0f);
        // The small slack allows for float rounding at the top of the horizontal speed range.
        EXPECT_LE(mote.vx, 1.9f + 1e-5f);
        EXPECT_GE(mote.vy, -36.0f);
        EXPECT_LE(mote.vy, -12.0f);
        EXPECT_GE(mote.size, 4.0f);
        EXPECT_LE(mote.size, 9.0f);
        EXPECT_GE(mote.a, 140);
        EXPECT_LE(mote.a, 239);
        EXPECT_EQ((vexil::color{mote.r, mote.g, mote.b, 255}), (vexil::color{255, 140, 40, 255}));
    }
}

TEST(MoteSwarm, MotesLeavingAnEdgeComeBackOnTheOtherSide) {
    MoteSwarm swarm;
    swarm.scatter(1280, 720, vexil::White);
    Mote& risen = swarm.motes()[0];
    // Over 0.1 s this mote rises from -9.5 to -10.7, past the top by more than its size of 9, so
    // it reappears at 720 + 9; the mote below moves from 0.1 to -0.1 and wraps to 1280, and the
    // one after moves from 1279.9 to 1280.09 and wraps to 0.
    risen = Mote{.x = 100, .y = -9.5f, .vx = 0, .vy = -12, .size = 9, .phase = 0, .phaseSpeed = 0};
    Mote& leftward = swarm.motes()[1];
    leftward = Mote{.x = 0.1f, .y = 300, .vx = -2, .vy = 0, .size = 4, .phase = 0, .phaseSpeed = 0};
    Mote& rightward = swarm.motes()[2];
    rightward = Mote{.x = 1279.9f, .y = 300, .vx = 1.9f, .vy = 0, .size = 4, .phase = 0, .phaseSpeed = 0};

    swarm.update(0.1f, 1280, 720);

    EXPECT_FLOAT_EQ(risen.y, 729.0f) << "just under the bottom edge by its size";
    EXPECT_GE(risen.x, 0.0f);
    EXPECT_LT(risen.x, 1280.0f);
    EXPECT_FLOAT_EQ(leftward.x, 1280.0f);
    EXPECT_FLOAT_EQ(rightward.x, 0.0f);
}

TEST(MoteSwarm, ZeroSizedScreenOfAMinimisedWindowIsHarmless) {
    MoteSwarm swarm;
    swarm.scatter(0, 0, vexil::White);
    for (int frame = 0; frame < 200; ++frame)
        swarm.update(1.0f / 60.0f, 0, 0);
    for (const Mote& mote : swarm.motes()) {
        // With a zero-sized screen, every mote stays at 0,0 however many updates pass.
        EXPECT_EQ(mote.x, 0.0f);
        EXPECT_EQ(mote.y, 0.0f);
    }
    swarm.update(1.0f / 60.0f, 1280, 720); // restored: the swarm moves on from where it was
    for (const Mote& mote : swarm.motes())
        EXPECT_TRUE(std::isfinite(mote.x) && std::isfinite(mote.y));
}
