/*
 * Tests OptionMenuInput's handling of keys and the pointer for option menus, using a small Menu
 * harness that feeds scripted input and three fixed hit boxes. The cases cover stepping along each
 * axis, wrapping or clamping, sounds at the edges, confirming on press or on release, where the
 * caller's extra step runs relative to navigation and the way back, and whether re-entry hands the
 * lead back to the pointer.
 */
#include "scenes/OptionMenuInput.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/ScriptedInput.hpp"

namespace {

using Rules = OptionMenuInput::Rules;
using HitBox = OptionMenuInput::HitBox;

// Three options in a row of 100 x 100 boxes, 10 pixels apart.
const std::array<std::optional<HitBox>, 3> boxes{HitBox{0, 0, 100, 100}, HitBox{110, 0, 210, 100}, HitBox{220, 0, 320, 100}};

// The constructor leaves every test at option 0, with the pointer over no box and keys taking
// effect on the very next frame.
struct Menu {
    explicit Menu(const Rules& rules) : menu{rules} {
        menu.enter();
        input.setMousePosition(500, 500); // off every option
        frame();                          // the entry's wait ends
    }
    // handle reads this frame's input first, and update then moves the scripted keys on, so a
    // press becomes held or released.
    OptionMenuInput::Frame frame(const OptionMenuInput::ExtraStep& step = {}) {
        const OptionMenuInput::Frame result = menu.handle(input, boxes, step);
        input.update();
        return result;
    }
    // A tap is pressed for one frame and released on the next; only the press frame's result is
    // returned, and the second frame just lets the key go.
    OptionMenuInput::Frame tap(InputKey key) {
        input.tap(key);
        const auto result = frame();
        frame();
        return result;
    }
    OptionMenuInput menu;
    ScriptedInput input;
};

TEST(OptionMenuInput, NavigationFollowsTheAxisAndWrapsOrStops) {
    struct Case {
        const char* name;
        Rules rules;
        std::vector<InputKey> keys;
        int selected;
        int sounds;
    };
    // In the grid, row steps are clamped into 0..count-1 instead of blocked: from 2, W lands on 0
    // (the ninth move), and from 4, DOWN lands on 7; with soundAtEdge a blocked step still counts
    // as a move, which is why the empty menu reports two.
    const Case cases[] = {
        {"vertical wraps", {.optionCount = 3}, {KEY_UP}, 2, 1},
        {"vertical ignores left and right", {.optionCount = 3}, {KEY_LEFT, KEY_RIGHT, KEY_D}, 0, 0},
        {"horizontal", {.optionCount = 3, .axis = OptionMenuInput::Axis::Horizontal}, {KEY_RIGHT, KEY_D, KEY_A}, 1, 3},
        {"horizontal ignores up and down", {.optionCount = 3, .axis = OptionMenuInput::Axis::Horizontal}, {KEY_DOWN, KEY_S}, 0, 0},
        {"clamped at the first", {.optionCount = 3, .wrap = false}, {KEY_UP, KEY_W}, 0, 0},
        {"clamped at the last", {.optionCount = 3, .wrap = false}, {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_S}, 2, 2},
        {"grid steps by one and by a row, clamped",
         {.optionCount = 8, .axis = OptionMenuInput::Axis::Grid, .wrap = false, .columns = 4},
         {KEY_W, KEY_D, KEY_D, KEY_D, KEY_RIGHT, KEY_UP, KEY_S, KEY_A, KEY_LEFT, KEY_W}, 0, 9},
        {"a grid that sounds at its edges",
         {.optionCount = 8, .axis = OptionMenuInput::Axis::Grid, .wrap = false, .columns = 4, .soundAtEdge = true},
         {KEY_S, KEY_DOWN, KEY_D, KEY_D, KEY_D, KEY_D}, 7, 6},
        {"no options at all", {.optionCount = 0, .axis = OptionMenuInput::Axis::Grid, .wrap = false, .columns = 4,
                               .soundAtEdge = true}, {KEY_D, KEY_S}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m{c.rules};
        int sounds = 0;
        for (InputKey key : c.keys)
            sounds += m.tap(key).highlightMoves;
        EXPECT_EQ(m.menu.selectedIndex(), c.selected);
        EXPECT_EQ(sounds, c.sounds);
    }
}

TEST(OptionMenuInput, ActingOnPressOrOnRelease) {
    for (const bool onPress : {false, true}) {
        SCOPED_TRACE(onPress ? "on press" : "on release");
        // With actOnPress the confirmation arrives on the frame Enter is pressed, otherwise on the
        // frame it is released; either way it names option 1, which DOWN selected.
        Menu m{{.optionCount = 3, .actOnPress = onPress}};
        m.tap(KEY_DOWN);
        m.input.press(KEY_ENTER);
        const auto down = m.frame();
        m.input.release(KEY_ENTER);
        const auto up = m.frame();
        EXPECT_EQ(down.confirmed, onPress ? std::optional<int>{1} : std::nullopt);
        EXPECT_EQ(up.confirmed, onPress ? std::nullopt : std::optional<int>{1});
    }
}

TEST(OptionMenuInput, TheExtraStepRunsBetweenNavigationAndEscapeAndTheOverFlagFollowsThePointer) {
    Menu m{{.optionCount = 3}};
    std::vector<int> seenSelections;
    // DOWN and ESC arrive in the same frame: navigation moves to option 1 and counts one move, the
    // step adds ten to make 11, and back is still set.
    const OptionMenuInput::ExtraStep step = [&](const IInputManager& keys, OptionMenuInput::Frame& frame) {
        seenSelections.push_back(m.menu.selectedIndex());
        if (keys.isKeyPressed(KEY_ESCAPE))
            frame.highlightMoves += 10; // the step sees ESC before the way back is taken
    };
    m.input.press(KEY_DOWN);
    m.input.press(KEY_ESCAPE);
    const auto both = m.frame(step);
    EXPECT_EQ(seenSelections, (std::vector<int>{1})) << "after the navigation of the same frame";
    EXPECT_TRUE(both.back);
    EXPECT_EQ(both.highlightMoves, 11);
    EXPECT_FALSE(both.overOption);

    // The pointer starts at 500,500, outside every box; 150,50 falls inside the second box, so it
    // both sets overOption and selects option 1.
    m.input.setMousePosition(150, 50);
    EXPECT_TRUE(m.frame(step).overOption);
    EXPECT_EQ(m.menu.selectedIndex(), 1);
}

TEST(OptionMenuInput, ResettingThePointerOnEntryLetsThePointerLeadAgain) {
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "kept");
        Menu m{{.optionCount = 3, .resetPointerOnEntry = reset}};
        // A key tap hands the lead to the keys; re-entering gives it back to the pointer only when
        // resetPointerOnEntry is set.
        m.tap(KEY_DOWN);
        ASSERT_FALSE(m.menu.usingMouse());
        m.menu.enter();
        EXPECT_EQ(m.menu.usingMouse(), reset);
    }
}

} // namespace
