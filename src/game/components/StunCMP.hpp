#pragma once
#include "vec2D.hpp"

// A knight stunned by a trap. Never removed once added: `done` ends the effect.
struct StunCMP {
    float duration{0.0f};              // seconds, as the trap set it
    float remaining{0.0f};             // seconds left
    vexil::vec2D<float> slideVelocity{}; // ground-plane velocity the stunned knight slides with
    bool done{false};                  // the stun is over
};
