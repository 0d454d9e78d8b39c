/*
 * Runs the option screens' input state machine. Each frame, handle tracks the pointer and holds
 * everything back while the entry wait lasts. It then lets the pointer take the highlight, reads
 * the navigation keys (pressed, or held and paced by the repeat cooldown), runs the screen's extra
 * step and ESC, and confirms on press or on release. The outcome is a Frame: perform turns it into
 * sounds, the way back or an option's action, and the screen applies the cursor change it asks
 * for.
 */
#include "scenes/OptionMenuInput.hpp"

#include <algorithm>

#include "input/IInputManager.hpp"
#include "systems/AudioConfig.hpp"

void OptionMenuInput::enter() {
    confirmPressed_ = false;
    waitForRelease_ = rules_.waitOnEntry;
    selectedIndex_ = 0;
    repeatCooldown_ = 0.0f;
    if (rules_.resetPointerOnEntry) {
        usingMouse_ = true;
        // Forgetting the last position makes the first trackPointer of this entry count as a move,
        // unless the pointer happens to sit at (-1, -1).
        lastMousePosition_ = {-1.0f, -1.0f};
    }
    if (!rules_.pointer)
        usingMouse_ = false; // the keys lead from the start, and never hide the cursor
}

void OptionMenuInput::select(int option) {
    if (option >= 0 && option < rules_.optionCount)
        selectedIndex_ = option;
}

void OptionMenuInput::choose(int option, const IInputManager& input, Frame& frame) {
    select(option);
    // The current position is stored, so a resting pointer reads as unmoved next frame.
    // keysTakeOver then clears the pointer mode, and only a move restores it.
    lastMousePosition_ = input.getMousePosition();
    keysTakeOver(frame);
}

void OptionMenuInput::keysTakeOver(Frame& frame) {
    if (usingMouse_) {
        usingMouse_ = false;
        frame.cursor = Cursor::Hide;
    }
}

void OptionMenuInput::pointerTakesOver(Frame& frame) {
    if (!usingMouse_ && rules_.pointer) {
        usingMouse_ = true;
        frame.cursor = Cursor::Show;
    }
}

bool OptionMenuInput::trackPointer(const IInputManager& input, Frame& frame) {
    if (!rules_.pointer)
        return false;
    const vexil::vec2D<float> pointer = input.getMousePosition();
    // The comparison is exact, so any change in the reported position counts as movement.
    const bool moved = pointer.x != lastMousePosition_.x || pointer.y != lastMousePosition_.y;
    if (moved)
        pointerTakesOver(frame);
    lastMousePosition_ = pointer;
    return moved;
}

void OptionMenuInput::moveHighlight(int step, Frame& frame) {
    keysTakeOver(frame);
    frame.keyMoved = true;
    const int count = rules_.optionCount;
    if (count <= 0) { // nothing to highlight: the key is still heard where the screen wants it
        if (rules_.soundAtEdge)
            ++frame.highlightMoves;
        return;
    }
    // With wrap and 4 options, step -1 from 0 gives (0 - 1 + 4) % 4 = 3; without wrap it clamps to
    // 0. A grid step uses the same formula: with 3 columns and 7 options, DOWN from 5 gives (5 + 3
    // + 7) % 7 = 1.
    const int next = rules_.wrap ? (selectedIndex_ + step + count) % count : std::clamp(selectedIndex_ + step, 0, count - 1);
    // Without wrap, a key pressed at the edge leaves next equal to the current option, and it
    // sounds only when soundAtEdge is set.
    if (rules_.wrap || rules_.soundAtEdge || next != selectedIndex_)
        ++frame.highlightMoves;
    selectedIndex_ = next;
}

OptionMenuInput::Frame OptionMenuInput::handle(const IInputManager& input, std::span<const std::optional<HitBox>> hitBoxes,
                                               const ExtraStep& extraStep) {
    Frame frame;

    // The pointer is tracked before the wait check, so the position stays current and the cursor
    // can reappear even while confirms are held.
    const bool pointerMoved = trackPointer(input, frame);
    const vexil::vec2D<float> pointer = lastMousePosition_;

    const bool confirmHeld = input.isKeyDown(KEY_ENTER) || input.isKeyDown(KEY_SPACE) || input.isMouseButtonDown(MOUSE_LEFT) ||
                             (rules_.escapeHoldsTheWait && input.isKeyDown(KEY_ESCAPE));
    // While any confirm input is down, the frame returns carrying only the pointer's cursor
    // change.
    if (waitForRelease_) {
        if (confirmHeld)
            return frame;
        waitForRelease_ = false;
    }

    // Only the first box under the pointer counts. overOption is set even when that option already
    // holds the highlight.
    if (usingMouse_ && rules_.pointer) {
        for (int index = 0; index < static_cast<int>(hitBoxes.size()); ++index) {
            if (!hitBoxes[index] || !hitBoxes[index]->contains(pointer))
                continue;
            if (index != selectedIndex_ && (pointerMoved || !rules_.hoverNeedsMovement)) {
                selectedIndex_ = index;
                ++frame.highlightMoves;
            }
            frame.overOption = true;
            break;
        }
    }

    // While a confirm is held, navigation, the extra step and ESC are all skipped, so the
    // highlight cannot leave the option being pressed.
    if (!confirmPressed_) {
        const bool held = rules_.repeatSeconds > 0.0f;
        // With repeat on, keys read as down on every frame and the cooldown paces them; otherwise
        // a key counts only on the frame it goes down.
        const auto active = [&input, held](InputKey key) { return held ? input.isKeyDown(key) : input.isKeyPressed(key); };
        const bool vertical = rules_.axis == Axis::Vertical;
        // In a grid each direction is checked on its own, so RIGHT and DOWN together move by 1 +
        // columns in a single frame.
        if (rules_.axis == Axis::Grid) {
            if (active(KEY_RIGHT) || active(KEY_D))
                moveHighlight(+1, frame);
            if (active(KEY_LEFT) || active(KEY_A))
                moveHighlight(-1, frame);
            if (active(KEY_DOWN) || active(KEY_S))
                moveHighlight(+rules_.columns, frame);
            if (active(KEY_UP) || active(KEY_W))
                moveHighlight(-rules_.columns, frame);
        } else {
            const bool previous = vertical ? active(KEY_UP) || active(KEY_W) : active(KEY_LEFT) || active(KEY_A);
            const bool next = vertical ? active(KEY_DOWN) || active(KEY_S) : active(KEY_RIGHT) || active(KEY_D);
            // UP and DOWN pressed in the same frame step back and then forward: two moves, two
            // sounds, and the same option.
            if (!held) {
                if (previous)
                    moveHighlight(-1, frame);
                if (next)
                    moveHighlight(+1, frame);
            } else if (repeatReady() && (previous || next)) {
                // One step per repeat, the first direction first.
                moveHighlight(previous ? -1 : +1, frame);
                // Held keys do nothing more until tickRepeat has counted this back down to 0 or
                // below.
                startRepeat(rules_.repeatSeconds);
            }
        }
        if (extraStep)
            extraStep(input, frame);
        // ESC returns at once, so a frame never carries both back and a confirm.
        if (active(KEY_ESCAPE)) {
            frame.back = true;
            return frame;
        }
    }

    // In press mode the left button confirms only over an option. The early return leaves
    // confirmPressed_ false, so nothing is drawn as pressed.
    if (rules_.actOnPress) {
        if (input.isKeyPressed(KEY_ENTER) || input.isKeyPressed(KEY_SPACE) ||
            (frame.overOption && input.isMouseButtonPressed(MOUSE_LEFT)))
            frame.confirmed = selectedIndex_;
        return frame;
    }
    // In release mode, confirmPressed_ marks the hold that is drawn as pressed. The action fires
    // on the first frame in which none of these inputs is down.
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

void OptionMenuInput::perform(const Frame& frame, Actions& screen) {
    // One navigation sound per move, so two moves in a frame play it twice.
    for (int move = 0; move < frame.highlightMoves; ++move)
        screen.spawnSound(AudioConfig::Events::MENU_NAV);
    if (frame.back) {
        screen.spawnSound(AudioConfig::Events::MENU_OK);
        screen.goBack();
    } else if (frame.confirmed) {
        screen.spawnSound(AudioConfig::Events::MENU_OK);
        screen.carryOut(*frame.confirmed);
    }
}
