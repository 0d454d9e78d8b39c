#pragma once
#include <cmath>
#include <numbers>

// Angle wraps that take a bounded time whatever the value: a "take a turn away while above the
// range" loop never ends on a huge angle (the subtraction no longer changes it) and spins on
// infinity.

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

// Signed differences between two directions: the shorter way round. std::remainder is exact and
// gives the nearest representative; a non-finite value comes back non-finite (callers reject it).
namespace angles {

// The same angle in [-pi, pi] radians.
inline float wrapRadians(float angle) { return std::remainder(angle, 2.0f * std::numbers::pi_v<float>); }

// The same angle in [-180, 180] degrees.
inline float wrapDegrees(float angle) { return std::remainder(angle, 360.0f); }

} // namespace angles
