/*
 * Runs one trap frame in a fixed order. It first ages traps and sets their pop-up scale, then
 * fires traps with damage and a first stun, then moves stunned knights along their skid. Only
 * after all those passes does it remove spent traps and the knights traps defeated. toDestroy and
 * defeated gather ids during the passes and are cleared at the start of each update.
 */
#include "systems/TrapSYS.hpp"

#include <cmath>

#include "systems/ParticleSYS.hpp"

TrapSYS& TrapSYS::instance() {
    static TrapSYS traps;
    return traps;
}

float TrapSYS::growScale(float t) {
    if (t >= GROW_SECONDS) return FULL_SCALE;
    // A damped oscillation: 0 at t = 0, overshooting to about 10.3 near t = 0.21 (cos near -1, exp
    // about 0.28), and close to 8 by GROW_SECONDS, where the early return takes over.
    const float s = FULL_SCALE * (1.0f - std::exp(-6.0f * t) * std::cos(15.0f * t));
    return s > 0.0f ? s : 0.0f; // also 0 for a NaN
}

void TrapSYS::update(vexil::EntityManager& em, float dt) {
    toDestroy.clear();
    defeated.clear();
    updateTrapLifetimes(em, dt);
    checkTrapCollisions(em);
    updateStunnedEntities(em, dt);
    // Removal waits until every pass has finished walking the store.
    for (std::uint64_t id : toDestroy) em.removeEntityById(id);
    defeated.removeAll(em);
}

void TrapSYS::updateTrapLifetimes(vexil::EntityManager& em, float dt) {
    using Entity = vexil::EntityManager::EntityNew;
    em.foreach<vexil::TypeList<TransformCMP, TrapCMP, Model3D_CMP>, vexil::TypeList<TrapTag>>(
        [&](Entity& e, TransformCMP&, TrapCMP& trap, Model3D_CMP& model) {
            trap.elapsed += dt;
            model.scale = growScale(trap.elapsed);
            if (trap.elapsed >= trap.lifetime) toDestroy.push_back(e.id);
        });
}

void TrapSYS::checkTrapCollisions(vexil::EntityManager& em) {
    using Entity = vexil::EntityManager::EntityNew;
    const ParticleSYS& particles = ParticleSYS::instance();
    em.foreach<vexil::TypeList<TransformCMP, TrapCMP>, vexil::TypeList<TrapTag>>(
        [&](Entity& te, TransformCMP& tt, TrapCMP& trap) {
            // A trap fired in an earlier frame is skipped.
            if (trap.triggered) return;
            em.foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](Entity& ke, TransformCMP& kt, KnightCMP& k) {
                // The owner and any dead or zero-health knight neither fire the trap nor take
                // damage.
                if (ke.id == trap.ownerId || k.dead || k.health == 0) return;
                // Requires strictly inside the radius; the negated form also rejects a NaN
                // distance.
                if (!(std::hypot(tt.x - kt.x, tt.y - kt.y) < trap.radius)) return;
                // The inner loop goes on, so every knight in reach is hit in this pass, and the
                // trap's id is queued once per hit.
                trap.triggered = true;
                // Health floors at 0: 10 health minus 15 gives 0, not a wrapped value.
                k.health = k.health > DAMAGE ? static_cast<std::uint8_t>(k.health - DAMAGE) : 0;
                // StunCMP is never removed, so a knight is stunned at most once in its life.
                if (!ke.hasComponent<StunCMP>()) {
                    const vexil::vec2D<float> slide{k.velocity.x * STUN_SLIDE, k.velocity.y * STUN_SLIDE};
                    em.addComponent<StunCMP>(ke, StunCMP{STUN_SECONDS, STUN_SECONDS, slide, false});
                    k.charging = false;
                    k.velocity = slide;
                    k.speed *= STUN_SLIDE;
                }
                if (k.health == 0) defeated.note(em, ke, k, kt);
                particles.spawnScarecrowExplosion(em, {tt.x, tt.y, tt.z});
                toDestroy.push_back(te.id);
            });
        });
}

void TrapSYS::updateStunnedEntities(vexil::EntityManager& em, float dt) {
    using Entity = vexil::EntityManager::EntityNew;
    em.foreach<vexil::TypeList<KnightCMP, StunCMP>>([&](Entity&, KnightCMP& k, StunCMP& stun) {
        if (stun.done) return;
        stun.remaining -= dt;
        // On the frame the stun ends, the velocity is not set; the knight keeps its last skid
        // velocity.
        if (stun.remaining <= 0.0f) {
            stun.done = true;
            return;
        }
        // The decay is per update, not per second: after 60 updates the skid is about 4.6% of its
        // starting value.
        stun.slideVelocity.x *= SLIDE_DECAY;
        stun.slideVelocity.y *= SLIDE_DECAY;
        k.velocity = stun.slideVelocity;
        k.throttle = 0.0f;
        k.steer = 0.0f;
        k.speed = std::hypot(stun.slideVelocity.x, stun.slideVelocity.y);
    });
}
