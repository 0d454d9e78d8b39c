#pragma once
#include "vec3D.hpp"

// A remote knight's motion between two server snapshots.
struct InterpolationCMP {
    vexil::vec3D<float> fromPos{};  // world position when the latest snapshot arrived
    vexil::vec3D<float> toPos{};    // world position in the latest snapshot
    float fromHeading{0.0f};        // radians, when the latest snapshot arrived
    float toHeading{0.0f};          // radians, in the latest snapshot
    float t{0.0f};                  // fraction of the way, 0 to 1
};
