#pragma once
#include <cstdint>
#include "vec3D.hpp"

namespace vexil {

// A view camera in render coordinates (y up). The match's camera component begins with
// these same fields, so the renderer can take it as a camera.
struct Camera {
    vec3D<float> position{}; // eye
    vec3D<float> target{};   // point looked at
    vec3D<float> up{};       // up direction, not necessarily normalised
    float fovy{0.0f};        // vertical field of view, degrees
    std::int32_t kind{0};    // always 0; nothing reads it
};

} // namespace vexil
