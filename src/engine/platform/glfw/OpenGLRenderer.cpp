#include "platform/glfw/OpenGLRenderer.hpp"

#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include <glad/gl.h>
// glad must come first: it provides the GL declarations GLFW would otherwise take from the system.
#include <GLFW/glfw3.h>

#include "Check.hpp"
#include "EngineContent.hpp"
#include "Graphics/Primitives2D.hpp"
#include "Graphics/ResourceManager.hpp"
#include "ServiceSeam.hpp"
#include "input/IInputManager.hpp"
#include "platform/glfw/GameWindow.hpp"

#include <stb_image.h>

template <>
IRenderer& vexil::ServiceSeam<IRenderer>::fallback() {
    return OpenGLRenderer::instance();
}

namespace {

void sleepSeconds(double seconds) {
    const auto wholeSeconds = static_cast<time_t>(seconds);
    timespec request{wholeSeconds, static_cast<long>((seconds - static_cast<double>(wholeSeconds)) * 1e9)};
    timespec remaining{};
    while (nanosleep(&request, &remaining) == -1 && errno == EINTR) // resume after a signal
        request = remaining;
}

// After a change of window mode: the framebuffer-size callback sets the viewport only when events
// are next polled, at the end of a frame; until then a frame would be drawn with the new screen
// size's projection into the old viewport.
void matchViewportTo(int width, int height) { glViewport(0, 0, width, height); }

// Mesa's software renderer builds every frame's binned scene in blocks it allocates and frees
// again at the end of the frame; by default glibc hands freed memory at the top of the heap back
// to the kernel and serves big blocks with fresh mappings, so each frame faulted in megabytes of
// new pages, and whether it did depended on where other allocations happened to lie in the heap
// (frames were fast or three times slower from one run to the next). Keeping the memory in the
// process makes the per-frame blocks reuse pages already touched.
void keepFreedMemoryForReuse() {
    constexpr int bigBlock = 32 * 1024 * 1024; // served from the heap below this, never by its own mapping
    constexpr int keptAtTop = 256 * 1024 * 1024;
    constexpr int growthPad = 16 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, bigBlock);
    mallopt(M_TRIM_THRESHOLD, keptAtTop);
    mallopt(M_TOP_PAD, growthPad);
}

const GLFWvidmode* primaryVideoMode() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    return monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
}

} // namespace

OpenGLRenderer& OpenGLRenderer::instance() {
    static OpenGLRenderer renderer;
    return renderer;
}

// Runs during static destruction, when the program has already closed the window on every way
// out it controls. A window still open here (an exit nobody closed it for) is left to the
// operating system: tearing a context down while the driver's own threads are being stopped by
// exit can hang the process for good.
OpenGLRenderer::~OpenGLRenderer() {
    if (window == nullptr)
        glyphs.clear();
}

void OpenGLRenderer::initWindow(int width, int height, int /*fps: the monitor sets the pace*/, std::string_view title) {
    VEXIL_CHECK(window == nullptr, "the game window is already open");
    keepFreedMemoryForReuse();
    glfwSetErrorCallback([](int code, const char* description) { std::fprintf(stderr, "torvane: GLFW error %d: %s\n", code, description); });
#if GLFW_VERSION_MAJOR > 3 || (GLFW_VERSION_MAJOR == 3 && GLFW_VERSION_MINOR >= 4)
    glfwInitHint(GLFW_WAYLAND_LIBDECOR, GLFW_WAYLAND_DISABLE_LIBDECOR);
#endif
    VEXIL_CONTENT_CHECK(glfwInit() == GLFW_TRUE, "cannot open the game window: the windowing system (GLFW) failed to initialise; is a display available?");

    const GLFWvidmode* mode = primaryVideoMode();
    if (mode != nullptr) {
        glfwWindowHint(GLFW_RED_BITS, mode->redBits);
        glfwWindowHint(GLFW_GREEN_BITS, mode->greenBits);
        glfwWindowHint(GLFW_BLUE_BITS, mode->blueBits);
        glfwWindowHint(GLFW_REFRESH_RATE, mode->refreshRate);
    }
    // A full-screen game that minimises itself whenever focus moves is more surprise than help,
    // and without a window manager (Xvfb, kiosks) the attempt only fails with an error.
    glfwWindowHint(GLFW_AUTO_ICONIFY, GLFW_FALSE);
    const std::string titleText{title};
    window = glfwCreateWindow(width, height, titleText.c_str(), nullptr, nullptr);
    VEXIL_CONTENT_CHECK(window != nullptr, "cannot open the game window: no OpenGL context could be created");
    glfwMakeContextCurrent(window);
    GameWindow::opened(window);
    vexil::contentFailureCleanup = [] { OpenGLRenderer::instance().closeWindow(); };
    VEXIL_CHECK(gladLoadGL(glfwGetProcAddress) != 0, "cannot load the OpenGL functions of the window's context");
    glfwSwapInterval(1);
    glfwSetWindowUserPointer(window, this);
    glfwSetFramebufferSizeCallback(window, [](GLFWwindow* resized, int w, int h) {
        static_cast<OpenGLRenderer*>(glfwGetWindowUserPointer(resized))->followFramebuffer(w, h);
    });

    screenWidth = windowedWidth = width;
    screenHeight = windowedHeight = height;
    targetFrameTime = vexil::FramePacer::frameTimeForRefreshRate(mode != nullptr ? mode->refreshRate : 0);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    glfwSetCharCallback(window, [](GLFWwindow*, unsigned int codePoint) { IInputManager::instance().onCharacter(codePoint); });

    // Compiling a program costs milliseconds each on a software renderer: only the image
    // program comes now, the others with the glyphs in finishSetUp, behind the first picture.
    initImageProgram();
    initPrimitiveBuffers();

    static_cast<IRenderer&>(*this).toggleFullscreen();
    pacer.restart(glfwGetTime());
    setCustomCursor(vexil::EngineContent::current().cursorImage.c_str());
}

void OpenGLRenderer::finishSetUp() {
    VEXIL_CHECK(window != nullptr, "the renderer's set-up was finished before its window was opened");
    if (setUpFinished)
        return;
    setUpFinished = true;
    initShaders();
    initFontTexture();
}

bool OpenGLRenderer::windowShouldClose() const { return window == nullptr || glfwWindowShouldClose(window) == GLFW_TRUE; }

void OpenGLRenderer::closeWindow() const {
    if (window == nullptr)
        return;
    vexil::contentFailureCleanup = nullptr;
    glfwMakeContextCurrent(window);
    // The cache's textures, meshes and programs live in this context: they go first, while it exists.
    vexil::ResourceManager::instance().releaseAll();
    const std::uint32_t vaos[] = {lineVAO, circleVAO, rectVAO, quadVAO, textVAO, polygonVAO};
    const std::uint32_t vbos[] = {lineVBO, circleVBO, rectVBO, quadVBO, textVBO, polygonVBO};
    glDeleteVertexArrays(6, vaos);
    glDeleteBuffers(6, vbos);
    shapeBatch.release();
    const std::vector<std::uint32_t> glyphTextures = glyphs.textureIds();
    glDeleteTextures(static_cast<GLsizei>(glyphTextures.size()), glyphTextures.data());
    auto& self = const_cast<OpenGLRenderer&>(*this);
    if (customCursor != nullptr)
        glfwDestroyCursor(static_cast<GLFWcursor*>(customCursor));
    self.customCursor = nullptr;
    glfwDestroyWindow(window);
    GameWindow::closed();
    window = nullptr;
    setUpFinished = false;
    self.glyphs.clear();
    glfwTerminate();
}

void OpenGLRenderer::beginDrawing() const { pacer.beginFrame(glfwGetTime()); }

void OpenGLRenderer::endDrawing() const {
    glfwSwapBuffers(window);
    glfwPollEvents();
    const double now = glfwGetTime();
    const double left = pacer.endFrame(targetFrameTime, now) - now;
    if (left > 0.0)
        sleepSeconds(left);
}

void OpenGLRenderer::clearBackground(const vexil::color& c) const {
    glClearColor(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
                 static_cast<float>(c.a) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OpenGLRenderer::setTargetFPS(float fps) { targetFrameTime = vexil::FramePacer::frameTimeForFps(fps); }

void OpenGLRenderer::setFPSToMax() {
    const GLFWvidmode* mode = primaryVideoMode();
    targetFrameTime = vexil::FramePacer::frameTimeForRefreshRate(mode != nullptr ? mode->refreshRate : 0);
}

vexil::vec2D<float> OpenGLRenderer::getWindowContentScale() const {
    float x = 1.0f, y = 1.0f;
    if (window != nullptr)
        glfwGetWindowContentScale(window, &x, &y);
    return {x, y};
}

bool OpenGLRenderer::isWindowFullscreen() const { return window != nullptr && glfwGetWindowMonitor(window) != nullptr; }

void OpenGLRenderer::toggleFullscreen() const {
    if (window == nullptr)
        return;
    if (static_cast<const IRenderer&>(*this).isWindowFullscreen()) {
        glfwSetWindowMonitor(window, nullptr, 0, 0, windowedWidth, windowedHeight, GLFW_DONT_CARE);
        screenWidth = windowedWidth;
        screenHeight = windowedHeight;
        matchViewportTo(screenWidth, screenHeight);
        return;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) { // no monitor to fill (headless, unplugged): stay windowed
        std::fprintf(stderr, "torvane: no monitor found; staying in a window\n");
        return;
    }
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    screenWidth = mode->width;
    screenHeight = mode->height;
    matchViewportTo(screenWidth, screenHeight);
}

void OpenGLRenderer::followFramebuffer(int width, int height) {
    glViewport(0, 0, width, height);
    if (width <= 0 || height <= 0) // minimised: nothing is shown, and a zero-sized projection is not one
        return;
    screenWidth = width;
    screenHeight = height;
    if (!static_cast<const IRenderer&>(*this).isWindowFullscreen()) {
        windowedWidth = width; // the size the window comes back to from full screen
        windowedHeight = height;
    }
}

void OpenGLRenderer::setWindowBorderless(bool borderless) const {
    if (window != nullptr)
        glfwSetWindowAttrib(window, GLFW_DECORATED, borderless ? GLFW_FALSE : GLFW_TRUE);
}

void OpenGLRenderer::showCursor() const {
    if (window != nullptr)
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);
}

void OpenGLRenderer::hideCursor() const {
    if (window == nullptr)
        return;
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);
}

void OpenGLRenderer::hideCursorUncaptured() const {
    if (window != nullptr)
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
}

void OpenGLRenderer::beginScissorMode(int x, int y, int width, int height) const {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
}

void OpenGLRenderer::endScissorMode() const { glDisable(GL_SCISSOR_TEST); }

void OpenGLRenderer::setCustomCursor(const char* path) {
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        std::fprintf(stderr, "AVISO: No se pudo cargar la imagen del cursor desde: %s\n", path);
        std::fflush(stderr);
        return;
    }
    GLFWimage image{width, height, pixels};
    GLFWcursor* cursor = glfwCreateCursor(&image, 0, 0);
    if (cursor != nullptr && window != nullptr) {
        glfwSetCursor(window, cursor);
        if (customCursor != nullptr)
            glfwDestroyCursor(static_cast<GLFWcursor*>(customCursor));
        customCursor = cursor;
    }
    stbi_image_free(pixels);
}

void OpenGLRenderer::resetCursor() {
    if (window != nullptr)
        glfwSetCursor(window, nullptr);
}

glm::mat4 OpenGLRenderer::pixelProjection() const {
    return vexil::primitives2D::pixelProjection(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
}

void OpenGLRenderer::restoreDrawState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindVertexArray(0);
}

void OpenGLRenderer::setMatrix4(std::int32_t location, const float* matrix) {
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

const OpenGLRenderer::ProgramUniforms& OpenGLRenderer::uniformsOf(std::uint32_t program) const {
    for (const ProgramUniforms& known : programUniforms)
        if (known.program == program) return known;
    const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    return programUniforms.emplace_back(ProgramUniforms{program, at("projection"), at("view"), at("model"), at("tintColor"), at("viewPos"),
                                                  at("light.position"), at("light.ambient"), at("light.diffuse"), at("light.specular"),
                                                  at("material.shininess"), at("material.diffuse"), at("material.specular"),
                                                  at("material.hasTexture"), at("material.diffuseColor"), at("material.ambientColor"),
                                                  at("material.specularColor"), at("texture1"), at("finalBonesMatrices[0]")});
}

void OpenGLRenderer::setColor(std::int32_t location, const vexil::color& c) {
    glUniform4f(location, static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                static_cast<float>(c.b) / 255.0f, static_cast<float>(c.a) / 255.0f);
}
