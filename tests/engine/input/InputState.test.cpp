#include "input/InputState.hpp"

#include <vector>

#include <gtest/gtest.h>

using vexil::InputState;
using Action = InputState::Action;

namespace {
constexpr int glfwKeyW = 87, glfwKeyD = 68, glfwKeyRight = 262, glfwKeyTab = 258, glfwKeyF1 = 290, glfwKey1 = 49;
constexpr int glfwMouseLeft = 0, glfwMouseRight = 1, glfwMouse8 = 7;
} // namespace

TEST(InputState, TranslatesTheGameKeysAndIgnoresTheRest) {
    struct Case { int code; std::optional<InputKey> key; };
    const Case cases[] = {{87, KEY_W},        {65, KEY_A},        {83, KEY_S},         {68, KEY_D},         {80, KEY_P},
                          {67, KEY_C},        {81, KEY_Q},        {73, KEY_I},         {90, KEY_Z},         {88, KEY_X},
                          {69, KEY_E},        {32, KEY_SPACE},    {256, KEY_ESCAPE},   {265, KEY_UP},       {264, KEY_DOWN},
                          {262, KEY_RIGHT},   {263, KEY_LEFT},    {259, KEY_BACKSPACE}, {257, KEY_ENTER},   {258, KEY_TAB},
                          {0, MOUSE_LEFT},    {1, MOUSE_RIGHT},   {2, MOUSE_MIDDLE},   {6, MOUSE_BUTTON_7}, {7, std::nullopt},
                          {66, std::nullopt}, {49, std::nullopt}, {290, std::nullopt}, {335, std::nullopt}, {-1, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(InputState::translate(c.code), c.key) << c.code;
}

TEST(InputState, APressIsPressedForOneFrameAndDownUntilReleased) {
    InputState input;
    struct Frame { std::optional<Action> event; bool down; bool pressed; };
    // Each frame: the events polled at the end of the previous frame, what the scene sees, then endFrame.
    const Frame frames[] = {
        {Action::Press, true, true},    // went down
        {std::nullopt, true, false},    // held
        {Action::Repeat, true, false},  // key repeat changes nothing
        {Action::Release, false, false},
        {std::nullopt, false, false},
        {Action::Press, true, true},    // a second press is a new edge
    };
    int frameNumber = 0;
    for (const Frame& f : frames) {
        if (f.event) input.onKey(glfwKeyW, *f.event);
        EXPECT_EQ(input.isDown(KEY_W), f.down) << "frame " << frameNumber;
        EXPECT_EQ(input.isPressed(KEY_W), f.pressed) << "frame " << frameNumber;
        EXPECT_EQ(input.keysDown(), f.down ? std::vector<InputKey>{KEY_W} : std::vector<InputKey>{}) << "frame " << frameNumber;
        input.endFrame();
        ++frameNumber;
    }
}

TEST(InputState, ATapShorterThanAFrameIsSeenForOneFrame) {
    // Pressed and released between two polls (a slow frame, synthetic input): the scene still sees
    // one frame with the key down and pressed, then the release.
    InputState input;
    const auto tap = [&](bool mouse) {
        if (mouse) {
            input.onMouseButton(glfwMouseLeft, Action::Press);
            input.onMouseButton(glfwMouseLeft, Action::Release);
        } else {
            input.onKey(glfwKeyW, Action::Press);
            input.onKey(glfwKeyW, Action::Release);
        }
    };
    for (const auto& [mouse, key] : {std::pair{false, KEY_W}, std::pair{true, MOUSE_LEFT}}) {
        tap(mouse);
        EXPECT_TRUE(input.isDown(key));
        EXPECT_TRUE(input.isPressed(key));
        input.endFrame();
        EXPECT_FALSE(input.isDown(key));
        EXPECT_FALSE(input.isPressed(key));
        input.endFrame();
    }

    // A key held across frames is released at once, as before.
    input.onKey(glfwKeyW, Action::Press);
    input.endFrame();
    input.onKey(glfwKeyW, Action::Release);
    EXPECT_FALSE(input.isDown(KEY_W));

    // Pressed, released and pressed again within one frame: still held afterwards.
    input.endFrame();
    input.onKey(glfwKeyW, Action::Press);
    input.onKey(glfwKeyW, Action::Release);
    input.onKey(glfwKeyW, Action::Press);
    input.endFrame();
    EXPECT_TRUE(input.isDown(KEY_W));
}

TEST(InputState, KeysAndButtonsHeldAreListedInAscendingOrder) {
    InputState input;
    input.onMouseButton(glfwMouseLeft, Action::Press);
    input.onKey(glfwKeyD, Action::Press);
    EXPECT_EQ(input.keysDown(), (std::vector<InputKey>{KEY_D, MOUSE_LEFT}));
    input.endFrame();
    input.onKey(glfwKeyD, Action::Release);
    input.onMouseButton(glfwMouseLeft, Action::Release);
    input.onKey(glfwKeyTab, Action::Press);
    input.onKey(glfwKeyRight, Action::Press);
    EXPECT_EQ(input.keysDown(), (std::vector<InputKey>{KEY_RIGHT, KEY_TAB}));
    EXPECT_TRUE(input.isPressed(KEY_TAB));
}

TEST(InputState, IgnoredKeysAndButtonsChangeNothing) {
    InputState input;
    for (int code : {glfwKeyF1, glfwKey1}) input.onKey(code, Action::Press);
    input.onMouseButton(glfwMouse8, Action::Press);
    input.onKey(glfwMouseRight, Action::Press); // key code 1 does not exist: not the right button
    input.onMouseButton(glfwKeyW, Action::Press); // button 87 does not exist
    EXPECT_TRUE(input.keysDown().empty());
}

TEST(InputState, WheelMovementLastsUntilTheNextEndFrame) {
    InputState input;
    EXPECT_EQ(input.wheelMove(), 0.0);
    input.onScroll(1.0);
    input.onScroll(2.0); // two notches in one frame add up
    EXPECT_EQ(input.wheelMove(), 3.0);
    input.endFrame();
    EXPECT_EQ(input.wheelMove(), 0.0) << "the wheel movement resets every frame, it is not repeated";
    input.onScroll(-1.0);
    EXPECT_EQ(input.wheelMove(), -1.0);
}

TEST(InputState, CharactersTypedWithinOneFrameComeOutOnePerFrameInTypingOrder) {
    InputState input;
    EXPECT_EQ(input.charPressed(), 0u);
    for (unsigned c : {0x61u, 0x31u, 0xF1u}) // "a1ñ" typed fast within one slow frame
        input.onCharacter(c);
    std::vector<unsigned> handedOut;
    for (int frame = 0; frame < 5; ++frame) {
        handedOut.push_back(input.charPressed());
        input.endFrame();
    }
    EXPECT_EQ(handedOut, (std::vector<unsigned>{U'a', U'1', 0xF1u, 0u, 0u}));
}

TEST(InputState, TypedCharactersBeyondTheQueueAreDroppedAndTheQueueDrains) {
    InputState input;
    const std::size_t typed = InputState::TYPED_QUEUE_CAPACITY + 5; // a held key repeating through slow frames
    for (std::size_t i = 0; i < typed; ++i)
        input.onCharacter(U'a' + static_cast<unsigned>(i % 26));
    std::size_t handedOut = 0;
    while (input.charPressed() != 0) {
        EXPECT_EQ(input.charPressed(), U'a' + handedOut % 26) << "the oldest ones are kept";
        ++handedOut;
        input.endFrame();
    }
    EXPECT_EQ(handedOut, InputState::TYPED_QUEUE_CAPACITY);
}
