#pragma once
#include "color.hpp"
#include "vec3D.hpp"

// One particle slot of an emitter (ParticleCMP). Positions are absolute world coordinates (z up).
struct Particle {
    vexil::vec3D<float> position{};               // world position
    vexil::vec3D<float> velocity{};               // world units per second
    vexil::color color{255, 255, 0, 255};         // r, g, b drawn; alpha comes from the remaining life
    float life{0.0f};                             // seconds of life left
    float maxLife{0.4f};                          // seconds of life at spawn; drawing fades by life / maxLife
    float size{0.15f};                            // sphere radius or cube edge, world units
    bool alive{false};                            // the slot holds a live particle
};
