/*
 * Compares the primitives3D camera helpers with the glm functions they are expected to match, and
 * checks the layout of the line vertex arrays built for grids, circles and boxes. The helpers take
 * vec3D points, which are converted here component by component for glm. cubeWireFrame takes world
 * coordinates with z up and emits render coordinates with y up, which the last test pins axis by
 * axis.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>

#include "Graphics/Primitives3D.hpp"

namespace p3d = vexil::primitives3D;
using V3 = vexil::vec3D<float>;

namespace {

void expectMatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance) {
    // glm matrices are indexed by column first, and a failing element is reported as c·4 + r.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "element " << c * 4 + r;
}

TEST(Primitives3D, CameraProjectionIsTheOpenGLPerspectiveWithNearAndFarPlanes) {
    // A 90-degree vertical field gives 1/tan(45°) = 1 at [1][1], and [0][0] = 1/aspect = 1080/1920
    // = 0.5625. With near 0.1 and far 1000, [2][2] = -1000.1/999.9 ≈ -1.0002 and [3][2] =
    // -2·1000·0.1/999.9 ≈ -0.20002.
    const glm::mat4 p = p3d::cameraProjection(90.0f, 1920.0f / 1080.0f, p3d::modePi);
    EXPECT_NEAR(p[1][1], 1.0f, 1e-5f);
    EXPECT_NEAR(p[0][0], 0.5625f, 1e-5f);
    EXPECT_NEAR(p[2][2], -1.0002f, 1e-6f);
    EXPECT_EQ(p[2][3], -1.0f);
    EXPECT_NEAR(p[3][2], -0.20002f, 1e-6f);
    EXPECT_EQ(p[3][3], 0.0f);
    expectMatrixNear(p3d::cameraProjection(60.0f, 1.5f, p3d::projectionPi), glm::perspective(glm::radians(60.0f), 1.5f, 0.1f, 1000.0f), 1e-5f);
}

TEST(Primitives3D, LookAtMatchesGlmForEveryDirection) {
    const struct {
        V3 eye, target, up;
    } cases[] = {
        {{0, 0, 5}, {0, 0, 0}, {0, 1, 0}},
        {{3, 4, -2}, {10, 1, 7}, {0, 1, 0}},
        {{-20, 12, 30}, {1, 0.5f, -3}, {0, 2, 0}}, // up need not be normalised
        {{0, 50, 0.1f}, {0, 0, 0}, {0, 1, 0}},     // nearly straight down
    };
    for (const auto& c : cases)
        expectMatrixNear(p3d::lookAt(c.eye, c.target, c.up),
                         glm::lookAt(glm::vec3{c.eye.x, c.eye.y, c.eye.z}, glm::vec3{c.target.x, c.target.y, c.target.z},
                                     glm::vec3{c.up.x, c.up.y, c.up.z}),
                         1e-5f);
}

// The cases are an eye on its target, a view along the up vector, and a zero up vector; only
// finiteness is required, not a particular matrix.
TEST(Primitives3D, DegenerateCameraGivesAFiniteView) {
    for (const glm::mat4& m : {p3d::lookAt({1, 2, 3}, {1, 2, 3}, {0, 1, 0}), p3d::lookAt({0, 5, 0}, {0, 0, 0}, {0, 1, 0}),
                               p3d::lookAt({0, 0, 0}, {0, 0, -1}, {0, 0, 0})})
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(m[c][r]));
}

TEST(Primitives3D, WorldToScreenMatchesGlmProjectWithYFromTheTop) {
    constexpr float W = 1280.0f, H = 720.0f;
    const glm::mat4 projection = p3d::cameraProjection(45.0f, W / H, p3d::projectionPi);
    const glm::mat4 view = p3d::lookAt({8, 6, 10}, {0, 1, 0}, {0, 1, 0});
    const V3 points[] = {{0, 1, 0}, {1, 0, 0}, {-3, 2, 1}, {2.5f, -1, -4}, {0.1f, 0.2f, 0.3f}, {-6, 0, 5}, {40, 3, -60}};
    for (const V3& p : points) {
        // glm::project counts y from the bottom of the viewport, so the expected screen y is H
        // minus its y.
        const glm::vec3 expected = glm::project(glm::vec3{p.x, p.y, p.z}, view, projection, glm::vec4{0, 0, W, H});
        const vexil::vec2D<float> actual = p3d::worldToScreen(p, projection, view, W, H);
        EXPECT_NEAR(actual.x, expected.x, 0.01f) << p.x << ", " << p.y << ", " << p.z;
        EXPECT_NEAR(actual.y, H - expected.y, 0.01f) << p.x << ", " << p.y << ", " << p.z;
    }
    // The lookAt target lies on the view axis and so projects to the middle of the 1280 by 720
    // screen.
    const vexil::vec2D<float> target = p3d::worldToScreen({0, 1, 0}, projection, view, W, H);
    EXPECT_NEAR(target.x, W / 2, 0.01f);
    EXPECT_NEAR(target.y, H / 2, 0.01f);
}

TEST(Primitives3D, GridSendsFourVerticesPerLineIndex) {
    const struct {
        int slices;
        float spacing;
        std::size_t vertices;
        float extent;
    } cases[] = {{10, 1.0f, 44, 5.0f}, {5, 1.0f, 20, 2.5f}, {4, 2.0f, 20, 4.0f}, {0, 1.0f, 4, 0.0f}};
    // The table fits lines at indices -slices/2 to slices/2 in integer division, four vertices
    // each, reaching ±slices·spacing/2. So 10 slices give 11 indices and 44 vertices, and 5 slices
    // give 5 indices and 20 vertices reaching ±2.5.
    for (const auto& c : cases) {
        const std::vector<float> v = p3d::grid(c.slices, c.spacing);
        ASSERT_EQ(v.size(), c.vertices * 3) << c.slices;
        // The first segment runs along x from -extent to +extent.
        EXPECT_EQ(v[0], -c.extent);
        EXPECT_EQ(v[3], c.extent);
        for (std::size_t k = 2; k < v.size(); k += 3) EXPECT_EQ(v[k], 0.0f) << "the grid lies in the plane z = 0";
    }
}

TEST(Primitives3D, CircleIsHorizontalAndClosed) {
    const std::vector<float> v = p3d::circle3D({1, 2, 3}, 2.0f);
    // There are 37 points of x, y, z for 36 steps, the last repeating the first; each keeps the
    // centre's y and lies at radius 2 in the x-z plane.
    ASSERT_EQ(v.size(), 37u * 3);
    for (std::size_t k = 0; k < v.size(); k += 3) {
        EXPECT_EQ(v[k + 1], 2.0f);
        EXPECT_NEAR(std::hypot(v[k] - 1.0f, v[k + 2] - 3.0f), 2.0f, 1e-5f);
    }
    EXPECT_NEAR(v[0], v[36 * 3], 1e-4f);
    EXPECT_NEAR(v[2], v[36 * 3 + 2], 1e-4f);
}

TEST(Primitives3D, CubeWireFrameSwapsWorldIntoRenderSpace) {
    // The box is centred horizontally on (1, 2) with its base at world z 3. Sizes 2 and 6 span
    // render x 1 ± 1 and render z 2 ± 3, and 4 is the height, so render y takes only 3 and 7
    // across 12 two-vertex edges.
    const std::vector<float> v = p3d::cubeWireFrame({1, 2, 3}, {0, 0, 0}, 0.0f, 2.0f, 4.0f, 6.0f);
    ASSERT_EQ(v.size(), 24u * 3);
    float sumX = 0, sumZ = 0;
    for (std::size_t k = 0; k < v.size(); k += 3) {
        EXPECT_TRUE(v[k + 1] == 3.0f || v[k + 1] == 7.0f) << "base at render height 3, top at 3 + height";
        EXPECT_NEAR(std::abs(v[k] - 1.0f), 1.0f, 1e-6f);
        EXPECT_NEAR(std::abs(v[k + 2] - 2.0f), 3.0f, 1e-6f);
        sumX += v[k];
        sumZ += v[k + 2];
    }
    EXPECT_NEAR(sumX / 24, 1.0f, 1e-5f);
    EXPECT_NEAR(sumZ / 24, 2.0f, 1e-5f);
    // The first edge runs from corner 0 to corner 1, the last from 3 to 7 (a vertical edge).
    EXPECT_EQ(v[1], 3.0f);
    EXPECT_EQ(v[24 * 3 - 2], 7.0f);

    // A quarter turn about the vertical carries the world x offset onto world y, i.e. render z.
    const std::vector<float> turned = p3d::cubeWireFrame({0, 0, 0}, {1, 0, 0}, 1.5707964f, 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(turned[0], 0.0f, 1e-6f);
    EXPECT_NEAR(turned[2], 1.0f, 1e-6f);
}

} // namespace
