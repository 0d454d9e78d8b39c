#pragma once
#include <array>
#include <cstddef>
#include "components/Particle.hpp"
#include "components/ParticleType.hpp"
#include "vec3D.hpp"

// A particle emitter (an entity with a TransformCMP at the point it was spawned). The particle
// system fills, moves, draws and finally removes it once no particle is left alive.
struct ParticleCMP {
    static constexpr std::size_t MAX_PARTICLES = 24;

    std::array<Particle, MAX_PARTICLES> particles{}; // filled from slot 0 upwards; the rest stay default
    ParticleType kind{ParticleType::Sparks};         // how the particles move and are drawn
    bool active{true};                               // set by every recipe; nothing reads it
    vexil::vec3D<float> target{};                    // end point of the two beam effects; nothing reads it
};
