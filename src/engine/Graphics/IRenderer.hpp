#pragma once
// The drawing interface every scene and drawing system calls. 2D is in pixels from the top-left
// corner of the window, y downwards; 3D is in render space (y up) through a vexil::Camera.
// After every operation the OpenGL state is: depth test on, back faces culled, alpha blending on,
// polygon mode fill, no vertex array bound; the scissor test as begin/endScissorMode left it.
//
// Reach it through IRenderer::instance() (tests install a fake with vexil::ScopedService<IRenderer>);
// the real backend is OpenGLRenderer. Do not keep the reference across frames.

#include <string_view>

#include "Camera.hpp"
#include "color.hpp"
#include "vec2D.hpp"
#include "vec3D.hpp"

struct Model3D_CMP;
struct TransformCMP;

namespace vexil {
class ModelNew;
class texture;
class Animator;
} // namespace vexil

class IRenderer {
public:
    static IRenderer& instance();

    virtual ~IRenderer() = default;

    // Opens the window (width x height pixels, fps unused, title) with what a first picture needs
    // (GL state, image drawing, full screen, cursor), so that one shows as soon as possible.
    virtual void initWindow(int width, int height, int fps, std::string_view title) = 0;
    // The rest of the set-up after initWindow (every other program, the glyphs); before anything
    // but images is drawn. Once per window: later calls do nothing. Backends that set everything
    // up in initWindow do nothing (the default).
    virtual void finishSetUp() {}
    // True once the user asked the window to close.
    virtual bool windowShouldClose() const = 0;
    // Releases the GL buffers, destroys the window and terminates the windowing library.
    virtual void closeWindow() const = 0;
    // Opens a frame: frame time = seconds since the previous beginDrawing.
    virtual void beginDrawing() const = 0;
    // Closes a frame: swaps buffers, polls window events (input callbacks run here), sleeps to the target frame time.
    virtual void endDrawing() const = 0;
    // Clears colour and depth buffers to the colour.
    virtual void clearBackground(const vexil::color& colour) const = 0;
    // Perspective projection (near 0.1, far 1000, screen aspect) and look-at view of the camera; remembers its position.
    virtual void beginMode3D(const vexil::Camera& camera) const = 0;
    // Back to the 2D pixel projection with an identity view.
    virtual void endMode3D() const = 0;
    // Filled circle centred at (x, y), radius in pixels.
    virtual void drawCircle(int x, int y, float radius, const vexil::color& colour) const = 0;
    // Circle outline (36 segments) centred at (x, y), radius in pixels.
    virtual void drawCircleLines(int x, int y, float radius, const vexil::color& colour) const = 0;
    // One-pixel line between two pixel positions.
    virtual void drawLine(int x1, int y1, int x2, int y2, const vexil::color& colour) const = 0;
    // UTF-8 text on one line, top-left at (x, y), fontSize in pixels; code points without a glyph draw a fallback.
    virtual void drawText(std::string_view text, int x, int y, int fontSize, const vexil::color& colour) const = 0;
    // The component's model at the transform's position (unswapped), uniformly scaled; nothing when it has no model.
    virtual void drawModel(const Model3D_CMP& model, const TransformCMP& transform, float scale, const vexil::color& colour) const = 0;
    // Grey grid of lines in the render plane z = 0: slices lines each way, spacing apart.
    virtual void drawGrid(int slices, float spacing) const = 0;
    // Axis-aligned filled rectangle, top-left (x, y), size in pixels; rotation is accepted and not applied.
    virtual void drawRectangle(int x, int y, int width, int height, const vexil::color& colour, float rotation) const = 0;
    // Width in pixels that drawText covers with this text and size (0 for the empty text).
    virtual int measureText(std::string_view text, int fontSize) const = 0;
    // Current drawing-area width in pixels (windowed or full screen).
    virtual int getScreenWidth() const = 0;
    // Current drawing-area height in pixels (windowed or full screen).
    virtual int getScreenHeight() const = 0;
    // Cursor visible and free.
    virtual void showCursor() const = 0;
    // Cursor hidden and captured for relative motion (the match's mouse look): positions are then
    // made up, not where the pointer lies.
    virtual void hideCursor() const = 0;
    // Cursor hidden but free, so positions stay real (menus led by the keys).
    virtual void hideCursorUncaptured() const = 0;
    // Every mesh of the model: translate(position) x rotate(angle in degrees, axis) x scale; animated with the last uploaded bones.
    virtual void drawModelEx(const vexil::ModelNew& model, const vexil::vec3D<float>& position, const vexil::vec3D<float>& rotationAxis,
                             float rotationAngle, const vexil::vec3D<float>& scale, const vexil::color& colour) const = 0;
    // The 12 edges of a box given in world terms (z up): position, offset, angle in radians about the vertical, sizes.
    virtual void drawCubeWireFrame(const vexil::vec3D<float>& position, const vexil::vec3D<float>& offset, float angle, float width,
                                   float height, float depth, const vexil::color& colour) const = 0;
    // A 5-pixel point in render space.
    virtual void drawPoint3D(const vexil::vec3D<float>& point, const vexil::color& colour) const = 0;
    // The whole image with its top-left at (x, y), unscaled, multiplied by the tint.
    virtual void drawTexture(const vexil::texture& texture, int x, int y, const vexil::color& tint) const = 0;
    // The whole image with its top-left at position, scaled by scale, multiplied by the tint; rotation is not applied.
    virtual void drawTextureEx(const vexil::texture& texture, const vexil::vec2D<float>& position, float rotation, float scale,
                               const vexil::color& tint) const = 0;
    // Seconds between the last two beginDrawing calls.
    virtual float getFrameTime() const = 0;
    // The unit sphere model scaled by radius at center (render space).
    virtual void drawSphere(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const = 0;
    // A 3D segment in render space with the current projection and view.
    virtual void drawLine3D(const vexil::vec3D<float>& start, const vexil::vec3D<float>& end, const vexil::color& colour) const = 0;
    // Filled triangle of three pixel positions.
    virtual void drawTriangle(const vexil::vec2D<float>& a, const vexil::vec2D<float>& b, const vexil::vec2D<float>& c,
                              const vexil::color& colour) const = 0;
    // Pixel position of a render-space point seen by the camera; leaves the camera's matrices current. Points behind are mirrored.
    virtual vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera) const = 0;
    // The unit sphere model as lines, scaled by radius at center.
    virtual void drawSphereWires(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const = 0;
    // Advances the animator by frame time x speed and uploads its bone matrices for the next animated model.
    virtual void updateAnimations(vexil::Animator& animator, float speed) = 0;
    // The window's content scale (x, y); cursor positions are multiplied by it.
    virtual vexil::vec2D<float> getWindowContentScale() const = 0;
    // Target frame time = 1 / fps (fps > 0; otherwise the monitor rate).
    virtual void setTargetFPS(float fps) = 0;
    // Target frame time = 1 / refresh rate of the primary monitor (60 Hz when it reports none).
    virtual void setFPSToMax() = 0;
    // True while the window is full screen on a monitor.
    virtual bool isWindowFullscreen() const = 0;
    // Full screen on the primary monitor at its video mode, or back to the windowed size at (0, 0).
    virtual void toggleFullscreen() const = 0;
    // Window decoration off (true) or on (false).
    virtual void setWindowBorderless(bool borderless) const = 0;
    // Restricts drawing to the box, in GL window coordinates (origin bottom-left), until endScissorMode.
    virtual void beginScissorMode(int x, int y, int width, int height) const = 0;
    // Drawing unrestricted again.
    virtual void endScissorMode() const = 0;

    // Filled ring sector centred at (x, y): radii in pixels, angles in radians (clockwise on screen), 36 segments a turn.
    virtual void drawRing(int centerX, int centerY, float innerRadius, float outerRadius, float startAngle, float endAngle,
                          const vexil::color& colour) const = 0;
    // The unit cube model scaled by width, height, depth at center (render space).
    virtual void drawCube(const vexil::vec3D<float>& center, float width, float height, float depth, const vexil::color& colour) const = 0;
    // Between these two, drawSphere, drawCube and drawLine3D may be queued and drawn together at
    // endShapeBatch, in the order given and with the same pixels; nothing else may be drawn in
    // between. Backends without batching draw at once (the default).
    virtual void beginShapeBatch() const {}
    virtual void endShapeBatch() const {}

protected:
    IRenderer() = default;
    IRenderer(const IRenderer&) = default;
    IRenderer& operator=(const IRenderer&) = default;
};
