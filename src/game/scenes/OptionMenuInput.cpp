#include "scenes/OptionMenuInput.hpp"

#include "input/IInputManager.hpp"

void OptionMenuInput::enter() {
    confirmPressed_ = false;
    waitForRelease_ = true;
    selectedIndex_ = 0;
}

OptionMenuInput::Frame OptionMenuInput::handle(const IInputManager& input,
                                               std::span<const std::optional<HitBox>> hitBoxes) {
    Frame frame;

    const vexil::vec2D<float> pointer = input.getMousePosition();
    if ((pointer.x != lastMousePosition_.x || pointer.y != lastMousePosition_.y) && !usingMouse_) {
        usingMouse_ = true;
        frame.cursor = Cursor::Show;
    }
    lastMousePosition_ = pointer;

    const bool confirmHeld = input.isKeyDown(KEY_ENTER) || input.isKeyDown(KEY_SPACE) || input.isMouseButtonDown(MOUSE_LEFT);
    if (waitForRelease_) {
        if (confirmHeld)
            return frame;
        waitForRelease_ = false;
    }

    bool overOption = false;
    if (usingMouse_) {
        for (int index = 0; index < static_cast<int>(hitBoxes.size()); ++index) {
            if (!hitBoxes[index] || !hitBoxes[index]->contains(pointer))
                continue;
            if (index != selectedIndex_) {
                selectedIndex_ = index;
                ++frame.highlightMoves;
            }
            overOption = true;
            break;
        }
    }

    if (!confirmPressed_) {
        const auto moveHighlight = [&](int step) {
            if (usingMouse_) {
                usingMouse_ = false;
                frame.cursor = Cursor::Hide;
            }
            ++frame.highlightMoves;
            selectedIndex_ = (selectedIndex_ + step + optionCount_) % optionCount_;
        };
        if (input.isKeyPressed(KEY_UP) || input.isKeyPressed(KEY_W))
            moveHighlight(-1);
        if (input.isKeyPressed(KEY_DOWN) || input.isKeyPressed(KEY_S))
            moveHighlight(+1);
        if (input.isKeyPressed(KEY_ESCAPE)) {
            frame.back = true;
            return frame;
        }
    }

    if (input.isKeyDown(KEY_ENTER) || input.isKeyDown(KEY_SPACE) || (overOption && input.isMouseButtonDown(MOUSE_LEFT)))
        confirmPressed_ = true;
    else if (confirmPressed_) {
        // The release. With only the left button holding the confirm, moving the pointer off
        // every option counts as a release too.
        confirmPressed_ = false;
        frame.confirmed = selectedIndex_;
    }
    return frame;
}
