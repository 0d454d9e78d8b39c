#pragma once
#include <cmath>
#include <numbers>

// Brings an angle in radians into [0, 2pi]: one turn added or taken away at a time while it is
// within a few turns of the range (the same result every frame-sized step has always given),
// the remainder of a division beyond that, so neither a huge nor an infinite value can keep a
// loop turning. A non-finite angle comes back as `fallback`.
inline float wrapAngle(float radians, float fallback = 0.0f) {
    constexpr float turn = 2.0f * std::numbers::pi_v<float>;
    constexpr float nearRange = 8.0f * turn;
    if (!std::isfinite(radians)) return fallback;
    if (radians > nearRange || radians < -nearRange) radians = std::fmod(radians, turn);
    while (radians > turn) radians -= turn;
    while (radians < 0.0f) radians += turn;
    return radians;
}
