// Switching between full screen and the window, on a display larger than the 1280 x 720 window,
// so that the two modes differ in size. ctest runs this test on an X server of its own with a
// 1600 x 900 screen (tests/CMakeLists.txt); on a screen no larger than the window it skips.

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <thread>

#include <glad/gl.h>
// glad first: GLFW would otherwise bring the system GL declarations.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "support/GlTestWindow.hpp"

namespace {

constexpr int WindowedWidth = 1280; // what glTestRenderer opens, as the game does
constexpr int WindowedHeight = 720;

struct Size {
    int width{0};
    int height{0};
    friend bool operator==(const Size&, const Size&) = default;
};

std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << " x " << s.height; }

Size viewport() {
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    return {box[2], box[3]};
}

// The X server applies a size change asynchronously and the viewport follows it when events are
// polled: run frames (swap, then poll, as endDrawing does) until both the window and the viewport
// have size `wanted`.
bool settlesAt(GLFWwindow* window, Size wanted) {
    Size now;
    for (int attempt = 0; attempt < 100; ++attempt) {
        glfwSwapBuffers(window);
        glfwPollEvents();
        glfwGetWindowSize(window, &now.width, &now.height);
        if (now == wanted && viewport() == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "window " << now << ", viewport " << viewport() << ", wanted " << wanted;
    return false;
}

bool sameRgb(const vexil::color& a, const vexil::color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The box drawn in the bottom-right corner of the screen lands there: the 2D projection uses the current screen size.
bool cornerBoxIsDrawnAtTheCorner(OpenGLRenderer& r) {
    const int w = r.getScreenWidth(), h = r.getScreenHeight();
    r.clearBackground(vexil::Black);
    r.drawRectangle(w - 10, h - 10, 10, 10, vexil::White, 0);
    return sameRgb(readPixel(w - 5, h - 5), vexil::White) && sameRgb(readPixel(w - 15, h - 15), vexil::Black);
}

} // namespace

TEST(WindowModes, ToggleGoesToTheWindowedSizeAtTheTopLeftAndBackToTheMonitorsMode) {
    OpenGLRenderer& r = glTestRenderer();
    GLFWwindow* window = r.getWindow();
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    ASSERT_NE(mode, nullptr);
    const Size screen{mode->width, mode->height};
    if (screen.width <= WindowedWidth || screen.height <= WindowedHeight) {
        // The ctest entry that provides the larger screen must not pass by skipping.
        ASSERT_EQ(std::getenv("TORVANE_TEST_LARGE_SCREEN"), nullptr) << "the X server's screen is only " << screen;
        GTEST_SKIP() << "the screen (" << screen << ") must be larger than the window; ctest runs this on a 1600 x 900 one";
    }
    const Size windowed{WindowedWidth, WindowedHeight};

    // Start-up leaves the game in full screen at the monitor's size.
    ASSERT_TRUE(r.isWindowFullscreen());
    EXPECT_EQ((Size{r.getScreenWidth(), r.getScreenHeight()}), screen);
    EXPECT_TRUE(settlesAt(window, screen));
    EXPECT_TRUE(cornerBoxIsDrawnAtTheCorner(r));

    r.toggleFullscreen();
    EXPECT_FALSE(r.isWindowFullscreen());
    EXPECT_EQ((Size{r.getScreenWidth(), r.getScreenHeight()}), windowed);
    EXPECT_TRUE(cornerBoxIsDrawnAtTheCorner(r)) << "the frame drawn right after the switch, before any event is polled";
    EXPECT_TRUE(settlesAt(window, windowed));
    int x = -1, y = -1;
    glfwGetWindowPos(window, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(cornerBoxIsDrawnAtTheCorner(r));

    // A resize from outside (a window manager) is followed: drawing and hit tests use the new size.
    glfwSetWindowSize(window, 1000, 600);
    EXPECT_TRUE(settlesAt(window, {1000, 600}));
    EXPECT_EQ((Size{r.getScreenWidth(), r.getScreenHeight()}), (Size{1000, 600}));
    EXPECT_TRUE(cornerBoxIsDrawnAtTheCorner(r)) << "the picture is not squashed into the old size";
    EXPECT_TRUE(settlesAt(window, {1000, 600})); // that frame ends as the game's do

    r.toggleFullscreen();
    EXPECT_TRUE(r.isWindowFullscreen());
    EXPECT_EQ((Size{r.getScreenWidth(), r.getScreenHeight()}), screen);
    EXPECT_TRUE(cornerBoxIsDrawnAtTheCorner(r)) << "the frame drawn right after the switch, before any event is polled";
    EXPECT_TRUE(settlesAt(window, screen));
    EXPECT_TRUE(cornerBoxIsDrawnAtTheCorner(r));
}
