#pragma once
// Keyboard and mouse through GLFW callbacks on the game window. The callbacks run inside the
// renderer's endDrawing (event polling); the frame loop calls update() after the scenes read input.

#include "input/IInputManager.hpp"
#include "input/InputState.hpp"

class InputManagerOpenGL final : public IInputManager {
public:
    // The one real input manager; built on first use, after the renderer opened its window.
    static InputManagerOpenGL& instance();

    bool isKeyDown(InputKey key) const override;
    bool isKeyPressed(InputKey key) const override;
    bool isMouseButtonDown(InputKey button) const override;
    bool isMouseButtonPressed(InputKey button) const override;
    vexil::vec2D<float> getMousePosition() const override;
    int getCharPressed() const override;
    std::vector<InputKey> getCurrentKeysDown() const override;
    double getMouseWheelMove() const override;
    void update() override;

    // Moves the cursor to (x, y) in window screen coordinates.
    void setMousePosition(int x, int y) const;
    // Forces a key's held state (as if its event had been polled).
    void setKeyStat(InputKey key, bool down) { state_.setKeyDown(key, down); }
    void onCharacter(unsigned int codePoint) override { state_.onCharacter(codePoint); }

    InputManagerOpenGL(const InputManagerOpenGL&) = delete;
    InputManagerOpenGL& operator=(const InputManagerOpenGL&) = delete;

private:
    InputManagerOpenGL(); // registers the key, mouse-button and scroll callbacks on the game window

    vexil::InputState state_;
};
