#pragma once
// A renderer for headless tests: draws nothing, records every call in order, and answers the
// queries with values the test sets (screen size, frame time, window mode...).
//
//   RecordingRenderer renderer;                  // 1280 x 720, frame time 1/60 s
//   vexil::ScopedService<IRenderer> seam{renderer};
//   scene.draw();
//   EXPECT_TRUE(renderer.drewText("Jugar"));
//   EXPECT_EQ(renderer.count("drawTextureEx"), 3);

#include <string>
#include <string_view>
#include <vector>

#include "Graphics/IRenderer.hpp"

struct RecordedCall {
    std::string op;                 // operation name, e.g. "drawText"
    std::string text;               // the text of drawText / measureText, the title of initWindow
    std::vector<float> numbers;     // numeric arguments in declaration order (ints, coordinates of vectors and cameras)
    vexil::color colour{};          // the colour or tint argument, if any
    const void* resource{nullptr};  // the texture, model, component or animator argument, if any
};

class RecordingRenderer : public IRenderer {
public:
    // --- what the test sets ---
    int screenWidth{1280};
    int screenHeight{720};
    float frameTime{1.0f / 60.0f};
    bool shouldClose{false};
    mutable bool fullscreen{true};
    vexil::vec2D<float> contentScale{1.0f, 1.0f};
    vexil::vec2D<float> worldToScreen{0.0f, 0.0f}; // what getWorldToScreen answers
    int textWidthPerCharacterPercent{50};          // measureText = code points x fontSize x this / 100
    const IRenderer* measuringRenderer{nullptr};   // when set, measureText asks it instead (the real font's widths)

    // --- what the test reads ---
    const std::vector<RecordedCall>& calls() const { return calls_; }
    std::vector<RecordedCall> callsOf(std::string_view op) const;
    int count(std::string_view op) const;
    std::vector<std::string> drawnTexts() const;         // the texts of every drawText, in order
    bool drewText(std::string_view substring) const;     // some drawText contained the substring
    void clear() { calls_.clear(); }
    float targetFps() const { return targetFps_; }       // last setTargetFPS (0 after setFPSToMax)
    bool cursorVisible() const { return cursorVisible_; }
    bool cursorCaptured() const { return cursorCaptured_; } // hideCursor's mode: positions are made up
    bool scissorActive() const { return scissor_; }
    bool in3DMode() const { return in3D_; }

    void initWindow(int width, int height, int fps, std::string_view title) override;
    void finishSetUp() override { record("finishSetUp"); }
    bool windowShouldClose() const override;
    void closeWindow() const override;
    void beginDrawing() const override;
    void endDrawing() const override;
    void clearBackground(const vexil::color& colour) const override;
    void beginMode3D(const vexil::Camera& camera) const override;
    void endMode3D() const override;
    void drawCircle(int x, int y, float radius, const vexil::color& colour) const override;
    void drawCircleLines(int x, int y, float radius, const vexil::color& colour) const override;
    void drawLine(int x1, int y1, int x2, int y2, const vexil::color& colour) const override;
    void drawText(std::string_view text, int x, int y, int fontSize, const vexil::color& colour) const override;
    void drawModel(const Model3D_CMP& model, const TransformCMP& transform, float scale, const vexil::color& colour) const override;
    void drawGrid(int slices, float spacing) const override;
    void drawRectangle(int x, int y, int width, int height, const vexil::color& colour, float rotation) const override;
    int measureText(std::string_view text, int fontSize) const override;
    int getScreenWidth() const override;
    int getScreenHeight() const override;
    void showCursor() const override;
    void hideCursor() const override;
    void hideCursorUncaptured() const override;
    void drawModelEx(const vexil::ModelNew& model, const vexil::vec3D<float>& position, const vexil::vec3D<float>& rotationAxis,
                     float rotationAngle, const vexil::vec3D<float>& scale, const vexil::color& colour) const override;
    void drawCubeWireFrame(const vexil::vec3D<float>& position, const vexil::vec3D<float>& offset, float angle, float width, float height,
                           float depth, const vexil::color& colour) const override;
    void drawPoint3D(const vexil::vec3D<float>& point, const vexil::color& colour) const override;
    void drawTexture(const vexil::texture& texture, int x, int y, const vexil::color& tint) const override;
    void drawTextureEx(const vexil::texture& texture, const vexil::vec2D<float>& position, float rotation, float scale,
                       const vexil::color& tint) const override;
    float getFrameTime() const override;
    void drawSphere(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const override;
    void drawLine3D(const vexil::vec3D<float>& start, const vexil::vec3D<float>& end, const vexil::color& colour) const override;
    void drawTriangle(const vexil::vec2D<float>& a, const vexil::vec2D<float>& b, const vexil::vec2D<float>& c,
                      const vexil::color& colour) const override;
    vexil::vec2D<float> getWorldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera) const override;
    void drawSphereWires(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const override;
    void updateAnimations(vexil::Animator& animator, float speed) override;
    vexil::vec2D<float> getWindowContentScale() const override;
    void setTargetFPS(float fps) override;
    void setFPSToMax() override;
    bool isWindowFullscreen() const override;
    void toggleFullscreen() const override;
    void setWindowBorderless(bool borderless) const override;
    void beginScissorMode(int x, int y, int width, int height) const override;
    void endScissorMode() const override;
    void drawRing(int centerX, int centerY, float innerRadius, float outerRadius, float startAngle, float endAngle,
                  const vexil::color& colour) const override;
    void drawCube(const vexil::vec3D<float>& center, float width, float height, float depth, const vexil::color& colour) const override;

private:
    void record(std::string op, std::vector<float> numbers = {}, vexil::color colour = {}, const void* resource = nullptr,
                std::string text = {}) const;

    mutable std::vector<RecordedCall> calls_;
    mutable bool cursorVisible_{true};
    mutable bool cursorCaptured_{false};
    mutable bool scissor_{false};
    mutable bool in3D_{false};
    float targetFps_{0.0f};
};
