#include "systems/ai/AIConfigData.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <cmath>

namespace {

// Whether every tuning value made from level L is a finite number and the steering times stay
// positive: a level read from a file can be so near 0, or so large, that dividing by it or
// multiplying by it overflows.
bool tuningIsFinite(float L) {
    AIConfigData probe{};
    probe.setTuningFromLevel(L);
    std::array<float, offsetof(AIConfigData, reserved104) / sizeof(float)> tuning{}; // offsets 0 to 100
    std::memcpy(tuning.data(), &probe, sizeof tuning);
    for (const float value : tuning)
        if (!std::isfinite(value)) return false;
    return probe.steerTime0 > 0.0f && probe.steerTime1 > 0.0f;
}

} // namespace

float AIConfigData::steerableLevel(float L) {
    if (std::isnan(L)) return 1.0f;
    if (std::isfinite(L) && L > 0.0f && tuningIsFinite(L)) return L;
    return std::clamp(L, MIN_LEVEL, MAX_LEVEL);
}

void AIConfigData::setTuningFromLevel(float L) {
    steerParam0 = 0.5f;
    steerTime0 = 0.6f / L;
    perceptionInterval0 = 0.05f / L;
    steerParam1 = 2.0f;
    steerTime1 = 0.15f / L;
    perceptionInterval1 = 0.1f / L;
    chargeDistance = 15.0f * L;
    chargeAngle = 0.7f;
    reserved32 = 0.3f / L;
    reserved36 = 2.5f;
    disengageDistance = 8.0f * L;
    arrivalDistance = 5.0f * L;
    evadeDistance = 10.0f * L;
    reengageDistance = 22.0f * L;
    reserved56 = 1.2f * L;
    reserved60 = 1.1f * L;
    reserved64 = 1.2f * L;
    reserved68 = 1.1f * L;
    reserved72 = 0.15f / L;
    reserved76 = 1.5f * L;
    reserved80 = L;
    reserved84 = 1.2f * L;
    reserved88 = 1.5f / L;
    reserved92 = 0.8f / L;
    reserved96 = 1.2f;
    reserved100 = 0.5f;
    level = L;
}
