#pragma once
#include <cstdint>

// The keys and mouse buttons the game reads. The values travel in network input messages,
// so they are fixed: 0..18 and 26 are keys, 19..25 mouse buttons.
enum InputKey : std::uint8_t {
    KEY_W = 0,
    KEY_A = 1,
    KEY_S = 2,
    KEY_D = 3,
    KEY_P = 4,
    KEY_C = 5,
    KEY_Q = 6,
    KEY_I = 7,
    KEY_Z = 8,
    KEY_X = 9,
    KEY_E = 10,
    KEY_SPACE = 11,
    KEY_ESCAPE = 12,
    KEY_UP = 13,
    KEY_DOWN = 14,
    KEY_RIGHT = 15,
    KEY_LEFT = 16,
    KEY_BACKSPACE = 17,
    KEY_ENTER = 18,
    MOUSE_LEFT = 19,
    MOUSE_RIGHT = 20,
    MOUSE_MIDDLE = 21,
    MOUSE_BUTTON_4 = 22,
    MOUSE_BUTTON_5 = 23,
    MOUSE_BUTTON_6 = 24,
    MOUSE_BUTTON_7 = 25,
    KEY_TAB = 26,
};

inline constexpr int INPUT_KEY_COUNT = 27;

static_assert(sizeof(InputKey) == 1, "InputKey is one byte on the wire");
static_assert(KEY_ENTER == 18 && MOUSE_LEFT == 19 && MOUSE_BUTTON_7 == 25 && KEY_TAB == 26, "InputKey values are wire format");
