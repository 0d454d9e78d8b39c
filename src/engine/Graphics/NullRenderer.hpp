/*
 * Implements every pure virtual of IRenderer with an empty body, so it can be installed where no
 * window or GL context exists. Drawing, window and cursor calls return at once, and the queries
 * answer fixed values. finishSetUp and the shape-batch pair keep IRenderer's empty defaults. None
 * of the methods is final, so a test subclass can override one call to record it and inherit the
 * rest.
 */
#pragma once
// A renderer that draws nothing: for runs without a window (the headless match runner), and a
// base for test renderers that override only what they record.

#include <string_view>
#include "Graphics/IRenderer.hpp"

class NullRenderer : public IRenderer {
public:
    void initWindow(int, int, int, std::string_view) override {}
    // Never reports a close request, so a loop waiting on windowShouldClose must end by some other
    // condition.
    bool windowShouldClose() const override { return false; }
    void closeWindow() const override {}
    void beginDrawing() const override {}
    void endDrawing() const override {}
    void clearBackground(const vexil::color&) const override {}
    void beginMode3D(const vexil::Camera&) const override {}
    void endMode3D() const override {}
    void drawCircle(int, int, float, const vexil::color&) const override {}
    void drawCircleLines(int, int, float, const vexil::color&) const override {}
    void drawLine(int, int, int, int, const vexil::color&) const override {}
    void drawText(std::string_view, int, int, int, const vexil::color&) const override {}
    void drawModel(const Model3D_CMP&, const TransformCMP&, float, const vexil::color&) const override {}
    void drawGrid(int, float) const override {}
    void drawRectangle(int, int, int, int, const vexil::color&, float) const override {}
    // Every text measures 0 pixels, the same answer the interface gives for empty text.
    int measureText(std::string_view, int) const override { return 0; }
    // A fixed 1280 x 720 screen: LayoutScale then gets s = 720 / 720 = 1, so authored lengths pass
    // through unchanged, for example 48 stays 48.
    int getScreenWidth() const override { return 1280; }
    int getScreenHeight() const override { return 720; }
    void showCursor() const override {}
    void hideCursor() const override {}
    void hideCursorUncaptured() const override {}
    void drawModelEx(const vexil::ModelNew&, const vexil::vec3D<float>&, const vexil::vec3D<float>&, float,
                     const vexil::vec3D<float>&, const vexil::color&) const override {}
    void drawCubeWireFrame(const vexil::vec3D<float>&, const vexil::vec3D<float>&, float, float, float, float,
                           const vexil::color&) const override {}
    void drawPoint3D(const vexil::vec3D<float>&, const vexil::color&) const override {}
    void drawTexture(const vexil::texture&, int, int, const vexil::color&) const override {}
    void drawTextureEx(const vexil::texture&, const vexil::vec2D<float>&, float, float, const vexil::color&) const override {}
    // A fixed 1/60 second (about 0.0167), so anything scaled by frame time advances as in one 60
    // fps frame, whatever time has really passed.
    float getFrameTime() const override { return 1.0f / 60.0f; }
    void drawSphere(const vexil::vec3D<float>&, float, const vexil::color&) const override {}
    void drawLine3D(const vexil::vec3D<float>&, const vexil::vec3D<float>&, const vexil::color&) const override {}
    void drawTriangle(const vexil::vec2D<float>&, const vexil::vec2D<float>&, const vexil::vec2D<float>&,
                      const vexil::color&) const override {}
    // Every point maps to a default-constructed vec2D, whatever the camera.
    vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>&, const vexil::Camera&) const override { return {}; }
    void drawSphereWires(const vexil::vec3D<float>&, float, const vexil::color&) const override {}
    void updateAnimations(vexil::Animator&, float) override {}
    // A unit content scale: cursor positions multiplied by it stay as they are.
    vexil::vec2D<float> getWindowContentScale() const override { return {1.0f, 1.0f}; }
    void setTargetFPS(float) override {}
    void setFPSToMax() override {}
    // Reports windowed mode, and since toggleFullscreen does nothing, this answer never changes.
    bool isWindowFullscreen() const override { return false; }
    void toggleFullscreen() const override {}
    void setWindowBorderless(bool) const override {}
    void beginScissorMode(int, int, int, int) const override {}
    void endScissorMode() const override {}
    void drawRing(int, int, float, float, float, float, const vexil::color&) const override {}
    void drawCube(const vexil::vec3D<float>&, float, float, float, const vexil::color&) const override {}
};
