// The particle tick: what emits, how each kind moves and ages, and when an emitter goes.
//
// Pacing is by calls, not by time: the status pass runs on every third call and lance trails on
// every second, and damping factors apply once per call. The counters are process-wide and carry
// their phase from one match to the next.

#include "systems/ParticleSYS.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using vexil::TypeList;
using vec3 = ParticleSYS::vec3;

// How a kind's velocity changes once per call: horizontal and vertical factors, then a pull
// downwards in units per second squared.
struct Motion {
    float horizontal{1.0f};
    float vertical{1.0f};
    float gravity{0.0f};
};

constexpr std::array<Motion, 22> MOTION{{
    {0.92f, 1.0f, 6.0f},  // 0 Sparks
    {0.94f, 1.0f, 20.0f}, // 1 BoostPulse (bounces on its emitter's height)
    {0.78f, 0.78f, 0.0f}, // 2 BoostSpeedPulse
    {0.97f, 0.97f, 0.0f}, // 3 HealthRegenAura
    {0.85f, 0.85f, 0.0f}, // 4 LanceTrail
    {0.94f, 1.0f, 4.5f},  // 5 SpringEffect
    {0.97f, 0.97f, 0.0f}, // 6 KnockbackAura
    {0.88f, 1.0f, 3.0f},  // 7 DashBurst
    {0.9f, 0.9f, 0.0f},   // 8 ControlLossBeam
    {0.9f, 0.9f, 0.0f},   // 9 BootKickBeam
    {0.88f, 1.0f, 3.0f},  // 10 PositionSwapBurst
    {0.97f, 0.97f, 0.0f}, // 11 ShieldAura
    {0.92f, 1.0f, 5.0f},  // 12 ScarecrowExplosion
    {0.85f, 1.0f, 9.0f},  // 13 HitGiven
    {0.85f, 1.0f, 9.0f},  // 14 HitReceived
    {0.85f, 1.0f, 15.0f}, // 15 ItemPickup
    {1.0f, 1.0f, 10.0f},  // 16 RainDrop (dies on reaching the ground)
    {0.95f, 0.95f, 0.0f}, // 17 BoostAura (grows)
    {0.95f, 0.95f, 0.0f}, // 18 BoostStream (grows)
    {0.0f, 1.0f, 0.0f},   // 19 SwapBeam
    {0.0f, 1.0f, 0.0f},   // 20 DashPreview
    {0.0f, 0.0f, 0.0f},   // 21 ConfusionStar
}};

// A kind outside the table (a corrupted record) stands still rather than reading past it.
const Motion& motionOf(ParticleType kind) {
    static constexpr Motion STILL{0.0f, 0.0f, 0.0f};
    const auto index = static_cast<std::size_t>(kind);
    return index < MOTION.size() ? MOTION[index] : STILL;
}

// Moves and ages every live particle; returns whether any is still alive.
bool integrate(ParticleCMP& emitter, float groundZ, float dt) {
    const Motion& motion = motionOf(emitter.kind);
    const bool bounces = emitter.kind == ParticleType::BoostPulse;
    const bool diesOnGround = emitter.kind == ParticleType::RainDrop;
    const bool grows = emitter.kind == ParticleType::BoostAura || emitter.kind == ParticleType::BoostStream;
    bool anyAlive = false;
    for (Particle& p : emitter.particles) {
        if (!p.alive) continue;
        p.position.x += p.velocity.x * dt;
        p.position.y += p.velocity.y * dt;
        p.position.z += p.velocity.z * dt;
        p.velocity.x *= motion.horizontal;
        p.velocity.y *= motion.horizontal;
        p.velocity.z = p.velocity.z * motion.vertical - motion.gravity * dt;
        if (bounces && groundZ > p.position.z) {
            p.position.z = groundZ;
            p.velocity.x *= 0.5f;
            p.velocity.y *= 0.5f;
            p.velocity.z *= -0.4f;
        }
        if (diesOnGround && p.position.z <= 0.0f) p.life = 0.0f;
        if (grows) p.size += 0.5f * dt;
        p.life -= dt;
        if (p.life <= 0.0f) p.alive = false;
        anyAlive = anyAlive || p.alive;
    }
    return anyAlive;
}

vec3 positionOf(const TransformCMP& t) { return {t.x, t.y, t.z}; }

} // namespace

const ParticleSYS& ParticleSYS::instance() {
    static const ParticleSYS system;
    return system;
}

void ParticleSYS::tick(vexil::EntityManager& em, float dt) const {
    EffectCadenceCMP& cadence = em.getSingletonComponent<EffectCadenceCMP>();
    if (++cadence.statusFrame >= 3) {
        cadence.statusFrame = 0;
        runStatusPass(em, dt);
    }

    runOneShotBursts(em);

    if (++cadence.lanceTrailFrame >= 2) {
        cadence.lanceTrailFrame = 0;
        runLanceTrails(em);
    }

    // Emitters made above are appended to the store, so this pass moves them too.
    static std::vector<std::uint64_t> spent; // kept between calls so that a frame does not allocate
    spent.clear();
    em.foreach<TypeList<ParticleCMP, TransformCMP>>([&](Entity& e, ParticleCMP& emitter, TransformCMP& transform) {
        if (!integrate(emitter, transform.z, dt)) spent.push_back(e.id);
    });
    for (const std::uint64_t id : spent) em.removeEntityById(id);
}

void ParticleSYS::runStatusPass(vexil::EntityManager& em, float dt) const {
    EffectCadenceCMP& cadence = em.getSingletonComponent<EffectCadenceCMP>();
    em.foreach<TypeList<KnightCMP, TransformCMP>>([&](Entity& e, KnightCMP& knight, TransformCMP& transform) {
        const vec3 at = positionOf(transform);
        const float pace = std::fabs(knight.speed);
        if (knight.charging) {
            const vec3 velocity{std::cos(knight.heading) * pace, std::sin(knight.heading) * pace, 0.0f};
            spawnBoostPulse(em, at, velocity);
            updateBoostAura(em, e, velocity, dt);
        }
        if (knight.speedBoost) spawnBoostSpeedPulse(em, at, knight.heading);
        if (knight.regen) spawnHealthRegenAura(em, at);
        if (knight.knockbackBoost) spawnKnockbackAura(em, at);
        if (knight.shieldUp) spawnShieldAura(em, at);

        cadence.statusTime += dt;
        if (++cadence.sweepKnight < 3) return;
        cadence.sweepKnight = 0;
        em.foreach<TypeList<KnightCMP, TransformCMP>>([&](Entity& other, KnightCMP& otherKnight, TransformCMP& otherTransform) {
            const vec3 where = positionOf(otherTransform);
            if (otherKnight.shieldUp) spawnShieldAura(em, where);
            const bool underControlLoss = other.hasComponent<ControlLossCMP>() && !em.getComponent<ControlLossCMP>(other).done;
            if (underControlLoss || otherKnight.staggered) spawnConfusionStar(em, where, cadence.statusTime);
        });
    });
}

void ParticleSYS::runOneShotBursts(vexil::EntityManager& em) const {
    em.foreach<TypeList<KnightCMP, TransformCMP>>([&](Entity&, KnightCMP& knight, TransformCMP& transform) {
        // The flags are cleared even when there was no room for the effect: it is not owed later.
        if (knight.sprung) {
            spawnSpringEffect(em, positionOf(transform));
            knight.sprung = false;
        }
        if (knight.dashed) {
            spawnDashBurst(em, positionOf(transform));
            knight.dashed = false;
        }
    });
}

void ParticleSYS::runLanceTrails(vexil::EntityManager& em) const {
    em.foreach<TypeList<ProjectileCMP, TransformCMP>>([&](Entity&, ProjectileCMP& lance, TransformCMP& transform) {
        spawnLanceTrail(em, positionOf(transform), lance.angle);
    });
}
