#pragma once
#include <cstdint>
#include "vec2D.hpp"

// A computer opponent's steering state.
struct AI_CMP {
    std::int32_t kind{1};                  // which steering triple of the AI configuration (0 or 1)
    std::int32_t behaviourState{0};        // 0 approach, 1 evade, 2 return to centre, 3 charge
    vexil::vec2D<float> targetPoint{};     // ground point steered at
    bool hasTarget{true};                  // a target point is set
    float steerParam{0.0f};                // copied from the configuration by kind
    float steerTimeConstant{0.0f};         // seconds; likewise
    float perceptionInterval{0.0f};        // seconds between perception updates; likewise
    float perceptionTimer{0.0f};           // seconds since the last perception update
};
