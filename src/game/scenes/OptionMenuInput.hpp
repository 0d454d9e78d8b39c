#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "vec2D.hpp"

class IInputManager;

// The input convention of the option screens, as one state machine: the pointer against the
// keyboard (cursor shown or hidden), a wait on entry until ENTER, SPACE and the left button
// are all up (a confirm still held from the previous screen never acts on the new one), hover,
// navigation keys, ESC for the way back, and confirm. What differs between screens is in Rules.
//
// It decides; the screen acts: plays the sounds, shows or hides the cursor, changes scene.
class OptionMenuInput {
public:
    // An option's hit rectangle in pixels, bounds included.
    struct HitBox {
        float left, top, right, bottom;
        bool contains(const vexil::vec2D<float>& point) const {
            return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
        }
    };

    enum class Cursor { Unchanged, Show, Hide };
    enum class Axis {
        Vertical,   // UP/W and DOWN/S
        Horizontal, // LEFT/A and RIGHT/D
        Grid,       // rows of `columns` options: RIGHT/D and LEFT/A step by one, DOWN/S and UP/W by a row
    };

    // What varies between the option screens.
    struct Rules {
        int optionCount{1};
        Axis axis{Axis::Vertical};
        bool wrap{true};                 // past the last option comes the first; else the highlight stops
        bool actOnPress{false};          // the option acts when its confirm goes down; else on release
        bool resetPointerOnEntry{false}; // entering forgets the pointer mode: the pointer leads again
        bool pointer{true};              // false: keyboard only; the pointer neither hovers nor clicks nor moves the cursor
        bool waitOnEntry{true};          // entering waits until the confirm inputs are all up
        bool escapeHoldsTheWait{false};  // ESC held also keeps that wait
        // Above 0: the navigation keys and ESC are read as held, and a held navigation key moves
        // the highlight again each time this many seconds have passed (see tickRepeat).
        float repeatSeconds{0.0f};
        bool hoverNeedsMovement{false};  // the pointer takes the highlight only in a frame it moved
        int columns{1};                  // options per row of a grid
        bool soundAtEdge{false};         // a key that cannot move the stopped highlight still sounds
    };

    // What one frame of input asks of the screen.
    struct Frame {
        int highlightMoves{0};          // each one plays the navigation sound
        bool back{false};               // ESC: the confirm sound, then the screen's way back
        std::optional<int> confirmed{}; // the option to carry out, with the confirm sound
        Cursor cursor{Cursor::Unchanged};
        bool overOption{false};         // the pointer lies over an option this frame
        bool keyMoved{false};           // a navigation key moved the highlight this frame
    };
    // A screen's own step between the navigation keys and ESC (a shop's purchase key, a
    // settings slider); it may fill in the frame. Not run while a confirm is held.
    using ExtraStep = std::function<void(const IInputManager&, Frame&)>;

    // What a screen does when a frame asks: its menu sounds, its way back, its options' actions.
    class Actions {
    public:
        virtual void spawnSound(const std::string& event) = 0;
        virtual void goBack() = 0;
        virtual void carryOut(int option) = 0;

    protected:
        ~Actions() = default;
    };
    // Every screen answers a frame the same way: a navigation sound per move of the highlight,
    // then the confirm sound before its way back or before the confirmed option.
    static void perform(const Frame& frame, Actions& screen);

    explicit OptionMenuInput(int optionCount) : rules_{.optionCount = optionCount} {}
    explicit OptionMenuInput(const Rules& rules) : rules_{rules} {}

    // Entering the screen: highlight on the first option, wait for the confirm inputs to be up.
    // The pointer mode and the last pointer position carry over between entries unless the rules
    // reset them.
    void enter();

    // Input is ignored again until ENTER, SPACE and the left button are all up: a key that ended
    // something else (typing into a text box) must not go on to confirm an option, nor a confirm
    // held down when the something else began.
    void awaitRelease() {
        waitForRelease_ = true;
        confirmPressed_ = false;
    }

    // One frame. `hitBoxes` has one entry per option; an option that is not drawn has none and
    // cannot be hovered, though the keys still count it.
    Frame handle(const IInputManager& input, std::span<const std::optional<HitBox>> hitBoxes,
                 const ExtraStep& extraStep = {});

    // The pointer step alone, for a frame the screen handles itself (a value being edited): a
    // moving pointer takes the lead back and shows the cursor. Returns whether the pointer moved.
    bool trackPointer(const IInputManager& input, Frame& frame);
    // The keys take the lead from the pointer: the cursor hides (only if the pointer led).
    void keysTakeOver(Frame& frame);
    // The pointer takes the lead (the wheel turned): the cursor shows (only if the keys led).
    void pointerTakesOver(Frame& frame);

    // Puts the highlight on an option (a screen that remembers its last row); out of range is ignored.
    void select(int option);
    // Puts the highlight on an option the screen chose for the player, whatever lies under the
    // resting pointer: the keys lead (the frame says to hide the cursor), and the pointer takes the
    // highlight only once it moves.
    void choose(int option, const IInputManager& input, Frame& frame);
    // Waits again until the confirm inputs are all up (a screen leaving an editing mode).
    void waitForRelease() { waitForRelease_ = true; }
    // Held-key repeat: counts the frame time down; a step may act once the count is at or below 0.
    void tickRepeat(float dt) { repeatCooldown_ -= repeatCooldown_ > 0.0f ? dt : 0.0f; }
    bool repeatReady() const { return repeatCooldown_ <= 0.0f; }
    void startRepeat(float seconds) { repeatCooldown_ = seconds; }

    int selectedIndex() const { return selectedIndex_; }
    bool confirmPressed() const { return confirmPressed_; }
    bool usingMouse() const { return usingMouse_; }
    bool waitingForRelease() const { return waitForRelease_; }
    const Rules& rules() const { return rules_; }

private:
    void moveHighlight(int step, Frame& frame);

    Rules rules_;
    int selectedIndex_{0};
    bool confirmPressed_{false};
    bool waitForRelease_{true};
    bool usingMouse_{true};
    vexil::vec2D<float> lastMousePosition_{-1.0f, -1.0f};
    float repeatCooldown_{0.0f}; // seconds before a held key may act again
};
