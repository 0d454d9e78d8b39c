#pragma once
#include "vec3D.hpp"

// A defeated knight tumbling.
struct RagdollCMP {
    vexil::vec3D<float> velocity{};  // world units per second
    float spin{0.0f};                // radians per second
    float angle{0.0f};               // current tilt, radians (the 3D pass draws the rider tilted by it)
    float gravity{-20.0f};           // vertical acceleration
    float groundFriction{0.95f};     // damping factor on the ground
    float airDrag{0.98f};            // damping factor in the air
    bool onGround{false};            // touching the ground
    bool settled{false};             // has stopped bouncing
    float age{0.0f};                 // seconds since creation
    float reserved{3.0f};            // read by no system
};
