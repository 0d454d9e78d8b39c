#pragma once
#include <cstdint>

// One drifting particle of light over the menu backdrop. Speeds and size are authored for a
// screen 720 pixels high and scaled by the screen height.
struct Mote {
    float x{0.0f};          // pixels
    float y{0.0f};          // pixels
    float vx{0.0f};         // pixels per second at H = 720
    float vy{0.0f};         // pixels per second at H = 720; negative: the motes rise
    float size{0.0f};       // side of the square, pixels at H = 720
    float phase{0.0f};      // radians: sway and breathing
    float phaseSpeed{0.0f}; // radians per second
    std::uint8_t r{0}, g{0}, b{0}, a{0}; // base colour and opacity
};
