#pragma once
// The input service of a process without a keyboard: nothing is ever held. The game server
// installs it so that nothing it runs reaches for a window's keyboard; its players' keys come
// from their input messages, and it tells the item pass itself that local keys are ignored.
#include <vector>

#include "input/IInputManager.hpp"

class NoKeyboard final : public IInputManager {
public:
    bool isKeyDown(InputKey) const override { return false; }
    bool isKeyPressed(InputKey) const override { return false; }
    bool isMouseButtonDown(InputKey) const override { return false; }
    bool isMouseButtonPressed(InputKey) const override { return false; }
    vexil::vec2D<float> getMousePosition() const override { return {}; }
    int getCharPressed() const override { return 0; }
    std::vector<InputKey> getCurrentKeysDown() const override { return {}; }
    double getMouseWheelMove() const override { return 0.0; }
    void onCharacter(unsigned int) override {}
    void update() override {}
};
