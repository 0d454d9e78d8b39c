/*
 * Runs the item pass declared in ItemSYS.hpp in a fixed order: barrels bob, then pick-ups, then
 * the roulette and timed effects of every knight, then the item key, and last the collected
 * barrels are removed. A pick-up only fills KnightCMP fields (pendingItem, rollTime, rollTick),
 * and updateKnightEffects turns them into a held item; because pick-up runs first, a roulette
 * starts in the same frame. Each timed effect is a flag with a timer on KnightCMP: the use
 * functions set it and this pass counts it down to zero. The ids of collected barrels are gathered
 * in toDestroy during the loops and removed only after all of them.
 */
#include "systems/ItemSYS.hpp"

#include <algorithm>
#include <cmath>

#include "IRandom.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/IEffectRandom.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/OneShotSound.hpp"
#include "systems/ParticleSYS.hpp"

namespace {

// At dt 0.016 a barrel turns 0.04 rad per frame, one full turn in about 2.5 s.
constexpr float BARREL_SPIN = 2.5f;               // radians per second
constexpr float FULL_TURN = 6.2831855f;
constexpr float REGEN_STEP_SECONDS = 1.0f;
// Each REGEN_STEP_SECONDS of a regeneration adds this much health, capped at MAX_HEALTH.
constexpr std::uint8_t REGEN_STEP = 5;
// Shown as currentItemName while the roulette turns, until updateKnightEffects puts the barrel's
// name there.
constexpr const char* ROLLING_NAME = "Rolling...";

using vec3 = vexil::vec3D<float>;

vec3 at(const TransformCMP& t) { return {t.x, t.y, t.z}; }

bool isOut(const KnightCMP& knight) { return knight.dead || knight.health == 0; }

// One spark offset: -1.00 to 0.99.
float sparkJitter() { return static_cast<float>(IEffectRandom::instance().below(200) - 100) / 100.0f; }

} // namespace

ItemSYS& ItemSYS::instance() {
    static ItemSYS items;
    return items;
}

void ItemSYS::update(vexil::EntityManager& em, float dt, PlayerKeys keys) {
    // Emptied first, because the ids of the previous pass were already removed.
    toDestroy.clear();
    bobBarrels(em, dt);
    checkItemPickup(em);
    updateActiveEffects(em, dt);
    // Away, the key counts as up: back at the keys, one held down is a press, here as on the server.
    if (keys == PlayerKeys::Read)
        handleItemUse(em);
    else
        itemKeyWasDown = false;
    // Removal waits until every loop is done, so no foreach loses an entity under it.
    // item.collected keeps a barrel from being taken twice within the pass.
    for (std::uint64_t id : toDestroy) em.removeEntityById(id);
}

void ItemSYS::bobBarrels(vexil::EntityManager& em, float dt) {
    const ParticleSYS& particles = ParticleSYS::instance();
    em.foreach<vexil::TypeList<TransformCMP, Model3D_CMP, ItemCMP>, vexil::TypeList<PowerupTag>>(
        [&](Entity&, TransformCMP& transform, Model3D_CMP& model, ItemCMP& item) {
            // A falling barrel is moved by ItemSpawnSYS, and a collected one only waits to be
            // removed.
            if (item.falling || item.collected) return;
            item.bobPhase += item.bobSpeed * dt;
            // A baseZ of 0 counts as unset and is taken from where the barrel stands. With
            // bobAmplitude 2, the barrel then rides between baseZ − 2 and baseZ + 2.
            if (item.baseZ == 0.0f) item.baseZ = transform.z;
            transform.z = item.baseZ + item.bobAmplitude * std::sin(item.bobPhase);
            model.rotation += BARREL_SPIN * dt;
            // One subtraction per frame keeps the rotation below a full turn as long as a frame
            // adds less than a turn.
            if (model.rotation > FULL_TURN) model.rotation -= FULL_TURN;
            const float jx = sparkJitter();
            const float jy = sparkJitter();
            const float jz = sparkJitter();
            // New sparks every frame, each at its own offset of up to about one unit on each axis.
            particles.spawnItemSparks(em, {transform.x + jx, transform.y + jy, transform.z + jz});
        });
}

void ItemSYS::checkItemPickup(vexil::EntityManager& em) {
    const ParticleSYS& particles = ParticleSYS::instance();
    em.foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](Entity& knightEntity, TransformCMP& rider,
                                                             KnightCMP& knight) {
        // The roulette's first step in updateActiveEffects, later in the same update, puts a value
        // from 1 to 11 in currentItem. From the next frame on, a rolling knight is therefore
        // skipped here.
        if (knight.currentItem != ItemType::None || isOut(knight)) return;
        em.foreach<vexil::TypeList<TransformCMP, ItemCMP>>([&](Entity& itemEntity, TransformCMP& barrel, ItemCMP& item) {
            if (item.collected) return;
            // Only a knight too far above the barrel misses it; one below it (even under a
            // falling barrel) collects it.
            if (rider.z > barrel.z + item.pickupHeight) return;
            const float d = std::hypot(rider.x - barrel.x, rider.y - barrel.y);
            // Written negated so that a NaN distance misses too. A knight at exactly pickupRadius,
            // for example 0.6 and 0.8 off with radius 1, also misses.
            if (!(item.pickupRadius > d)) return;

            knight.pendingItem = item.type;
            knight.pendingItemName = item.name;
            knight.rolling = true;
            knight.rollTime = ROULETTE_SECONDS;
            knight.rollTick = 0.0f;
            // Cleared so the roulette alone decides what is shown until pendingItem lands.
            knight.currentItem = ItemType::None;
            knight.currentItemName = ROLLING_NAME;
            item.collected = true;
            toDestroy.push_back(itemEntity.id);
            particles.spawnItemPickupEffect(em, at(barrel));
            // The pick-up sound plays at the knight, not at the barrel, and carries the knight's
            // id.
            playOneShot(em, AudioConfig::Events::ITEM, at(rider), true, {}, knightEntity.id);
        });
    });
}

void ItemSYS::updateActiveEffects(vexil::EntityManager& em, float dt) {
    em.foreach<vexil::TypeList<KnightCMP, TransformCMP>>(
        [&](Entity& entity, KnightCMP& knight, TransformCMP& transform) {
            updateKnightEffects(em, entity, transform, knight, dt);
        });
}

void ItemSYS::updateKnightEffects(vexil::EntityManager& em, Entity&, TransformCMP& transform, KnightCMP& knight,
                                  float dt) {
    // rollTick starts at 0, so the first random value comes in the first frame. A new one follows
    // every ROULETTE_STEP, and after ROULETTE_SECONDS the barrel's item replaces it.
    if (knight.rolling) {
        knight.rollTime -= dt;
        knight.rollTick -= dt;
        if (knight.rollTick <= 0.0f) {
            // A draw of 25 gives 25 % 11 + 1 = 4. These values are only shown, since dispatch
            // refuses to use an item while rolling is set.
            knight.currentItem =
                static_cast<ItemType>(IRandom::instance().draw() % itemCatalogue::ITEM_KINDS + 1);
            knight.rollTick = ROULETTE_STEP;
        }
        if (knight.rollTime <= 0.0f) {
            knight.rolling = false;
            knight.currentItem = knight.pendingItem;
            knight.currentItemName = knight.pendingItemName;
        }
    }

    if (knight.speedBoost) {
        knight.speedBoostTimer -= dt;
        if (knight.speedBoostTimer <= 0.0f) {
            knight.speedBoost = false;
            knight.speedBoostTimer = 0.0f;
        }
    }

    if (knight.regen) {
        knight.regenTimer -= dt;
        knight.regenTick -= dt;
        if (isOut(knight)) {
            // A knight that is out is never healed back: its regeneration ends with it.
            knight.regenTimer = 0.0f;
        } else if (knight.regenTick <= 0.0f) {
            // The sum is taken in int and capped before it narrows back to uint8, so a knight 3
            // below MAX_HEALTH gains 3, not 5.
            if (knight.health < KnightCMP::MAX_HEALTH)
                knight.health = static_cast<std::uint8_t>(std::min<int>(knight.health + REGEN_STEP, KnightCMP::MAX_HEALTH));
            // useHealthRegen starts regenTick at 0, so the first heal comes in the first pass
            // after the use and then one every second.
            knight.regenTick = REGEN_STEP_SECONDS;
        }
        if (knight.regenTimer <= 0.0f) {
            knight.regen = false;
            knight.regenTimer = 0.0f;
            knight.regenTick = 0.0f;
        }
    }

    if (knight.shieldUp) {
        knight.shieldTimer -= dt;
        // A broken shield ends in the same frame even with time left. The flag is cleared so the
        // next shield starts whole.
        if (knight.shieldBroken || knight.shieldTimer <= 0.0f) {
            knight.shieldUp = false;
            knight.shieldTimer = 0.0f;
            knight.shieldBroken = false;
        }
    }

    if (knight.knockbackBoost) {
        knight.knockbackTimer -= dt;
        if (knight.knockbackTimer <= 0.0f) {
            knight.knockbackBoost = false;
            knight.knockbackTimer = 0.0f;
        }
    }

    // The landing spot is previewed every frame the Dash is really held. During the roulette
    // currentItem can show Dash by chance, hence the rolling check.
    if (knight.currentItem == ItemType::Dash && !knight.rolling) {
        const float d = dashDistance(em, transform, knight.heading);
        ParticleSYS::instance().spawnDashPreview(em, {transform.x + d * std::cos(knight.heading),
                                                      transform.y + d * std::sin(knight.heading), transform.z});
    }

    if (knight.swapPending) {
        knight.swapTimer -= dt;
        // Set by usePositionSwap with SWAP_DELAY. The exchange happens in the first pass where the
        // timer reaches 0.
        if (knight.swapTimer <= 0.0f) {
            knight.swapPending = false;
            finishSwap(em, transform, knight);
        }
    }
}

// The exchange of a position swap, one second after its use. A target that has left the store,
// or that is no knight, cancels it; so does a user or target that is out by now.
void ItemSYS::finishSwap(vexil::EntityManager& em, TransformCMP& userTransform, KnightCMP& user) {
    Entity* target = em.getEntityById(user.swapTargetId);
    if (target == nullptr || !target->hasComponent<TransformCMP>() || !target->hasComponent<KnightCMP>()) return;
    TransformCMP& otherTransform = em.getComponent<TransformCMP>(*target);
    KnightCMP& other = em.getComponent<KnightCMP>(*target);
    // &other == &user catches a swap target that is the user itself.
    if (&other == &user || isOut(user) || isOut(other)) return;

    const ParticleSYS& particles = ParticleSYS::instance();
    particles.spawnPositionSwapBurst(em, at(userTransform));
    particles.spawnPositionSwapBurst(em, at(otherTransform));
    // First the whole transforms change places, then the motion fields. Each knight rides on from
    // the other's place with the other's heading and speed.
    std::swap(userTransform, otherTransform);
    std::swap(user.heading, other.heading);
    std::swap(user.velocity, other.velocity);
    std::swap(user.velocityZ, other.velocityZ);
    std::swap(user.speed, other.speed);
    std::swap(user.angularVelocity, other.angularVelocity);
}

float ItemSYS::dashDistance(vexil::EntityManager& em, const TransformCMP& from, float heading) const {
    float wall = 0.0f;
    // The ray is cast one unit above the transform, level with the ground, along the heading.
    const vec3 origin{from.x, from.y, from.z + 1.0f};
    const vec3 direction{std::cos(heading), std::sin(heading), 0.0f};
    if (!EnvironmentSYS::instance().raycast(em, origin, direction, DASH_REACH, wall)) return DASH_REACH;
    // No hit within DASH_REACH gives the full 20. A wall at 10 gives 8.5, and a wall closer than
    // 1.5 gives 0, never a step back.
    return std::max(0.0f, wall - DASH_WALL_GAP);
}
