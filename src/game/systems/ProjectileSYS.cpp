/*
 * Ages and moves every thrown lance, then tests each unspent lance against every knight, then
 * removes the spent lances. Lances that expire this update are queued for removal but are still
 * tested for hits at their last position. Struck lances are queued too. Knights killed by a hit
 * are collected during the hit pass and removed at its end, before the lances themselves are
 * removed.
 */
#include "systems/ProjectileSYS.hpp"

#include <cmath>

ProjectileSYS& ProjectileSYS::instance() {
    static ProjectileSYS projectiles;
    return projectiles;
}

void ProjectileSYS::update(vexil::EntityManager& em, float dt) {
    toDestroy.clear();
    updateProjectileMovement(em, dt);
    checkProjectileCollisions(em);
    for (std::uint64_t id : toDestroy) em.removeEntityById(id);
}

void ProjectileSYS::updateProjectileMovement(vexil::EntityManager& em, float dt) {
    using Entity = vexil::EntityManager::EntityNew;
    em.foreach<vexil::TypeList<TransformCMP, ProjectileCMP>>([&](Entity& e, TransformCMP& t, ProjectileCMP& p) {
        p.elapsed += dt;
        if (p.elapsed >= p.lifetime) {
            toDestroy.push_back(e.id); // still tested for hits in this update
            return;
        }
        // Flight is flat: the lance moves along its angle on the ground plane and z never changes.
        t.x += std::cos(p.angle) * p.speed * dt;
        t.y += std::sin(p.angle) * p.speed * dt;
    });
}

void ProjectileSYS::checkProjectileCollisions(vexil::EntityManager& em) {
    using Entity = vexil::EntityManager::EntityNew;
    defeated.clear();
    em.foreach<vexil::TypeList<TransformCMP, ProjectileCMP>>([&](Entity& pe, TransformCMP& pt, ProjectileCMP& p) {
        if (p.hit) return;
        em.foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](Entity& ke, TransformCMP& kt, KnightCMP& k) {
            // Once this lance has hit, the remaining knights of the inner pass are skipped, so a
            // lance hits at most one knight.
            if (p.hit || ke.id == p.ownerId || k.dead || k.health == 0 || k.hitCooldown > 0.0f) return;
            // The negated comparison means a NaN distance never counts as a hit.
            if (!(std::hypot(pt.x - kt.x, pt.y - kt.y) < HIT_REACH)) return;
            if (k.shieldUp && !k.shieldBroken) {
                k.shieldBroken = true;
            } else if (p.damage < k.health) {
                k.health = static_cast<std::uint8_t>(k.health - p.damage);
            } else {
                k.health = 0;
                defeated.note(em, ke, k, kt);
            }
            // The cooldown starts on a shield break as well, so a second lance arriving within 0.5
            // s passes through a broken shield without harm.
            k.hitCooldown = HIT_COOLDOWN;
            p.hit = true;
            toDestroy.push_back(pe.id);
        });
    });
    defeated.removeAll(em);
}
