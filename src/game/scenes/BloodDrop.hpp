#pragma once
#include <cstdint>

// One drop of the death screen's rain of blood: a thin rectangle falling down the screen.
struct BloodDrop {
    float x, y;        // top-left corner, pixels
    float speed;       // pixels per second
    float width;       // pixels
    float length;      // pixels
    std::uint8_t alpha;
    std::uint8_t r, g, b;
};
