#pragma once
// The particle effects of a match. An effect is an emitter entity (TransformCMP at the point it
// was made, ParticleCMP with up to 24 particles of one ParticleType) that a recipe below creates,
// tick moves and ages once per frame and removes when its last particle has died, and draw shows
// inside the 3D pass. Effects never change gameplay state.
//
// Effects are best effort: a recipe that finds the transform or emitter pool, or the store's
// record reservation, close to full creates nothing, so an effect can never take the room a
// knight, barrel, lance, trap or sound needs and never ends a match. Continuous effects (status
// auras, dust, trails, rain, barrel sparks, the dash preview) stop earlier than one-off events
// (hits, pick-ups, item uses), so a hit still shows while continuous effects are at their cap.
//
// Randomness comes from IEffectRandom (the game's rand() unless a test installs another).
// Points are world coordinates (z up), angles radians.

#include <cstddef>

#include "components/Components.hpp"
#include "vec3D.hpp"

class ParticleSYS {
public:
    using Entity = vexil::EntityManager::EntityNew;
    using vec3 = vexil::vec3D<float>;

    // Pool slots and reserved records that no effect takes: room for the gameplay entities.
    static constexpr std::size_t GAMEPLAY_MARGIN = 128;
    // Further slots that continuous effects leave to one-off effects.
    static constexpr std::size_t EVENT_MARGIN = 128;

    static const ParticleSYS& instance();

    ParticleSYS(const ParticleSYS&) = delete;
    ParticleSYS& operator=(const ParticleSYS&) = delete;

    // One particle frame (dt in seconds): knights' status effects emit (every third call), spring
    // and dash bursts, lance trails (every second call), every live particle moves and ages, and
    // emitters without a live particle are removed after the pass.
    void tick(vexil::EntityManager& em, float dt) const;
    // Draws every live particle with the renderer's spheres, cubes and 3D lines; call it inside the
    // 3D mode. Changes nothing.
    void draw(const vexil::EntityManager& em) const;

    // --- one-off effects ---
    void spawnHitEffect(vexil::EntityManager& em, const vec3& point) const;         // lance-hit sparks
    void spawnHitGivenEffect(vexil::EntityManager& em, const vec3& point) const;    // a hit on someone else
    void spawnHitReceivedEffect(vexil::EntityManager& em, const vec3& point) const; // a hit on the local player
    void spawnItemPickupEffect(vexil::EntityManager& em, const vec3& point) const;  // a barrel picked up
    void spawnPositionSwapBurst(vexil::EntityManager& em, const vec3& point) const; // a swap completed
    void spawnSwapBeam(vexil::EntityManager& em, const vec3& point) const;          // a rising column at a swapper
    void spawnControlLossBeam(vexil::EntityManager& em, const vec3& from, const vec3& to) const;
    void spawnBootKickBeam(vexil::EntityManager& em, const vec3& from, const vec3& to) const;
    void spawnScarecrowExplosion(vexil::EntityManager& em, const vec3& point) const;
    void spawnSpringEffect(vexil::EntityManager& em, const vec3& point) const;
    void spawnDashBurst(vexil::EntityManager& em, const vec3& point) const;

    // --- continuous effects ---
    void spawnItemSparks(vexil::EntityManager& em, const vec3& point) const;   // around a landed barrel
    void spawnDashPreview(vexil::EntityManager& em, const vec3& point) const;  // predicted dash landing
    void spawnRainDropChunk(vexil::EntityManager& em) const;                   // 24 drops over the arena
    // Dust of a charging knight at `point` moving at `velocity`; the dust bounces 0.8 below the
    // point. At a standstill it rises in place.
    void spawnBoostPulse(vexil::EntityManager& em, const vec3& point, const vec3& velocity) const;
    // Speed lines around a fast charging knight; two timers shared by every knight pace them.
    void updateBoostAura(vexil::EntityManager& em, const Entity& knight, const vec3& velocity, float dt) const;
    void spawnBoostSpeedPulse(vexil::EntityManager& em, const vec3& point, float heading) const;
    void spawnHealthRegenAura(vexil::EntityManager& em, const vec3& point) const;
    void spawnKnockbackAura(vexil::EntityManager& em, const vec3& point) const;
    void spawnShieldAura(vexil::EntityManager& em, const vec3& point) const;
    // Three stars circling above a dazed knight; `time` sets their place on the circle.
    void spawnConfusionStar(vexil::EntityManager& em, const vec3& point, float time) const;
    void spawnLanceTrail(vexil::EntityManager& em, const vec3& point, float angle) const;

private:
    ParticleSYS() = default;

    void runStatusPass(vexil::EntityManager& em, float dt) const;
    void runOneShotBursts(vexil::EntityManager& em) const;
    void runLanceTrails(vexil::EntityManager& em) const;
};
