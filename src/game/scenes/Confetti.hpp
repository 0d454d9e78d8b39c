#pragma once
#include "color.hpp"

// One falling piece of the victory screen's confetti, in screen pixels (y downwards).
struct Confetti {
    float x{0.0f}, y{0.0f};   // top-left corner
    float vx{0.0f}, vy{0.0f}; // pixels per second
    float width{0.0f}, height{0.0f};
    vexil::color colour{};
    bool active{false}; // still falling, and drawn
};
