#pragma once
// Angle wraps that take a bounded time whatever the value: a "subtract 2π while above π" loop
// never ends on a huge angle (the subtraction no longer changes it) and spins on infinity.
// std::remainder is exact and gives the nearest representative.
#include <cmath>
#include <numbers>

namespace angles {

// The same angle in [-π, π] radians; a non-finite value comes back non-finite (callers reject it).
inline float wrapRadians(float angle) { return std::remainder(angle, 2.0f * std::numbers::pi_v<float>); }

// The same angle in [-180, 180] degrees; a non-finite value comes back non-finite.
inline float wrapDegrees(float angle) { return std::remainder(angle, 360.0f); }

} // namespace angles
