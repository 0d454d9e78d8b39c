#include "systems/ai/Steering.hpp"

#include <algorithm>
#include <cmath>

#include "components/AI_CMP.hpp"
#include "components/KnightCMP.hpp"
#include "components/TransformCMP.hpp"

namespace {

constexpr float PI = 3.1415927f;
constexpr float TWO_PI = 6.2831855f;
constexpr float MAX_STEER = 10.0f;

// A critically simple controller: close the heading error within the AI's steering time,
// minus the turn already under way so that it does not overshoot.
SteeringOutput steerToward(float desiredHeading, const AI_CMP& ai, const KnightCMP& knight) {
    float error = desiredHeading - knight.heading;
    adjustAngleToPI(error);
    const float steer = error / ai.steerTimeConstant - knight.angularVelocity;
    return {0.0f, std::clamp(steer, -MAX_STEER, MAX_STEER)};
}

} // namespace

void adjustAngleToPI(float& a) {
    // Stepping by 2 pi never ends for an infinite angle, nor for one so large that 2 pi is lost
    // in its rounding; such angles are reduced in one step (infinities stay as they are).
    if (!std::isfinite(a)) return;
    if (std::fabs(a) > 64.0f * PI) a = std::remainder(a, TWO_PI);
    if (a > PI) {
        while (a > PI) a -= TWO_PI;
    } else {
        while (a < -PI) a += TWO_PI;
    }
}

SteeringOutput confront(AI_CMP& ai, TransformCMP& transform, KnightCMP& knight) {
    const float bearing = std::atan2(ai.targetPoint.y - transform.y, ai.targetPoint.x - transform.x);
    return steerToward(bearing, ai, knight);
}

SteeringOutput avoid(AI_CMP& ai, TransformCMP& transform, KnightCMP& knight) {
    const float bearing = std::atan2(-(ai.targetPoint.y - transform.y), -(ai.targetPoint.x - transform.x));
    return steerToward(bearing, ai, knight);
}

SteeringOutput align(float desiredHeading, AI_CMP& ai, KnightCMP& knight) {
    return steerToward(desiredHeading, ai, knight);
}
