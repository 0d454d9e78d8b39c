#include "scenes/OptionMenuInput.hpp"

#include <algorithm>

#include "input/IInputManager.hpp"

void OptionMenuInput::enter() {
    confirmPressed_ = false;
    waitForRelease_ = true;
    selectedIndex_ = 0;
    if (rules_.resetPointerOnEntry) {
        usingMouse_ = true;
        lastMousePosition_ = {-1.0f, -1.0f};
    }
}

void OptionMenuInput::moveHighlight(int step, Frame& frame) {
    if (usingMouse_) {
        usingMouse_ = false;
        frame.cursor = Cursor::Hide;
    }
    const int count = rules_.optionCount;
    if (count <= 0) { // nothing to highlight: the key is still heard where the screen wants it
        if (rules_.soundAtEdge)
            ++frame.highlightMoves;
        return;
    }
    const int next = rules_.wrap ? (selectedIndex_ + step + count) % count : std::clamp(selectedIndex_ + step, 0, count - 1);
    if (rules_.wrap || rules_.soundAtEdge || next != selectedIndex_)
        ++frame.highlightMoves;
    selectedIndex_ = next;
}

OptionMenuInput::Frame OptionMenuInput::handle(const IInputManager& input, std::span<const std::optional<HitBox>> hitBoxes,
                                               const ExtraStep& extraStep) {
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

    if (usingMouse_) {
        for (int index = 0; index < static_cast<int>(hitBoxes.size()); ++index) {
            if (!hitBoxes[index] || !hitBoxes[index]->contains(pointer))
                continue;
            if (index != selectedIndex_) {
                selectedIndex_ = index;
                ++frame.highlightMoves;
            }
            frame.overOption = true;
            break;
        }
    }

    if (!confirmPressed_) {
        const bool vertical = rules_.axis == Axis::Vertical;
        if (rules_.axis == Axis::Grid) {
            if (input.isKeyPressed(KEY_RIGHT) || input.isKeyPressed(KEY_D))
                moveHighlight(+1, frame);
            if (input.isKeyPressed(KEY_LEFT) || input.isKeyPressed(KEY_A))
                moveHighlight(-1, frame);
            if (input.isKeyPressed(KEY_DOWN) || input.isKeyPressed(KEY_S))
                moveHighlight(+rules_.columns, frame);
            if (input.isKeyPressed(KEY_UP) || input.isKeyPressed(KEY_W))
                moveHighlight(-rules_.columns, frame);
        } else {
            if (vertical ? input.isKeyPressed(KEY_UP) || input.isKeyPressed(KEY_W)
                         : input.isKeyPressed(KEY_LEFT) || input.isKeyPressed(KEY_A))
                moveHighlight(-1, frame);
            if (vertical ? input.isKeyPressed(KEY_DOWN) || input.isKeyPressed(KEY_S)
                         : input.isKeyPressed(KEY_RIGHT) || input.isKeyPressed(KEY_D))
                moveHighlight(+1, frame);
        }
        if (extraStep)
            extraStep(input, frame);
        if (input.isKeyPressed(KEY_ESCAPE)) {
            frame.back = true;
            return frame;
        }
    }

    if (rules_.actOnPress) {
        if (input.isKeyPressed(KEY_ENTER) || input.isKeyPressed(KEY_SPACE) ||
            (frame.overOption && input.isMouseButtonPressed(MOUSE_LEFT)))
            frame.confirmed = selectedIndex_;
        return frame;
    }
    if (input.isKeyDown(KEY_ENTER) || input.isKeyDown(KEY_SPACE) || (frame.overOption && input.isMouseButtonDown(MOUSE_LEFT)))
        confirmPressed_ = true;
    else if (confirmPressed_) {
        // The release. With only the left button holding the confirm, moving the pointer off
        // every option counts as a release too.
        confirmPressed_ = false;
        frame.confirmed = selectedIndex_;
    }
    return frame;
}
