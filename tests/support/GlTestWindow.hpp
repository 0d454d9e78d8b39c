#pragma once
// The real renderer for tests that need OpenGL (under Xvfb). A process has one window, so every
// GL test shares the renderer opened by the first one: call glTestRenderer() in each test.

#include <cstdint>

#include "platform/glfw/OpenGLRenderer.hpp"
#include "color.hpp"

// Opens the window once (1280 x 720, then full screen on the display) and returns the renderer.
OpenGLRenderer& glTestRenderer();

// The colour of a pixel of the back buffer, (x, y) from the top-left corner.
vexil::color readPixel(int x, int y);
// How many pixels of the box (top-left x, y, size w x h) differ from `background`.
int countPixelsUnlike(int x, int y, int w, int h, const vexil::color& background);
