// The use of a held item: the item key of the local player, the computer knights' forced use, and
// the effect of each of the eleven items.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "components/EntityFactory.hpp"
#include "input/IInputManager.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSYS.hpp"
#include "systems/OneShotSound.hpp"
#include "systems/ParticleSYS.hpp"
#include "systems/PhysicsSYS.hpp"

namespace {

// Multiplies the current speed, so 3 becomes 30 before useSpeedBoost clamps it to the speed limit.
constexpr float SPEED_BOOST_FACTOR = 10.0f;
constexpr float SPEED_BOOST_SECONDS = 10.0f;
constexpr float REGEN_SECONDS = 5.0f;
constexpr float SHIELD_SECONDS = 10.0f;
// Becomes velocityZ, with onGround cleared, when the spring is used.
constexpr float SPRING_LIFT = 10.0f;
constexpr float KNOCKBACK_SECONDS = 8.0f;
constexpr float CONTROL_LOSS_SECONDS = 5.0f;
// Used as both the duration and the starting time left of a BootKickCMP.
constexpr float BOOT_KICK_SECONDS = 0.3f;

// The lance starts 2 ahead along the heading and 0.5 up. It flies at 40 units per second for 3 s,
// at most 120 units, and carries 50 damage.
constexpr float LANCE_AHEAD = 2.0f;
constexpr float LANCE_RISE = 0.5f;
constexpr float LANCE_SPEED = 40.0f;
constexpr float LANCE_LIFETIME = 3.0f;
constexpr std::uint8_t LANCE_DAMAGE = 50;
constexpr float LANCE_MODEL_SCALE = 2.0f;

// The scarecrow stands 3 ahead of the user at z 0, catches within a radius of 2 and lasts 60 s.
constexpr float TRAP_AHEAD = 3.0f;
constexpr float TRAP_RADIUS = 2.0f;
constexpr float TRAP_LIFETIME = 60.0f;
constexpr float TRAP_MODEL_SCALE = 8.0f;

using vec3 = vexil::vec3D<float>;

vec3 at(const TransformCMP& t) { return {t.x, t.y, t.z}; }

// Empties the hand. dispatch reads currentItem == None afterwards as the sign that the effect
// happened.
void spend(KnightCMP& knight) {
    knight.currentItem = ItemType::None;
    knight.currentItemName = "None";
}

} // namespace

void ItemSYS::handleItemUse(vexil::EntityManager& em) {
    // Read once per call. itemKeyWasDown lets only the frame the key goes down use items, while
    // every frame it is held is still reported through NetSharedCMP.
    const bool down = IInputManager::instance().isKeyDown(KEY_E);
    if (down) em.getSingletonComponent<NetSharedCMP>().keys.push_back(KEY_E);
    if (down && !itemKeyWasDown) {
        // Every PlayerTag knight uses its own item on the same press.
        em.foreach<vexil::TypeList<KnightCMP, TransformCMP>, vexil::TypeList<PlayerTag>>(
            [&](Entity& user, KnightCMP& knight, TransformCMP& transform) { dispatch(em, user, transform, knight); });
    }
    itemKeyWasDown = down;
}

void ItemSYS::forceUseItem(vexil::EntityManager& em, Entity& user, TransformCMP& userTransform, KnightCMP& userKnight) {
    dispatch(em, user, userTransform, userKnight);
}

void ItemSYS::dispatch(vexil::EntityManager& em, Entity& user, TransformCMP& transform, KnightCMP& knight) {
    // Nothing happens during the roulette or for a knight that is out, not even the sound.
    if (knight.rolling || knight.dead || knight.health == 0) return;
    const ItemType item = knight.currentItem;
    // None and unknown values stop here, so the switch only sees items 1 to 11.
    if (!itemCatalogue::isUsable(item)) return;

    switch (item) {
    case ItemType::SpeedBoost: useSpeedBoost(knight); break;
    case ItemType::HealthRegen: useHealthRegen(knight); break;
    case ItemType::LanceProjectile: useLanceProjectile(em, user, transform, knight); break;
    case ItemType::Shield: useShield(knight); break;
    case ItemType::Spring: useSpring(knight); break;
    case ItemType::Scarecrow: useScarecrow(em, user, transform, knight); break;
    case ItemType::KnockbackBoost: useKnockbackBoost(knight); break;
    case ItemType::Dash: useDash(em, knight, transform); break;
    case ItemType::ControlLoss: useControlLoss(em, knight, user); break;
    case ItemType::BootKick: useBootKick(em, knight, transform, user); break;
    case ItemType::PositionSwap: usePositionSwap(em, knight, user); break;
    case ItemType::None: break;
    }
    // A use counts only when the effect spent the item. A targeted item without a target, or a
    // full pool, leaves currentItem as it was and counts nothing.
    if (knight.currentItem == ItemType::None) {
        ++uses[static_cast<std::size_t>(item)];
        if (user.hasTag<PlayerTag>()) ++playerUses[static_cast<std::size_t>(item)];
    }
    // Heard at the user's place after the effect: a dash sounds where it lands. Also when a
    // targeted item found nothing to act on.
    playOneShot(em, itemCatalogue::useSound(item), at(transform), true, {}, user.id);
}

void ItemSYS::useSpeedBoost(KnightCMP& knight) {
    knight.speedBoost = true;
    knight.speedBoostTimer = SPEED_BOOST_SECONDS;
    // Held within the speed limit at once: a lance contact in this same frame reads it.
    knight.speed = std::clamp(knight.speed * SPEED_BOOST_FACTOR, -PhysicsSYS::SPEED_LIMIT, PhysicsSYS::SPEED_LIMIT);
    spend(knight);
}

void ItemSYS::useHealthRegen(KnightCMP& knight) {
    knight.regen = true;
    knight.regenTimer = REGEN_SECONDS;
    // With the tick at 0, the first heal comes in the next effects pass, not a second later.
    knight.regenTick = 0.0f;
    spend(knight);
}

void ItemSYS::useShield(KnightCMP& knight) {
    knight.shieldUp = true;
    knight.shieldTimer = SHIELD_SECONDS;
    // A broken flag left from an earlier shield is cleared so the new shield lasts its full time.
    knight.shieldBroken = false;
    spend(knight);
}

void ItemSYS::useSpring(KnightCMP& knight) {
    knight.onGround = false;
    knight.velocityZ = SPRING_LIFT;
    // sprung records that this jump came from a spring, next to the upward velocityZ.
    knight.sprung = true;
    spend(knight);
}

void ItemSYS::useKnockbackBoost(KnightCMP& knight) {
    knight.knockbackBoost = true;
    knight.knockbackTimer = KNOCKBACK_SECONDS;
    spend(knight);
}

void ItemSYS::useDash(vexil::EntityManager& em, KnightCMP& knight, TransformCMP& transform) {
    const float d = dashDistance(em, transform, knight.heading);
    // The dash moves the knight at once, and dispatch plays its sound afterwards at the new place.
    transform.x += d * std::cos(knight.heading);
    transform.y += d * std::sin(knight.heading);
    knight.dashed = true;
    spend(knight);
}

ItemSYS::Entity* ItemSYS::resolveTarget(vexil::EntityManager& em, const Entity& user) const {
    // With serverTargets set, the stored id names a server entity, so nothing is looked up here.
    if (serverTargets || !user.hasComponent<TargetingCMP>()) return nullptr;
    const TargetingCMP& lock = em.getComponent<TargetingCMP>(user);
    // A lock on the user itself counts as no lock.
    if (!lock.hasTarget || !lock.target.has_value() || *lock.target == user.id) return nullptr;
    Entity* target = em.getEntityById(*lock.target);
    // An id left from a removed entity, or one naming something that is not a knight with a
    // transform, gives null, and the item stays held.
    if (target == nullptr || !target->hasComponent<KnightCMP>() || !target->hasComponent<TransformCMP>()) return nullptr;
    return target;
}

void ItemSYS::useControlLoss(vexil::EntityManager& em, KnightCMP& knight, Entity& user) {
    Entity* target = resolveTarget(em, user);
    if (target == nullptr) return;
    // A target already under control loss keeps its current timer and gets no new beam, but the
    // item is still spent.
    if (!target->hasComponent<ControlLossCMP>()) {
        em.addComponent<ControlLossCMP>(*target, ControlLossCMP{CONTROL_LOSS_SECONDS, CONTROL_LOSS_SECONDS, false});
        em.getComponent<KnightCMP>(*target).charging = true;
        ParticleSYS::instance().spawnControlLossBeam(em, at(em.getComponent<TransformCMP>(user)),
                                                     at(em.getComponent<TransformCMP>(*target)));
    }
    spend(knight);
}

void ItemSYS::useBootKick(vexil::EntityManager& em, KnightCMP& knight, TransformCMP& transform, Entity& user) {
    Entity* target = resolveTarget(em, user);
    if (target == nullptr) return;
    // As with control loss, a target already being kicked is not kicked again, but the item is
    // spent.
    if (!target->hasComponent<BootKickCMP>()) {
        em.addComponent<BootKickCMP>(*target,
                                     BootKickCMP{BOOT_KICK_SECONDS, BOOT_KICK_SECONDS, false, false, {transform.x, transform.y}});
        ParticleSYS::instance().spawnBootKickBeam(em, at(transform), at(em.getComponent<TransformCMP>(*target)));
    }
    spend(knight);
}

void ItemSYS::usePositionSwap(vexil::EntityManager& em, KnightCMP& knight, Entity& user) {
    Entity* target = resolveTarget(em, user);
    if (target == nullptr) return;
    // Only the id is stored. finishSwap looks the target up again when swapTimer runs out a second
    // later and cancels if the target is gone or out.
    knight.swapPending = true;
    knight.swapTimer = SWAP_DELAY;
    knight.swapTargetId = target->id;
    const ParticleSYS& particles = ParticleSYS::instance();
    particles.spawnSwapBeam(em, at(em.getComponent<TransformCMP>(user)));
    particles.spawnSwapBeam(em, at(em.getComponent<TransformCMP>(*target)));
    spend(knight);
}

void ItemSYS::useScarecrow(vexil::EntityManager& em, Entity& user, const TransformCMP& transform, KnightCMP& knight) {
    const float h = knight.heading;
    TrapCMP trap;
    trap.radius = TRAP_RADIUS;
    trap.ownerId = user.id;
    trap.lifetime = TRAP_LIFETIME;
    Model3D_CMP model;
    model.model = scarecrowModel;
    model.rotation = h;
    model.scale = TRAP_MODEL_SCALE;
    // create throws runtime_error on a full pool; only that error is caught.
    try {
        EntityFactory<TrapTag>::create(
            em, TransformCMP{transform.x + TRAP_AHEAD * std::cos(h), transform.y + TRAP_AHEAD * std::sin(h), 0.0f},
            trap, std::move(model));
    } catch (const std::runtime_error&) {
        return; // a full pool: the factory took the half-built trap back; the item stays held
    }
    spend(knight);
}

void ItemSYS::useLanceProjectile(vexil::EntityManager& em, Entity& user, const TransformCMP& transform,
                                 KnightCMP& knight) {
    const float h = knight.heading;
    ProjectileCMP flight;
    flight.speed = LANCE_SPEED;
    flight.angle = h;
    flight.lifetime = LANCE_LIFETIME;
    flight.ownerId = user.id;
    flight.damage = LANCE_DAMAGE;
    CollisionCMP collision;
    collision.rotation = h;
    CollisionBox box;
    box.layer = CollisionLayer::Lance;
    box.sizeX = 2.5f;
    box.height = 0.4f;
    box.sizeY = 0.4f;
    // The box is 2.5 long and 0.4 wide and high, and turns with the heading like the model.
    CollisionSYS::instance().addCollisionBox(collision, box);
    Model3D_CMP model;
    // Without a lance model the entity still gets a Model3D_CMP, left with its defaults.
    if (lanceModel != nullptr) {
        model.model = lanceModel;
        model.rotation = h;
        model.scale = LANCE_MODEL_SCALE;
    }
    try {
        EntityFactory<ProjectileTag>::create(em,
                                             TransformCMP{transform.x + LANCE_AHEAD * std::cos(h),
                                                          transform.y + LANCE_AHEAD * std::sin(h),
                                                          transform.z + LANCE_RISE},
                                             flight, std::move(collision), std::move(model));
    } catch (const std::runtime_error&) {
        return; // a full pool: the factory took the half-built lance back; the item stays held
    }
    spend(knight);
}
