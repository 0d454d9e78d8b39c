#pragma once
// The input manager's state and its edge detection, apart from the window so it is testable headless.
// Events (from the window callbacks, or a test) change the "now" state; endFrame() turns it into
// the previous frame's state, so a press is seen as pressed during exactly one frame.
// A tap shorter than a frame (pressed and released between two polls: a slow frame, a loading
// frame, synthetic input) is not lost: its release waits for the next endFrame(), so the key
// reads as down and pressed for one frame.
// Typed characters are not lost either: several typed within one frame (a fast typist on a slow
// frame, synthetic input) wait in a short queue and come out one per frame, in typing order.

#include <array>
#include <cstddef>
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
    void onCharacter(unsigned int codePoint); // queued; dropped only when the queue is full
    void setKeyDown(InputKey key, bool down);

    bool isDown(InputKey key) const;
    bool isPressed(InputKey key) const;                   // down now, up at the previous endFrame
    std::vector<InputKey> keysDown() const;               // ascending InputKey order
    double wheelMove() const { return wheelMove_; }       // notches scrolled since the previous endFrame
    // The oldest typed character not yet handed out (one per frame), 0 for none.
    unsigned int charPressed() const { return typedCount_ == 0 ? 0u : typed_[0]; }

    // End of the frame's input: this frame's keys become the previous ones; the typed character
    // handed out this frame leaves the queue; the wheel is cleared.
    void endFrame();

    // More than anyone types in one frame, few enough that characters from held keys (their
    // repeats while riding) drain within a fraction of a second.
    static constexpr std::size_t TYPED_QUEUE_CAPACITY = 16;

private:
    static bool valid(InputKey key) { return static_cast<int>(key) < INPUT_KEY_COUNT; }
    static bool isMouseButton(InputKey key) { return key >= MOUSE_LEFT && key <= MOUSE_BUTTON_7; }
    void applyEvent(InputKey key, Action action);

    std::array<bool, INPUT_KEY_COUNT> keyDown_{};
    std::array<bool, INPUT_KEY_COUNT> keyDownBefore_{};
    std::array<bool, INPUT_KEY_COUNT> wentDownThisFrame_{}; // pressed since the last endFrame
    std::array<bool, INPUT_KEY_COUNT> releaseDeferred_{};   // released before any frame saw it down
    double wheelMove_{0.0};
    std::array<unsigned int, TYPED_QUEUE_CAPACITY> typed_{}; // oldest first
    std::size_t typedCount_{0};
};

} // namespace vexil
