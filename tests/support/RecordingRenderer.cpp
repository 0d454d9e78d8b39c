/*
 * Records each renderer call that logs as an entry in calls_, in call order. An entry holds the
 * call's name, its numeric arguments flattened into one float list, its colour, the address of any
 * model, texture or animator it was given, and its text. Some queries (screen size, frame time,
 * content scale, fullscreen) answer from fields without logging, while the mode, cursor and window
 * calls also update the state those queries and flags report. callsOf, count, drawnTexts and
 * drewText read the log back.
 */
#include "support/RecordingRenderer.hpp"

#include <algorithm>

#include "Graphics/Utf8.hpp"

namespace {

std::vector<float> xyz(const vexil::vec3D<float>& v) { return {v.x, v.y, v.z}; }

std::vector<float> join(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A camera flattens to ten numbers: position, target and up as x, y, z each, then fovy.
std::vector<float> cameraNumbers(const vexil::Camera& c) { return join({xyz(c.position), xyz(c.target), xyz(c.up), {c.fovy}}); }

float f(int value) { return static_cast<float>(value); }

} // namespace

// Const like the draw calls that use it, yet it still appends to calls_.
void RecordingRenderer::record(std::string op, std::vector<float> numbers, vexil::color colour, const void* resource, std::string text) const {
    calls_.push_back(RecordedCall{std::move(op), std::move(text), std::move(numbers), colour, resource});
}

// Returns copies of the matching entries in call order, or an empty list when none match.
std::vector<RecordedCall> RecordingRenderer::callsOf(std::string_view op) const {
    std::vector<RecordedCall> matching;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(matching), [&](const RecordedCall& c) { return c.op == op; });
    return matching;
}

int RecordingRenderer::count(std::string_view op) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const RecordedCall& c) { return c.op == op; }));
}

std::vector<std::string> RecordingRenderer::drawnTexts() const {
    std::vector<std::string> texts;
    for (const RecordedCall& c : calls_)
        if (c.op == "drawText") texts.push_back(c.text);
    return texts;
}

// Searches drawText entries only, not measureText; an empty substring is true once any text has
// been drawn.
bool RecordingRenderer::drewText(std::string_view substring) const {
    const auto texts = drawnTexts();
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(substring) != std::string::npos; });
}

// Stores the size so that later getScreenWidth and getScreenHeight calls report it; the title goes
// into the entry's text.
void RecordingRenderer::initWindow(int width, int height, int fps, std::string_view title) {
    screenWidth = width;
    screenHeight = height;
    record("initWindow", {f(width), f(height), f(fps)}, {}, nullptr, std::string{title});
}
// Every poll is logged, so count("windowShouldClose") tells how often the window was asked.
bool RecordingRenderer::windowShouldClose() const { record("windowShouldClose"); return shouldClose; }
void RecordingRenderer::closeWindow() const { record("closeWindow"); }
void RecordingRenderer::beginDrawing() const { record("beginDrawing"); }
void RecordingRenderer::endDrawing() const { record("endDrawing"); }
void RecordingRenderer::clearBackground(const vexil::color& colour) const { record("clearBackground", {}, colour); }
// in3D_ tracks whether the 3D mode is open; the entry holds the camera's ten numbers.
void RecordingRenderer::beginMode3D(const vexil::Camera& camera) const {
    in3D_ = true;
    record("beginMode3D", cameraNumbers(camera));
}
void RecordingRenderer::endMode3D() const {
    in3D_ = false;
    record("endMode3D");
}
void RecordingRenderer::drawCircle(int x, int y, float radius, const vexil::color& colour) const {
    record("drawCircle", {f(x), f(y), radius}, colour);
}
void RecordingRenderer::drawCircleLines(int x, int y, float radius, const vexil::color& colour) const {
    record("drawCircleLines", {f(x), f(y), radius}, colour);
}
void RecordingRenderer::drawLine(int x1, int y1, int x2, int y2, const vexil::color& colour) const {
    record("drawLine", {f(x1), f(y1), f(x2), f(y2)}, colour);
}
void RecordingRenderer::drawText(std::string_view text, int x, int y, int fontSize, const vexil::color& colour) const {
    record("drawText", {f(x), f(y), f(fontSize)}, colour, nullptr, std::string{text});
}
// Only scale and colour are logged; the transform is ignored and the model is identified by its
// address.
void RecordingRenderer::drawModel(const Model3D_CMP& model, const TransformCMP&, float scale, const vexil::color& colour) const {
    record("drawModel", {scale}, colour, &model);
}
void RecordingRenderer::drawGrid(int slices, float spacing) const { record("drawGrid", {f(slices), spacing}); }
void RecordingRenderer::drawRectangle(int x, int y, int width, int height, const vexil::color& colour, float rotation) const {
    record("drawRectangle", {f(x), f(y), f(width), f(height), rotation}, colour);
}
// Logs the request, then defers to measuringRenderer when one is set. Otherwise the width is the
// decoded length times fontSize times the percent, in integer arithmetic: 3 characters at size 15
// and 55 percent give 3 * 15 * 55 / 100 = 2475 / 100 = 24, truncated.
int RecordingRenderer::measureText(std::string_view text, int fontSize) const {
    record("measureText", {f(fontSize)}, {}, nullptr, std::string{text});
    if (measuringRenderer != nullptr)
        return measuringRenderer->measureText(text, fontSize);
    const auto codePoints = static_cast<int>(vexil::decodeUtf8(text).size());
    return codePoints * fontSize * textWidthPerCharacterPercent / 100;
}
int RecordingRenderer::getScreenWidth() const { return screenWidth; }
int RecordingRenderer::getScreenHeight() const { return screenHeight; }
// The three cursor calls set visibility and capture together: show frees the cursor, hide captures
// it, and hideCursorUncaptured hides it without capture.
void RecordingRenderer::showCursor() const {
    cursorVisible_ = true;
    cursorCaptured_ = false;
    record("showCursor");
}
void RecordingRenderer::hideCursor() const {
    cursorVisible_ = false;
    cursorCaptured_ = true;
    record("hideCursor");
}
void RecordingRenderer::hideCursorUncaptured() const {
    cursorVisible_ = false;
    cursorCaptured_ = false;
    record("hideCursorUncaptured");
}
// Ten numbers: position, rotation axis, angle, then scale x, y, z.
void RecordingRenderer::drawModelEx(const vexil::ModelNew& model, const vexil::vec3D<float>& position, const vexil::vec3D<float>& axis,
                                    float angle, const vexil::vec3D<float>& scale, const vexil::color& colour) const {
    record("drawModelEx", join({xyz(position), xyz(axis), {angle}, xyz(scale)}), colour, &model);
}
void RecordingRenderer::drawCubeWireFrame(const vexil::vec3D<float>& position, const vexil::vec3D<float>& offset, float angle, float width,
                                          float height, float depth, const vexil::color& colour) const {
    record("drawCubeWireFrame", join({xyz(position), xyz(offset), {angle, width, height, depth}}), colour);
}
void RecordingRenderer::drawPoint3D(const vexil::vec3D<float>& point, const vexil::color& colour) const {
    record("drawPoint3D", xyz(point), colour);
}
// Textures, like models, are identified by address, so a test can match an entry against the
// object it expects.
void RecordingRenderer::drawTexture(const vexil::texture& texture, int x, int y, const vexil::color& tint) const {
    record("drawTexture", {f(x), f(y)}, tint, &texture);
}
void RecordingRenderer::drawTextureEx(const vexil::texture& texture, const vexil::vec2D<float>& position, float rotation, float scale,
                                      const vexil::color& tint) const {
    record("drawTextureEx", {position.x, position.y, rotation, scale}, tint, &texture);
}
float RecordingRenderer::getFrameTime() const { return frameTime; }
void RecordingRenderer::drawSphere(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const {
    record("drawSphere", join({xyz(center), {radius}}), colour);
}
void RecordingRenderer::drawLine3D(const vexil::vec3D<float>& start, const vexil::vec3D<float>& end, const vexil::color& colour) const {
    record("drawLine3D", join({xyz(start), xyz(end)}), colour);
}
void RecordingRenderer::drawTriangle(const vexil::vec2D<float>& a, const vexil::vec2D<float>& b, const vexil::vec2D<float>& c,
                                     const vexil::color& colour) const {
    record("drawTriangle", {a.x, a.y, b.x, b.y, c.x, c.y}, colour);
}
// Logs the point and the camera but returns the scripted worldToScreen whatever they are.
vexil::vec2D<float> RecordingRenderer::getWorldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera) const {
    record("getWorldToScreen", join({xyz(point), cameraNumbers(camera)}));
    return worldToScreen;
}
void RecordingRenderer::drawSphereWires(const vexil::vec3D<float>& center, float radius, const vexil::color& colour) const {
    record("drawSphereWires", join({xyz(center), {radius}}), colour);
}
// Logs the animator by address along with the speed; no animation is advanced.
void RecordingRenderer::updateAnimations(vexil::Animator& animator, float speed) { record("updateAnimations", {speed}, {}, &animator); }
vexil::vec2D<float> RecordingRenderer::getWindowContentScale() const { return contentScale; }
// targetFps_ holds the last rate set, and setFPSToMax stores 0 in its place.
void RecordingRenderer::setTargetFPS(float fps) {
    targetFps_ = fps;
    record("setTargetFPS", {fps});
}
void RecordingRenderer::setFPSToMax() {
    targetFps_ = 0.0f;
    record("setFPSToMax");
}
bool RecordingRenderer::isWindowFullscreen() const { return fullscreen; }
// Flips the state isWindowFullscreen reports, so two toggles restore it.
void RecordingRenderer::toggleFullscreen() const {
    fullscreen = !fullscreen;
    record("toggleFullscreen");
}
// The flag is logged as 1 or 0 and not stored.
void RecordingRenderer::setWindowBorderless(bool borderless) const { record("setWindowBorderless", {borderless ? 1.0f : 0.0f}); }
// scissor_ marks an open scissor region until endScissorMode.
void RecordingRenderer::beginScissorMode(int x, int y, int width, int height) const {
    scissor_ = true;
    record("beginScissorMode", {f(x), f(y), f(width), f(height)});
}
void RecordingRenderer::endScissorMode() const {
    scissor_ = false;
    record("endScissorMode");
}
void RecordingRenderer::drawRing(int centerX, int centerY, float innerRadius, float outerRadius, float startAngle, float endAngle,
                                 const vexil::color& colour) const {
    record("drawRing", {f(centerX), f(centerY), innerRadius, outerRadius, startAngle, endAngle}, colour);
}
void RecordingRenderer::drawCube(const vexil::vec3D<float>& center, float width, float height, float depth, const vexil::color& colour) const {
    record("drawCube", join({xyz(center), {width, height, depth}}), colour);
}
