/*
 * Turns GLFW keyboard, mouse-button and scroll callbacks into an InputState held by one lazily
 * built manager. The constructor registers the callbacks on the game window, and each callback
 * writes to instance().state_, so the manager must be built after the window opens. Queries read
 * that state, update ends its frame, and the cursor position is read straight from GLFW and scaled
 * by the renderer.
 */
#include "platform/glfw/InputManagerOpenGL.hpp"

#include <GLFW/glfw3.h>

#include "Graphics/IRenderer.hpp"
#include "ServiceSeam.hpp"
#include "platform/glfw/GameWindow.hpp"

template <>
IInputManager& vexil::ServiceSeam<IInputManager>::fallback() {
    return InputManagerOpenGL::instance();
}

namespace {

// InputState's table is written in GLFW's raw codes; these spot checks stop the build if GLFW
// numbers differ.
static_assert(GLFW_MOUSE_BUTTON_1 == 0 && GLFW_MOUSE_BUTTON_7 == 6 && GLFW_KEY_SPACE == 32 && GLFW_KEY_A == 65 &&
                  GLFW_KEY_W == 87 && GLFW_KEY_Z == 90 && GLFW_KEY_ESCAPE == 256 && GLFW_KEY_ENTER == 257 &&
                  GLFW_KEY_TAB == 258 && GLFW_KEY_BACKSPACE == 259 && GLFW_KEY_RIGHT == 262 && GLFW_KEY_UP == 265,
              "the InputState translation table is written in GLFW's key codes");

// Any action other than press or repeat counts as a release.
vexil::InputState::Action toAction(int glfwAction) {
    switch (glfwAction) {
    case GLFW_PRESS: return vexil::InputState::Action::Press;
    case GLFW_REPEAT: return vexil::InputState::Action::Repeat;
    default: return vexil::InputState::Action::Release;
    }
}

} // namespace

InputManagerOpenGL& InputManagerOpenGL::instance() {
    static InputManagerOpenGL manager;
    return manager;
}

InputManagerOpenGL::InputManagerOpenGL() {
    GLFWwindow* window = GameWindow::handle();
    if (window == nullptr) // no window yet (a tool or test without one): the state stays idle
        return;
    // The lambdas capture nothing, so they convert to GLFW's plain function pointers. They reach
    // the manager through instance().
    glfwSetScrollCallback(window, [](GLFWwindow*, double, double y) { instance().state_.onScroll(y); });
    glfwSetKeyCallback(window, [](GLFWwindow*, int key, int, int action, int) { instance().state_.onKey(key, toAction(action)); });
    glfwSetMouseButtonCallback(window,
                               [](GLFWwindow*, int button, int action, int) { instance().state_.onMouseButton(button, toAction(action)); });
}

bool InputManagerOpenGL::isKeyDown(InputKey key) const { return state_.isDown(key); }
bool InputManagerOpenGL::isKeyPressed(InputKey key) const { return state_.isPressed(key); }
bool InputManagerOpenGL::isMouseButtonDown(InputKey button) const { return state_.isDown(button); }
bool InputManagerOpenGL::isMouseButtonPressed(InputKey button) const { return state_.isPressed(button); }
int InputManagerOpenGL::getCharPressed() const { return static_cast<int>(state_.charPressed()); }
std::vector<InputKey> InputManagerOpenGL::getCurrentKeysDown() const { return state_.keysDown(); }
double InputManagerOpenGL::getMouseWheelMove() const { return state_.wheelMove(); }
void InputManagerOpenGL::update() { state_.endFrame(); }

vexil::vec2D<float> InputManagerOpenGL::getMousePosition() const {
    GLFWwindow* window = GameWindow::handle();
    if (window == nullptr)
        return {};
    double x = 0.0, y = 0.0;
    glfwGetCursorPos(window, &x, &y);
    const vexil::vec2D<float> scale = IRenderer::instance().getWindowContentScale();
    // Scaled by the content scale: with scale 2, a cursor at (100, 50) reads as (200, 100).
    return {static_cast<float>(x) * scale.x, static_cast<float>(y) * scale.y};
}

void InputManagerOpenGL::setMousePosition(int x, int y) const {
    if (GLFWwindow* window = GameWindow::handle())
        glfwSetCursorPos(window, x, y);
}
