#pragma once
#include <cstdint>
#include "Camera.hpp"

// A camera entity's camera. It is a vexil::Camera (render coordinates, y up), so the renderer
// takes it as one, plus how the follow camera drives it.
struct CameraCMP : vexil::Camera {
    // 0 orbit around the player's knight under mouse control, 1 left alone,
    // 2 rear view placed from the knight's heading.
    std::int32_t mode{0};
};
