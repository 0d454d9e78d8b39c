#pragma once
// The input manager's state and its edge detection, apart from the window so it is testable headless.
// Events (from the window callbacks, or a test) change the "now" state; endFrame() turns it into
// the previous frame's state, so a press is seen as pressed during exactly one frame.
// A tap shorter than a frame (pressed and released between two polls: a slow frame, a loading
// frame, synthetic input) is not lost: its release waits for the next endFrame(), so the key
// reads as down and pressed for one frame.

#include <array>
#include <optional>
#include <vector>

#include "input/InputKey.hpp"

namespace vexil {

class InputState {
public:
    // The InputKey of a GLFW key code or mouse-button number (both go through one table); none for keys the game ignores.
    static std::optional<InputKey> translate(int glfwCode);

    // A key or button event: press sets it down, release lifts it; repeats change nothing.
    enum class Action { Release, Press, Repeat };
    void onKey(int glfwKey, Action action);
    void onMouseButton(int glfwButton, Action action);
    void onScroll(double yOffset) { wheelMove_ += yOffset; }
    void onCharacter(unsigned int codePoint) { charPressed_ = codePoint; } // the last character typed wins
    void setKeyDown(InputKey key, bool down);

    bool isDown(InputKey key) const;
    bool isPressed(InputKey key) const;                   // down now, up at the previous endFrame
    std::vector<InputKey> keysDown() const;               // ascending InputKey order
    double wheelMove() const { return wheelMove_; }       // notches scrolled since the previous endFrame
    unsigned int charPressed() const { return charPressed_; } // code point typed since the previous endFrame, 0 for none

    // End of the frame's input: this frame's keys become the previous ones; typed character and wheel cleared.
    void endFrame();

private:
    static bool valid(InputKey key) { return static_cast<int>(key) < INPUT_KEY_COUNT; }
    static bool isMouseButton(InputKey key) { return key >= MOUSE_LEFT && key <= MOUSE_BUTTON_7; }
    void applyEvent(InputKey key, Action action);

    std::array<bool, INPUT_KEY_COUNT> keyDown_{};
    std::array<bool, INPUT_KEY_COUNT> keyDownBefore_{};
    std::array<bool, INPUT_KEY_COUNT> wentDownThisFrame_{}; // pressed since the last endFrame
    std::array<bool, INPUT_KEY_COUNT> releaseDeferred_{};   // released before any frame saw it down
    double wheelMove_{0.0};
    unsigned int charPressed_{0};
};

} // namespace vexil
