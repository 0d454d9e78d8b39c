#pragma once
#include <cstdint>

// A floating number over a knight that lost health: made by the match when it sees a knight's
// health drop, aged by the match, drawn by the heads-up display.
struct DamageNumber {
    float x{0.0f};       // world x
    float height{0.0f};  // height above the ground (rises while the number lives)
    float y{0.0f};       // world y
    std::int32_t amount{0}; // hit points lost
    float life{0.0f};    // seconds left
    float maxLife{0.0f}; // seconds it lives in all
};
