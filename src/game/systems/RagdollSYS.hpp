#pragma once
// A defeated knight thrown into the air: it flies under gravity, bounces on the ground plane
// z = 0 (the arena mesh is not consulted), slows by drag and friction and tumbles with a spin
// whose angle the 3D pass tilts the rider by. Stateless.
#include "components/Components.hpp"
#include "vec3D.hpp"

class RagdollSYS {
public:
    static constexpr float LAUNCH_SCALE = 5.0f;      // horizontal launch speed per unit of impulse
    static constexpr float LAUNCH_LIFT = 3.0f;       // upward speed added to |impulse.z|
    static constexpr float LAUNCH_SPIN = 3.0f;       // rad/s, either way
    static constexpr float BOUNCE = 0.3f;            // vertical speed kept by a bounce
    static constexpr float BOUNCE_SPIN = 0.5f;       // spin kept by a bounce
    static constexpr float SETTLE_SPEED = 0.5f;      // a bounce slower than this ends the bouncing
    static constexpr float REST_CUTOFF = 0.01f;      // settled values below this become 0

    static const RagdollSYS& instance();

    // Launches the knight: adds a RagdollCMP (or reuses its own) and gives it the impulse's
    // velocity. The spin's direction comes from rand().
    void createRagdoll(vexil::EntityManager& store, vexil::EntityManager::EntityNew& knight,
                       const vexil::vec3D<float>& impulse) const;
    // Moves every ragdoll knight by dt seconds.
    void update(vexil::EntityManager& store, float dt) const;

private:
    RagdollSYS() = default;
};
