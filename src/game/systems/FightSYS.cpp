/*
 * Applies one frame of combat to each entity with CollisionCMP, KnightCMP and TransformCMP. For
 * each one it counts hit immunity down, turns a pending lance hit into sounds, knock-back, sparks
 * and damage, then advances any boot kick. Computer knights a lance killed are collected and
 * removed only after the iteration, so the store is not changed while being walked. Lance hits
 * also raise the MatchTallyCMP singleton's count.
 */
#include "systems/FightSYS.hpp"

#include <algorithm>
#include <cmath>
#include "systems/CollisionSYS.hpp"
#include "systems/OneShotSound.hpp"
#include "systems/ParticleSYS.hpp"

namespace {
using Entity = vexil::EntityManager::EntityNew;
constexpr float INTENSITY_PER_DAMAGE = 0.08f;
constexpr float INTENSITY_MIN = 1.0f, INTENSITY_MAX = 3.0f;
} // namespace

const FightSYS& FightSYS::instance() {
    static const FightSYS system;
    return system;
}

// Speed 10 gives 23, and so does -10 since the sign is dropped; speed 20 would give 38 and is
// capped at 30.
float FightSYS::lanceDamage(float attackerSpeed) {
    return std::min(std::fabs(attackerSpeed) * DAMAGE_PER_SPEED + DAMAGE_BASE, DAMAGE_CAP);
}

void FightSYS::update(vexil::EntityManager& store, bool& playerDied, float dt) const {
    playerDied = false;
    // A NaN or infinite dt skips the whole step, with playerDied already false.
    if (!std::isfinite(dt)) return;
    std::vector<std::uint64_t> toRemove;
    store.foreach<vexil::TypeList<CollisionCMP, KnightCMP, TransformCMP>>(
        [&](const Entity& entity, CollisionCMP& collision, KnightCMP& knight, TransformCMP& transform) {
            updateHitTimer(knight, dt);
            processLanceHit(store, entity, collision, knight, transform, playerDied, toRemove);
            if (entity.hasComponent<BootKickCMP>()) updateBootKick(entity, store, knight, transform, dt);
        });
    for (const std::uint64_t id : toRemove) store.removeEntityById(id);
}

void FightSYS::updateHitTimer(KnightCMP& knight, float dt) const {
    // May go below zero; processLanceHit treats any value not above zero as no immunity.
    if (knight.hitCooldown > 0.0f) knight.hitCooldown -= dt;
}

void FightSYS::processLanceHit(vexil::EntityManager& store, const Entity& entity, CollisionCMP& collision,
                               KnightCMP& knight, TransformCMP& transform, bool& playerDied,
                               std::vector<std::uint64_t>& toRemove) const {
    // Dead knights, frames without a lance hit and knights still immune are ignored.
    if (knight.dead || !collision.lanceHit || knight.hitCooldown > 0.0f) return;
    const KnightCMP* attacker = CollisionSYS::instance().otherKnight(store, entity.id, collision);
    if (attacker == nullptr) return;

    const vexil::vec3D<float> at{transform.x, transform.y, transform.z};
    playOneShot(store, knight.hitEvent, at, true);
    const vexil::vec3D<float>& p = collision.lanceHitPoint;
    const float dx = transform.x - p.x, dy = transform.y - p.y;
    const float length = std::hypot(dx, dy);
    // A contact point almost directly over the knight has no ground-plane direction to push along.
    if (length >= PUSH_DEAD_ZONE) {
        // Uses the attacker's signed speed: 20 gives 21, -20 gives 19.
        const float push = KNOCKBACK_PER_SPEED * attacker->speed + KNOCKBACK_BASE;
        knight.velocity.x += dx / length * push;
        knight.velocity.y += dy / length * push;
        knight.velocityZ += KNOCKBACK_LIFT;
    }
    const float damage = lanceDamage(attacker->speed);
    // Damage 23 gives 1.84; damage 8 gives 0.64, raised to 1.
    const float intensity = std::clamp(damage * INTENSITY_PER_DAMAGE, INTENSITY_MIN, INTENSITY_MAX);
    knight.hitIntensity = intensity;
    ParticleSYS::instance().spawnHitEffect(store, p);
    // Sound, push, sparks, immunity and tally all happen before the shield check, so a blocked hit
    // still counts.
    knight.hitCooldown = HIT_COOLDOWN;
    ++store.getSingletonComponent<MatchTallyCMP>().lanceHits;
    if (knight.shieldUp && !knight.shieldBroken) {
        knight.shieldBroken = true; // the shield takes this one hit
        return;
    }
    // Compared as float so damage above health cannot wrap the unsigned value; otherwise the
    // fraction is cut: health 100 and damage 23.5 give 77.
    if (damage > static_cast<float>(knight.health))
        knight.health = 0;
    else
        knight.health = static_cast<std::uint8_t>(knight.health - static_cast<int>(damage));
    if (knight.health > 0) return;

    playOneShot(store, knight.deathEvent, at, true);
    playOneShot(store, attacker->killEvent, at, true);
    // A knight with neither tag stays in the store at zero health.
    if (entity.hasTag<PlayerTag>())
        playerDied = true;
    else if (entity.hasTag<AITag>())
        toRemove.push_back(entity.id);
}

void FightSYS::updateBootKick(const Entity& entity, vexil::EntityManager& store, KnightCMP& knight,
                              TransformCMP& transform, float dt) const {
    if (!entity.hasComponent<BootKickCMP>()) return;
    BootKickCMP& kick = store.getComponent<BootKickCMP>(entity);
    if (kick.done) return;
    // The launch is tried only on a kick's first update; later frames only run its timer.
    if (!kick.applied) {
        const float dx = transform.x - kick.kickerPos.x, dy = transform.y - kick.kickerPos.y;
        const float length = std::hypot(dx, dy);
        if (length >= KICK_DEAD_ZONE) {
            knight.onGround = false;
            knight.staggered = true;
            knight.staggerTimer = KICK_STAGGER;
            knight.charging = false;
            knight.velocityZ += KICK_LIFT;
            // Horizontal velocity is replaced rather than added to, while the lift adds to
            // velocityZ.
            knight.velocity = {dx / length * KICK_SPEED, dy / length * KICK_SPEED};
        }
        kick.applied = true; // tried once, moved or not
    }
    kick.remaining -= dt;
    // The component is not removed here; done only stops this method acting on it.
    if (kick.remaining <= 0.0f) kick.done = true;
}
