/*
 * Pins the vertex arrays the primitives2D helpers produce: the point counts and first points of
 * circles and rings, how a ring's angular span becomes a segment count, the exact triangles of a
 * rectangle and a textured quad, and the matrix that maps pixel coordinates to clip space.
 */
#include "Graphics/Primitives2D.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace p2d = vexil::primitives2D;

// The fan holds x, y pairs: the centre, then 37 rim points from angle 0, so floats 74 and 75 are
// the last rim point, which repeats the first.
TEST(Primitives2D, CirclesSend38FanAnd36OutlineVertices) {
    const auto fan = p2d::filledCircle(100, 50, 10);
    ASSERT_EQ(fan.size(), 38u * 2);
    EXPECT_FLOAT_EQ(fan[0], 100.0f);
    EXPECT_FLOAT_EQ(fan[1], 50.0f);
    EXPECT_FLOAT_EQ(fan[2], 110.0f); // first rim point at angle 0
    EXPECT_NEAR(fan[74], fan[2], 1e-3f); // the last rim point closes the fan
    EXPECT_NEAR(fan[75], fan[3], 1e-3f);
    EXPECT_EQ(p2d::circleOutline(0, 0, 5).size(), 36u * 3);
}

TEST(Primitives2D, RingSegmentsAre36PerTurnTruncatedAndAtLeastOne) {
    struct Case { float span; int segments; };
    const float inf = std::numeric_limits<float>::infinity();
    // A span of 1 radian is 36/(2π) ≈ 5.73 segments, truncated to 5; 0.1 gives 0.57, raised to 1;
    // a negative span counts by its size.
    for (const Case c : {Case{0.0f, 1}, Case{1.0f, 5}, Case{6.28318f, 36}, Case{-3.14159f, 18}, Case{0.1f, 1},
                         Case{2 * 6.28318f, 72},
                         Case{inf, p2d::maxRingSegments},             // a broken angle must not overflow or exhaust memory
                         Case{std::nanf(""), p2d::maxRingSegments}}) {
        EXPECT_EQ(p2d::ringSegmentCount(c.span), c.segments) << c.span;
    }
    EXPECT_EQ(p2d::ringStrip(0, 0, 5, 10, 0.0f, 1.0f).size(), 12u * 2); // 2·5 + 2 vertices
}

TEST(Primitives2D, ANegativeRingSpanRunsBackwardsFromTheStart) {
    const auto strip = p2d::ringStrip(0, 0, 1, 2, 0.0f, -3.14159f);
    // A span of -π gives 18 segments, so 2·18 + 2 vertices alternating inner and outer, with two
    // floats each.
    ASSERT_EQ(strip.size(), (2u * 18 + 2) * 2);
    EXPECT_FLOAT_EQ(strip[0], 1.0f); // inner point at angle 0
    EXPECT_FLOAT_EQ(strip[2], 2.0f); // outer point at angle 0
    EXPECT_LT(strip[7], 0.0f);       // the second outer point has moved to negative y: counter-clockwise on screen
}

TEST(Primitives2D, RectangleAndTexturedQuadCoverTheirBoxWithTwoTriangles) {
    // The arguments are x, y, width and height; each vertex is x, y, 0, and both triangles share
    // the diagonal from (10, 20) to (40, 60).
    const std::vector<float> rect{10, 20, 0, 40, 20, 0, 40, 60, 0, 10, 20, 0, 40, 60, 0, 10, 60, 0};
    EXPECT_EQ(p2d::rectangle(10, 20, 30, 40), rect);
    // Each textured vertex is x, y, u, v, with texture coordinate (0, 0) at pixel (0, 0).
    const std::vector<float> quad{0, 0, 0, 0, 8, 0, 1, 0, 8, 4, 1, 1, 0, 0, 0, 0, 8, 4, 1, 1, 0, 4, 0, 1};
    EXPECT_EQ(p2d::texturedQuad(8, 4), quad);
}

// The translation column sends pixel (0, 0) to clip (-1, 1), and the negative y scale makes pixel
// rows grow downward.
TEST(Primitives2D, PixelProjectionMapsTheTopLeftCornerToTheTopLeftOfClipSpace) {
    const glm::mat4 m = p2d::pixelProjection(1920, 1080);
    EXPECT_FLOAT_EQ(m[0][0], 2.0f / 1920);
    EXPECT_FLOAT_EQ(m[1][1], -2.0f / 1080);
    EXPECT_FLOAT_EQ(m[2][2], -1.0f);
    EXPECT_FLOAT_EQ(m[3][0], -1.0f);
    EXPECT_FLOAT_EQ(m[3][1], 1.0f);
    EXPECT_FLOAT_EQ(m[3][3], 1.0f);
}
