#pragma once
// Keyboard and mouse for headless tests: the test scripts what the window events would have
// set, frame by frame, and the edge detection is the real one (vexil::InputState).
//
//   ScriptedInput input;
//   vexil::ScopedService<IInputManager> seam{input};
//   input.press(KEY_ENTER);   // held from now on: isKeyPressed is true until the next update()
//   scene.update();           // sees ENTER pressed
//   input.update();           // what the frame loop does after the scenes; isKeyPressed is false now
//   input.release(KEY_ENTER);

#include "input/IInputManager.hpp"
#include "input/InputState.hpp"

class ScriptedInput : public IInputManager {
public:
    // --- scripting ---
    void press(InputKey key) { state_.setKeyDown(key, true); }    // key or button held from now on
    void release(InputKey key) { state_.setKeyDown(key, false); } // let go
    void setMousePosition(float x, float y) { mouse_ = {x, y}; }   // window pixels
    void scroll(double notches) { state_.onScroll(notches); }      // wheel moved, until the next update()
    void type(unsigned int codePoint) { state_.onCharacter(codePoint); } // a character typed, until the next update()
    // Presses a key for exactly one frame: pressed now, lifted by the next update().
    void tap(InputKey key);
    int updates() const { return updates_; } // how many times update() ran

    bool isKeyDown(InputKey key) const override { return state_.isDown(key); }
    bool isKeyPressed(InputKey key) const override { return state_.isPressed(key); }
    bool isMouseButtonDown(InputKey button) const override { return state_.isDown(button); }
    bool isMouseButtonPressed(InputKey button) const override { return state_.isPressed(button); }
    vexil::vec2D<float> getMousePosition() const override { return mouse_; }
    int getCharPressed() const override { return static_cast<int>(state_.charPressed()); }
    std::vector<InputKey> getCurrentKeysDown() const override { return state_.keysDown(); }
    double getMouseWheelMove() const override { return state_.wheelMove(); }
    void onCharacter(unsigned int codePoint) override { type(codePoint); }
    void update() override;

private:
    vexil::InputState state_;
    vexil::vec2D<float> mouse_{};
    std::vector<InputKey> tapped_;
    int updates_{0};
};
