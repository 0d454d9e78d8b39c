/*
 * Tests the OpenGL renderer on a real context from glTestRenderer. Shader programs must link, the
 * fullscreen window must report a finite frame target, and shapes, images and text must land on
 * the pixels they name. Every 2D operation must leave the agreed depth, cull, blend and polygon
 * state, the scissor box must clip only while active, and frames must be paced. Pixels are read
 * back with readPixel or counted with countPixelsUnlike and compared with a per-channel tolerance.
 * The renderer is shared by all tests, so each pixel test clears the background before drawing.
 */
#include "platform/glfw/OpenGLRenderer.hpp"

#include <cmath>
#include <functional>
#include <string>

#include <glad/gl.h>
#include <gtest/gtest.h>

#include "Graphics/ShaderResource.hpp"
#include "support/GlTestWindow.hpp"

namespace {

// Compares only r, g and b, each within the inclusive tolerance, and ignores alpha: at tolerance
// 2, (129, 128, 126) matches (128, 128, 128). A failure prints both triples.
testing::AssertionResult sameColour(const vexil::color& actual, const vexil::color& expected, int tolerance = 2) {
    const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (near(actual.r, expected.r) && near(actual.g, expected.g) && near(actual.b, expected.b))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << "), expected ("
                                       << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}

// A 2 x 2 RGBA texture: red, green on the top row; blue, white below.
std::uint32_t makeCheckerTexture() {
    const unsigned char pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Nearest filtering keeps each texel a solid block when magnified, so a sample inside a block
    // reads a pure colour instead of a mix of neighbours.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

} // namespace

TEST(OpenGLRenderer, EveryTwoDimensionalProgramCompilesAndLinks) {
    OpenGLRenderer& r = glTestRenderer();
    const std::pair<const char*, const vexil::ShaderResource*> programs[] = {
        {"basic", r.basicShader}, {"texture2D", r.texture2DShader}, {"text", r.textShader}, {"polygon2D", r.polygon2DShader}};
    for (const auto& [name, program] : programs) {
        // ASSERT stops the test at a null program before the dereference below.
        ASSERT_NE(program, nullptr) << name;
        EXPECT_TRUE(program->linked()) << name;
        EXPECT_NE(program->programId, 0u) << name;
    }
}

TEST(OpenGLRenderer, OpensFullScreenOnTheDisplayWithASaneFrameTarget) {
    OpenGLRenderer& r = glTestRenderer();
    EXPECT_TRUE(r.isWindowFullscreen());
    EXPECT_GT(r.getScreenWidth(), 0);
    EXPECT_GT(r.getScreenHeight(), 0);
    // Xvfb reports a refresh rate of 0: the target must still be a real frame time.
    EXPECT_TRUE(std::isfinite(r.getTargetFrameTime()));
    EXPECT_GT(r.getTargetFrameTime(), 0.0f);
    // The target may be at most 1/24 s, so at least 24 frames per second.
    EXPECT_LE(r.getTargetFrameTime(), 1.0f / 24.0f);
}

TEST(OpenGLRenderer, ShapesLandOnThePixelsTheyName) {
    OpenGLRenderer& r = glTestRenderer();
    r.clearBackground(vexil::Black);
    r.drawRectangle(100, 100, 50, 40, vexil::Red, 30.0f); // the rotation is not applied
    EXPECT_TRUE(sameColour(readPixel(101, 101), vexil::Red));
    // The rectangle covers x 100 to 149 and y 100 to 139, so (148, 138) is just inside while (151,
    // 120) and (120, 141) are just outside.
    EXPECT_TRUE(sameColour(readPixel(148, 138), vexil::Red));
    EXPECT_TRUE(sameColour(readPixel(151, 120), vexil::Black));
    EXPECT_TRUE(sameColour(readPixel(120, 141), vexil::Black));

    r.drawCircle(300, 200, 30.0f, vexil::Green);
    EXPECT_TRUE(sameColour(readPixel(300, 200), vexil::Green));
    EXPECT_TRUE(sameColour(readPixel(300, 225), vexil::Green)); // below the centre: y grows downwards
    EXPECT_TRUE(sameColour(readPixel(335, 200), vexil::Black));
    // Both offsets are under the radius, but the distance is sqrt(23² + 23²) ≈ 32.5, past the
    // 30-pixel rim.
    EXPECT_TRUE(sameColour(readPixel(323, 223), vexil::Black)); // outside the rim on the diagonal

    r.drawTriangle({500, 100}, {600, 100}, {500, 200}, vexil::Yellow);
    EXPECT_TRUE(sameColour(readPixel(510, 110), vexil::Yellow));
    // The point lies beyond the hypotenuse x + y = 700, since 590 + 190 = 780.
    EXPECT_TRUE(sameColour(readPixel(590, 190), vexil::Black));

    r.drawRing(800, 300, 20.0f, 40.0f, 0.0f, 6.28318f, vexil::White);
    // 30 pixels from the centre falls between the inner radius 20 and the outer radius 40. The
    // angles 0 to 6.28318 span a full turn.
    EXPECT_TRUE(sameColour(readPixel(830, 300), vexil::White));
    EXPECT_TRUE(sameColour(readPixel(800, 300), vexil::Black)); // the hole

    r.drawLine(0, 600, 1000, 600, vexil::White);
    // The 5-row band from 598 allows the one-pixel line to land a row off. More than 900 of the
    // 1000 columns tolerates gaps at the ends.
    EXPECT_GT(countPixelsUnlike(0, 598, 1000, 5, vexil::Black), 900);
}

TEST(OpenGLRenderer, ImagesAreDrawnUprightScaledAndTinted) {
    OpenGLRenderer& r = glTestRenderer();
    const std::uint32_t texture = makeCheckerTexture();
    r.clearBackground(vexil::Black);
    r.drawTextureId(texture, 2, 2, {400.0f, 300.0f}, 20.0f, vexil::White); // 40 x 40 pixels
    // Scale 20 turns each texel into a 20 x 20 block, so x 400 to 419 holds red over blue and x
    // 420 to 439 holds green over white. Offsets 5 and 35 sample the middle of each block.
    EXPECT_TRUE(sameColour(readPixel(405, 305), {255, 0, 0, 255}));   // first row of the image at the top
    EXPECT_TRUE(sameColour(readPixel(435, 305), {0, 255, 0, 255}));
    EXPECT_TRUE(sameColour(readPixel(405, 335), {0, 0, 255, 255}));
    EXPECT_TRUE(sameColour(readPixel(435, 335), vexil::White));
    EXPECT_TRUE(sameColour(readPixel(445, 305), vexil::Black));  // ends at position + size

    r.drawTextureId(texture, 2, 2, {500.0f, 300.0f}, 20.0f, {255, 255, 255, 128}); // half faded over black
    // White at alpha 128 over black gives 255 · 128 / 255 = 128 per channel. Tolerance 3 absorbs
    // the rounding.
    EXPECT_TRUE(sameColour(readPixel(535, 335), {128, 128, 128, 255}, 3));
    glDeleteTextures(1, &texture);
}

TEST(OpenGLRenderer, TextIsDrawnWhereItIsMeasuredBelowItsTop) {
    OpenGLRenderer& r = glTestRenderer();
    // An empty string measures zero wide.
    EXPECT_EQ(r.measureText("", 48), 0);
    for (const int size : {48, 20}) {
        SCOPED_TRACE("size " + std::to_string(size));
        r.clearBackground(vexil::Black);
        const int width = r.measureText("\xC3\x81gil", size); // an accented capital and a descender
        ASSERT_GT(width, 0);
        r.drawText("\xC3\x81gil", 100, 100, size, vexil::White);
        const int lineHeight = size * 6 / 5; // the font's ascent plus descent: 57 px at 48
        EXPECT_GT(countPixelsUnlike(100, 100, width, lineHeight, vexil::Black), size * 4);
        // The top 2 + size / 24 rows are 4 rows at size 48 and 2 at size 20, where integer
        // division gives 0.
        EXPECT_GT(countPixelsUnlike(100, 100, width, 2 + size / 24, vexil::Black), 0) << "the accent reaches the top";
        EXPECT_EQ(countPixelsUnlike(100 + width + 5, 100, 100, 80, vexil::Black), 0); // nothing past the measured width
        // Rows 40 to 99 lie wholly above the text's top at y 100.
        EXPECT_EQ(countPixelsUnlike(90, 40, width + 20, 60, vexil::Black), 0);         // nothing above the top
        EXPECT_EQ(countPixelsUnlike(90, 100 + lineHeight, width + 20, 60, vexil::Black), 0);
    }
}

TEST(OpenGLRenderer, TextWithBrokenUtf8OrCodePointsWithoutAGlyphDrawsTheFallbackInsteadOfStopping) {
    OpenGLRenderer& r = glTestRenderer();
    r.clearBackground(vexil::Black);
    const std::string broken = "a\xFF\xC3 \xE2\x82\xAC \xC3\xBF"; // bad bytes, a truncated sequence, the euro, U+00FF
    const int width = r.measureText(broken, 48);
    EXPECT_GT(width, r.measureText("a", 48));
    r.drawText(broken, 100, 300, 48, vexil::White);
    // Only pixels after the advance of "a" are counted, so the fallback glyphs for the bad bytes
    // must draw over 50 pixels on their own.
    EXPECT_GT(countPixelsUnlike(100 + r.measureText("a", 48), 300, width - r.measureText("a", 48), 80, vexil::Black), 50);
}

TEST(OpenGLRenderer, EveryTwoDimensionalOperationLeavesTheAgreedGlState) {
    OpenGLRenderer& r = glTestRenderer();
    const std::uint32_t texture = makeCheckerTexture();
    // Empty text, measureText and endMode3D draw nothing, but they are still held to the same
    // state.
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"clearBackground", [&] { r.clearBackground(vexil::DarkGray); }},
        {"drawLine", [&] { r.drawLine(0, 0, 10, 10, vexil::White); }},
        {"drawCircle", [&] { r.drawCircle(50, 50, 10, vexil::White); }},
        {"drawCircleLines", [&] { r.drawCircleLines(50, 50, 10, vexil::White); }},
        {"drawTriangle", [&] { r.drawTriangle({0, 0}, {10, 0}, {0, 10}, vexil::White); }},
        {"drawRectangle", [&] { r.drawRectangle(0, 0, 10, 10, vexil::White, 0); }},
        {"drawRectangleLines", [&] { r.drawRectangleLines(0, 0, 10, 10, vexil::White, 0); }},
        {"drawRing", [&] { r.drawRing(50, 50, 5, 10, 0, 3, vexil::White); }},
        {"drawTextureId", [&] { r.drawTextureId(texture, 2, 2, {0, 0}, 4, vexil::White); }},
        {"drawText", [&] { r.drawText("Texto", 0, 0, 20, vexil::White); }},
        {"drawText empty", [&] { r.drawText("", 0, 0, 20, vexil::White); }},
        {"measureText", [&] { (void)r.measureText("Texto", 20); }},
        {"endMode3D", [&] { r.endMode3D(); }},
    };
    for (const auto& [name, operation] : operations) {
        // Start from a disturbed state so an operation that forgets to restore it is caught.
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        OpenGLRenderer::restoreDrawState();
        operation();
        // After each operation: depth test, back-face culling, SRC_ALPHA / ONE_MINUS_SRC_ALPHA
        // blending, filled polygons and no bound vertex array.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << name;
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE)) << name;
        EXPECT_TRUE(glIsEnabled(GL_BLEND)) << name;
        GLint cullFace = 0, blendSource = 0, blendDestination = 0, vertexArray = -1;
        GLint polygonMode[2] = {};
        glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDestination);
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        EXPECT_EQ(cullFace, GL_BACK) << name;
        EXPECT_EQ(blendSource, GL_SRC_ALPHA) << name;
        EXPECT_EQ(blendDestination, GL_ONE_MINUS_SRC_ALPHA) << name;
        EXPECT_EQ(polygonMode[0], GL_FILL) << name;
        EXPECT_EQ(vertexArray, 0) << name;
        // A GL error raised during the operation is also caught here, not only the state.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << name;
    }
    glDeleteTextures(1, &texture);
}

TEST(OpenGLRenderer, ScissorBoxRestrictsDrawingUntilItEnds) {
    OpenGLRenderer& r = glTestRenderer();
    r.clearBackground(vexil::Black);
    const int h = r.getScreenHeight();
    // GL scissor y counts from the bottom. Starting at h - 50 with height 50 therefore covers the
    // top 50 rows in the renderer's downward y, and the 100 x 100 rectangle shows only in 0 to 49.
    r.beginScissorMode(0, h - 50, 50, 50); // GL coordinates: the top-left 50 x 50 pixels
    r.drawRectangle(0, 0, 100, 100, vexil::White, 0);
    r.endScissorMode();
    EXPECT_TRUE(sameColour(readPixel(25, 25), vexil::White));
    EXPECT_TRUE(sameColour(readPixel(75, 75), vexil::Black));
    // Drawing outside the old box after endScissorMode appears, which shows the box was lifted.
    r.drawRectangle(60, 60, 10, 10, vexil::White, 0);
    EXPECT_TRUE(sameColour(readPixel(65, 65), vexil::White));
}

TEST(OpenGLRenderer, FramesArePacedAndTimed) {
    OpenGLRenderer& r = glTestRenderer();
    r.setTargetFPS(50.0f);
    // A 50 fps target is a 1/50 = 0.02 s frame.
    EXPECT_FLOAT_EQ(r.getTargetFrameTime(), 0.02f);
    // Frames end on a schedule one target apart: the first frame at the new target may still end
    // on the old schedule's tick. A sleep that wakes late (a loaded machine) is made up by a
    // shorter next frame, so one frame may be short of 20 ms, but ten in a row take their 200 ms
    // less at most the lateness of the first one's start, under one frame.
    for (int frame = 0; frame < 2; ++frame) {
        r.beginDrawing();
        r.endDrawing();
    }
    // Two untimed frames come first, so the timed ones run on the new 20 ms schedule.
    constexpr int FRAMES = 10;
    float timed = 0.0f;
    for (int frame = 0; frame < FRAMES; ++frame) {
        r.beginDrawing();
        timed += r.getFrameTime();
        r.endDrawing();
    }
    // The bound is 9 · 0.02 − 0.001 = 0.179 s. It allows one frame short of its 20 ms plus 1 ms of
    // slack.
    EXPECT_GE(timed, (FRAMES - 1) * 0.02f - 0.001f) << "the frames slept up to their 20 ms target";
    r.setFPSToMax();
    // Uncapping still leaves a positive frame target, not zero.
    EXPECT_GT(r.getTargetFrameTime(), 0.0f);
}
