#pragma once
#include "vec2D.hpp"

// A knight being kicked away; consumed by the fight pass and never removed.
struct BootKickCMP {
    float duration{0.0f};            // seconds, as the item set it
    float remaining{0.0f};           // seconds left
    bool done{false};                // the kick is over
    bool applied{false};             // the launch impulse was applied
    vexil::vec2D<float> kickerPos{}; // ground position of the kicker at the moment of use
};
