// The match captures the pointer for its mouse look; the menus only hide it, so the positions
// they hit-test stay where the pointer really is.
#include <glad/gl.h>
// glad first: GLFW would otherwise bring the system GL declarations.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "support/GlTestWindow.hpp"

TEST(CursorModes, HidingForTheMenusKeepsThePointerFreeAndOnlyTheMatchCapturesIt) {
    OpenGLRenderer& r = glTestRenderer();
    GLFWwindow* window = r.getWindow();
    r.hideCursorUncaptured();
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    r.hideCursor();
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_DISABLED);
    r.showCursor();
    EXPECT_EQ(glfwGetInputMode(window, GLFW_CURSOR), GLFW_CURSOR_NORMAL);
}
