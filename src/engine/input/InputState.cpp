/*
 * Keeps the input manager's key, button, wheel and typed-character state. Events from the window
 * or a test enter through onKey, onMouseButton, onScroll and onCharacter. Queries read the state
 * during the frame, and endFrame must run once after those reads to roll it into the previous
 * frame's state.
 */
#include "input/InputState.hpp"

#include <algorithm>

namespace vexil {

// GLFW's key codes and button numbers are fixed by its ABI; InputManagerOpenGL.cpp checks them
// against glfw3.h so this table needs no window headers.
std::optional<InputKey> InputState::translate(int glfwCode) {
    switch (glfwCode) {
    case 0: return MOUSE_LEFT;
    case 1: return MOUSE_RIGHT;
    case 2: return MOUSE_MIDDLE;
    case 3: return MOUSE_BUTTON_4;
    case 4: return MOUSE_BUTTON_5;
    case 5: return MOUSE_BUTTON_6;
    case 6: return MOUSE_BUTTON_7;
    case 32: return KEY_SPACE;
    case 65: return KEY_A;
    case 67: return KEY_C;
    case 68: return KEY_D;
    case 69: return KEY_E;
    case 73: return KEY_I;
    case 80: return KEY_P;
    case 81: return KEY_Q;
    case 83: return KEY_S;
    case 87: return KEY_W;
    case 88: return KEY_X;
    case 90: return KEY_Z;
    case 256: return KEY_ESCAPE;
    case 257: return KEY_ENTER;
    case 258: return KEY_TAB;
    case 259: return KEY_BACKSPACE;
    case 262: return KEY_RIGHT;
    case 263: return KEY_LEFT;
    case 264: return KEY_DOWN;
    case 265: return KEY_UP;
    // Any other code, negative ones included, gives no key, so onKey and onMouseButton drop its
    // event.
    default: return std::nullopt;
    }
}

void InputState::onKey(int glfwKey, Action action) {
    // Key codes 0..6 do not exist in GLFW; only the mouse-button path may produce the button keys.
    const auto key = translate(glfwKey);
    if (!key || isMouseButton(*key))
        return;
    applyEvent(*key, action);
}

void InputState::onMouseButton(int glfwButton, Action action) {
    const auto key = translate(glfwButton);
    if (!key || !isMouseButton(*key))
        return;
    applyEvent(*key, action);
}

void InputState::applyEvent(InputKey key, Action action) {
    // A press also cancels a pending release, so a press, a release and another press within one
    // frame leave the key down.
    if (action == Action::Press) {
        keyDown_[key] = true;
        wentDownThisFrame_[key] = true;
        releaseDeferred_[key] = false;
    } else if (action == Action::Release) {
        // A press and a release before endFrame leave the key down, so the frame reads it as
        // pressed; endFrame then lifts it.
        if (wentDownThisFrame_[key])
            releaseDeferred_[key] = true; // no frame has seen it down yet
        else
            keyDown_[key] = false;
    }
}

void InputState::setKeyDown(InputKey key, bool down) {
    // The valid check keeps a cast value at or past INPUT_KEY_COUNT from indexing outside the
    // arrays.
    if (valid(key)) keyDown_[key] = down;
}

bool InputState::isDown(InputKey key) const { return valid(key) && keyDown_[key]; }

bool InputState::isPressed(InputKey key) const { return valid(key) && keyDown_[key] && !keyDownBefore_[key]; }

std::vector<InputKey> InputState::keysDown() const {
    std::vector<InputKey> keys;
    for (int k = 0; k < INPUT_KEY_COUNT; ++k)
        if (keyDown_[k]) keys.push_back(static_cast<InputKey>(k));
    return keys;
}

void InputState::endFrame() {
    // Copying first keeps in keyDownBefore_ what this frame read, before the deferred releases
    // lift their keys.
    keyDownBefore_ = keyDown_;
    for (int k = 0; k < INPUT_KEY_COUNT; ++k)
        if (releaseDeferred_[k])
            keyDown_[k] = false;
    wentDownThisFrame_ = {};
    releaseDeferred_ = {};
    // The character handed out this frame leaves the queue as the rest shift down one: a queue of
    // a, b becomes b.
    if (typedCount_ > 0) {
        std::copy(typed_.begin() + 1, typed_.begin() + static_cast<std::ptrdiff_t>(typedCount_), typed_.begin());
        --typedCount_;
    }
    wheelMove_ = 0.0;
}

void InputState::onCharacter(unsigned int codePoint) {
    // Zero is refused because charPressed uses 0 for none; when the queue is full the new
    // character is lost and the older ones stay.
    if (codePoint == 0 || typedCount_ == typed_.size())
        return;
    typed_[typedCount_++] = codePoint;
}

} // namespace vexil
