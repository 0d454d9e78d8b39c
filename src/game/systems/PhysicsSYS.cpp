/*
 * Advances the knights each frame in two passes over the entity store. The first pass turns
 * recorded collision results into staggers, knockback, hit-stop and queued hit sparks. The second
 * moves every living knight by throttle, strafe, steering, gravity and drag. Sparks go through a
 * file-level vector that is cleared at the start and end of the collision pass, while ended
 * control losses and removals are gathered by id and handled only after their pass. A fall below
 * the arena costs health, is counted in the match tally and sends the knight to a free respawn
 * spot; when a knight is removed or the player falls, a one-shot reports how many still stand.
 */
#include "systems/PhysicsSYS.hpp"

#include <algorithm>
#include <cmath>
#include "systems/AngleWrap.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/OneShotSound.hpp"
#include "systems/ParticleSYS.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;
using vec3 = vexil::vec3D<float>;

constexpr float HALF_TURN = 1.5707964f; // a strafe goes a quarter turn off the heading
// Knights are placed at height 15 above the arena centre and come down to the floor through
// updateGravity.
constexpr float RESPAWN_X = 0.0f, RESPAWN_Y = 0.0f, RESPAWN_Z = 15.0f;
// Spots round the respawn point for knights coming back together: rings of 6 and 12 (the centre
// of every arena is open floor out to 7).
constexpr float RESPAWN_RING = 3.0f;
// With 2 rings the search tries the centre, then 6 spots at radius 3, then 12 at radius 6, which
// is 19 places in all.
constexpr int RESPAWN_RING_SPOTS = 6;
constexpr int RESPAWN_RINGS = 2;
constexpr float FULL_TURN = 6.2831853f;
// The stagger time is clamp(0.005 * other knight's speed, 0.4, 2.0): a speed of 200 gives 1.0, and
// a speed of 40 gives 0.2, which is raised to 0.4.
constexpr float STAGGER_MIN = 0.4f, STAGGER_MAX = 2.0f, STAGGER_PER_SPEED = 0.005f;
// The knockback force is never below 5, even when the other knight is absent or standing still.
constexpr float KNOCKBACK_MIN = 5.0f;
constexpr float WALL_PUSH = 2.5f, CHARGING_WALL_PUSH = 3.0f;
// Negative factors reverse the speed on a wall hit: a speed of 10 becomes -15 when walking and -12
// when charging.
constexpr float WALL_BOUNCE = -1.5f, CHARGING_WALL_BOUNCE = -1.2f;
constexpr float WALL_HIT_INTENSITY = 1.2f;
// The vertical share of the knockback force: a bump adds 0.25 * force to velocityZ, and a lance
// hit adds 0.5 * force.
constexpr float BUMP_LIFT = 0.25f, LANCE_LIFT = 0.5f;
constexpr float KNOCKBACK_BOOST = 3.0f;

struct PendingHitParticle {
    vec3 position;
    bool victimIsPlayer;
};
// Sparks of the lance hits of one collision pass, shown once the pass is over.
std::vector<PendingHitParticle> pendingParticles;

// Values under DRAG_CUTOFF snap to zero so that drag cannot leave them creeping forever. Other
// values lose the fraction DRAG * dt each step.
float towardsZero(float value, float dt) {
    return std::fabs(value) < PhysicsSYS::DRAG_CUTOFF ? 0.0f : value - value * PhysicsSYS::DRAG * dt;
}

void setBoxes(CollisionCMP& collision, CollisionLayer layer, bool active) {
    // The count is capped at MAX_BOXES so that a boxCount above the array size never indexes past
    // it.
    const std::size_t count = std::min<std::size_t>(collision.boxCount, CollisionCMP::MAX_BOXES);
    for (std::size_t i = 0; i < count; ++i)
        if (collision.boxes[i].layer == layer) collision.boxes[i].active = active;
}

// A couched lance locks the turning of a knight that is steered by hand (player control turns
// it by its heading and leaves the couched knight as it is) or that has lost control; the
// computer opponents steer their charges and attacks.
bool turnsNow(const Entity& entity, const KnightCMP& knight) {
    if (!knight.charging) return true;
    return entity.hasComponent<AI_CMP>() && !entity.hasComponent<ControlLossCMP>();
}

// Checks the position only; updateMovement checks the heading separately.
bool finite(const TransformCMP& t) { return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z); }

} // namespace

// A function-local static: it is built on the first call, and the same const instance is returned
// afterwards.
const PhysicsSYS& PhysicsSYS::instance() {
    static const PhysicsSYS system;
    return system;
}

void PhysicsSYS::update(vexil::EntityManager& store, float dt) const {
    // A NaN or infinite dt would spread into every position, so the whole frame is skipped.
    if (!std::isfinite(dt)) return;
    // Collisions are handled first, so that the staggers and knockback set this frame shape the
    // movement below.
    updateCollisions(store, dt);
    bool playerFell = false;
    std::vector<std::uint64_t> toRemove;
    updateMovement(store, dt, playerFell, toRemove);
    // Removal waits until movement is done, so the store is not changed while foreach is walking
    // it.
    for (const std::uint64_t id : toRemove) store.removeEntityById(id);
    if (toRemove.empty() && !playerFell) return;
    int standing = 0;
    // Counted after the removals, so a player who fell to health 0 is not counted either.
    store.foreach<vexil::TypeList<KnightCMP>>([&](const Entity&, const KnightCMP& knight) { standing += knight.health != 0; });
    playOneShot(store, AudioConfig::Events::PLAYER_COUNT, {0.0f, 0.0f, 0.0f}, false,
                {{"PlayerCount", static_cast<float>(standing)}});
}

void PhysicsSYS::updateCollisions(vexil::EntityManager& store, float dt) const {
    pendingParticles.clear();
    store.foreach<vexil::TypeList<KnightCMP, TransformCMP, CollisionCMP>>(
        [&](const Entity& entity, KnightCMP& knight, TransformCMP& transform, CollisionCMP& collision) {
            if (knight.dead) setBoxes(collision, CollisionLayer::Lance, false); // a fallen knight's lance strikes nobody
            // A knight in hit-stop keeps its boxes as they were, and its recorded hits are not
            // acted on this frame.
            if (knight.dead || knight.freezeTimer > 0.0f) return;
            // The lance can strike only while couched.
            setBoxes(collision, CollisionLayer::Lance, knight.charging);
            if (knight.staggered) {
                updateStagger(knight, collision, dt);
                return; // the frame a stagger ends, its results are not applied either
            }
            // Re-enables the body box each frame for a knight that is not staggered, undoing the
            // disable made by applyCollisionStagger.
            setBoxes(collision, CollisionLayer::Body, true);
            processCollision(store, transform, knight, collision, entity);
        });
    for (const PendingHitParticle& hit : pendingParticles) {
        // A hit on the player gets the received effect; a hit on anyone else gets the given
        // effect.
        if (hit.victimIsPlayer)
            ParticleSYS::instance().spawnHitReceivedEffect(store, hit.position);
        else
            ParticleSYS::instance().spawnHitGivenEffect(store, hit.position);
    }
    pendingParticles.clear();
}

// Returns true while the stagger lasts. On expiry, speed and turning are zeroed; the velocity is
// left alone, but once the knight is on the ground updateLinearVelocity rebuilds it from the
// zeroed speed.
bool PhysicsSYS::updateStagger(KnightCMP& knight, CollisionCMP& collision, float dt) const {
    knight.staggerTimer -= dt;
    if (knight.staggerTimer > 0.0f) return true;
    knight.staggered = false;
    knight.staggerTimer = 0.0f;
    knight.speed = 0.0f;
    knight.angularVelocity = 0.0f;
    setBoxes(collision, CollisionLayer::Body, true);
    return false;
}

void PhysicsSYS::processCollision(vexil::EntityManager& store, TransformCMP& transform, KnightCMP& knight,
                                  CollisionCMP& collision, const Entity& entity) const {
    if (!collision.characterHit && !collision.lanceHit) return;
    // Resolved by id: the knight the pass recorded may have left the store since, and results
    // received from the server name no one. Either way it counts as absent.
    KnightCMP* other = CollisionSYS::instance().otherKnight(store, entity.id, collision);
    // When both flags are set, both calls run: their lift and push add up, and the stagger timer
    // is set by the second call.
    if (collision.characterHit) applyCollisionStagger(knight, collision, transform, other, BUMP_LIFT, 1.0f);
    if (!collision.lanceHit) return;

    // The boost strengthens the lance of the knight who holds it, whoever that is.
    const float factor = other != nullptr && other->knockbackBoost ? KNOCKBACK_BOOST : 1.0f;
    applyCollisionStagger(knight, collision, transform, other, LANCE_LIFT, factor);
    knight.freezeTimer = HIT_STOP;
    // If the other knight comes later in this same pass, this freeze makes it skip its own results
    // this frame.
    if (other != nullptr) other->freezeTimer = HIT_STOP;
    knight.hitShakeTimer = HIT_SHAKE;
    const vec3& p = collision.lanceHitPoint;
    // The spark is raised 0.5 above the contact point. victimIsPlayer holds when the knight that
    // was hit is the player's entity.
    pendingParticles.push_back(
        {{p.x, p.y, p.z + 0.5f}, entity.id == store.getSingletonComponent<PlayerSharedCMP>().playerEntity});
}

// The force is max(5, other knight's speed). With the other knight at speed 30 and a lance lift of
// 0.5, velocityZ gains 15. For a contact 3 and 4 away on the ground, the length is 5, so the push
// is (0.6, 0.8) * 30 * factor. The length also counts -p.z, so a higher contact point shortens the
// horizontal push.
void PhysicsSYS::applyCollisionStagger(KnightCMP& knight, CollisionCMP& collision, TransformCMP& transform,
                                       const KnightCMP* other, float verticalFactor, float horizontalFactor) const {
    const float otherSpeed = other != nullptr ? other->speed : 0.0f;
    knight.staggered = true;
    knight.charging = false;
    knight.staggerTimer = std::min(STAGGER_MAX, std::max(STAGGER_MIN, STAGGER_PER_SPEED * otherSpeed));
    setBoxes(collision, CollisionLayer::Body, false);
    const vec3& p = collision.lanceHit ? collision.lanceHitPoint : collision.characterHitPoint;
    const float force = std::max(KNOCKBACK_MIN, otherSpeed);
    knight.velocityZ += force * verticalFactor;
    const vec3 d{transform.x - p.x, transform.y - p.y, -p.z};
    const float length = d.length();
    // A contact point on the knight's own position gives no direction to push in.
    if (!(length >= PUSH_DEAD_ZONE)) return;
    knight.velocity.x += d.x / length * force * horizontalFactor;
    knight.velocity.y += d.y / length * force * horizontalFactor;
}

void PhysicsSYS::updateMovement(vexil::EntityManager& store, float dt, bool& playerFell,
                                std::vector<std::uint64_t>& toRemove) const {
    // The environment meshes are fetched once per frame and shared by every knight.
    const std::vector<EnvironmentMeshCMP*> meshes = EnvironmentSYS::instance().meshes(store);
    std::vector<std::uint64_t> controlEnded;
    store.foreach<vexil::TypeList<KnightCMP, TransformCMP, EnvironmentProbeCMP>>(
        [&](const Entity& entity, KnightCMP& knight, TransformCMP& transform, EnvironmentProbeCMP& probe) {
            if (entity.hasComponent<ControlLossCMP>()) {
                ControlLossCMP& loss = store.getComponent<ControlLossCMP>(entity);
                loss.remaining -= dt;
                // It ends with the knight too: left on a fallen one it would keep its lance down
                // and its effects on the body for the rest of the match.
                if (loss.remaining <= 0.0f || knight.dead) {
                    knight.charging = false;
                    knight.chargeState = KnightCMP::ChargeModeState::Raised;
                    controlEnded.push_back(entity.id);
                } else {
                    knight.charging = true;
                    knight.chargeState = KnightCMP::ChargeModeState::Couched;
                    knight.throttle = CONTROL_LOSS_THROTTLE;
                    knight.steer = 0.0f;
                    knight.strafeDir = 0;
                }
            }
            // Dead knights are not moved, although their control loss was still counted down
            // above.
            if (knight.dead) return;
            const TransformCMP before = transform;
            const float headingBefore = knight.heading;
            moveKnight(store, entity, knight, transform, probe, meshes, dt, playerFell, toRemove);
            // Restores the state from before the move if it was finite, or else the respawn point,
            // and zeroes all motion so the bad value is not carried into the next frame.
            if (!finite(transform) || !std::isfinite(knight.heading)) {
                transform = finite(before) ? before : TransformCMP{RESPAWN_X, RESPAWN_Y, RESPAWN_Z};
                knight.heading = std::isfinite(headingBefore) ? headingBefore : 0.0f;
                knight.velocity = {};
                knight.velocityZ = knight.speed = knight.angularVelocity = 0.0f;
            }
        });
    // Removing a component moves its pool's values, so it waits until the pass is over.
    for (const std::uint64_t id : controlEnded)
        if (Entity* e = store.getEntityById(id)) store.removeComponent<ControlLossCMP>(*e);
}

// The steps run in order: shake countdown, hit-stop, forward motion, strafe, turning, gravity,
// then drag. Drag comes last, so the moves this frame use velocities from before drag.
void PhysicsSYS::moveKnight(vexil::EntityManager& store, const Entity& entity, KnightCMP& knight, TransformCMP& transform,
                            EnvironmentProbeCMP probe, const std::vector<EnvironmentMeshCMP*>& meshes, float dt,
                            bool& playerFell, std::vector<std::uint64_t>& toRemove) const {
    if (knight.hitShakeTimer > 0.0f) knight.hitShakeTimer = std::max(0.0f, knight.hitShakeTimer - dt);
    // On the frame the freeze runs out, the knight goes on to move normally in that same frame.
    if (knight.freezeTimer > 0.0f) {
        knight.freezeTimer -= dt;
        if (knight.freezeTimer > 0.0f) return; // hit-stop: hangs where it is
    }
    updateLinearVelocity(store, knight, transform, probe, dt);
    updateStrafeVelocity(knight, transform, probe, dt);
    if (turnsNow(entity, knight)) updateAngularVelocity(knight, dt);
    updateGravity(store, entity, knight, transform, meshes, dt, playerFell, toRemove);
    applyDrag(knight, dt);
}

void PhysicsSYS::updateLinearVelocity(vexil::EntityManager& store, KnightCMP& knight, TransformCMP& transform,
                                      EnvironmentProbeCMP probe, float dt) const {
    // Throttle acts as acceleration. std::clamp passes a NaN through unchanged, hence the check
    // that follows.
    knight.speed = std::clamp(knight.speed + knight.throttle * dt, -SPEED_LIMIT, SPEED_LIMIT);
    if (std::isnan(knight.speed)) knight.speed = 0.0f;
    // A grounded knight that is not staggered moves along its heading; an airborne or staggered
    // knight keeps its existing velocity, such as knockback.
    if (!knight.staggered && knight.onGround)
        knight.velocity = {std::cos(knight.heading) * knight.speed, std::sin(knight.heading) * knight.speed};
    environmentCollisionUpdate(store, knight.velocity.x, knight.velocity.y, probe, knight, transform);
    // After the wall response, speed takes the size of the deflected velocity but keeps its sign.
    // For example, a speed of 10 driven straight into a wall becomes a velocity of -15 and a speed
    // of 10 * -1.5 = -15. While charging, the bounce factor alone sets the speed.
    if (!knight.staggered && knight.onGround && !knight.charging) {
        const float magnitude = std::hypot(knight.velocity.x, knight.velocity.y);
        knight.speed = knight.speed >= 0.0f ? magnitude : -magnitude;
    }
    transform.x += knight.velocity.x * dt;
    transform.y += knight.velocity.y * dt;
}

void PhysicsSYS::environmentCollisionUpdate(vexil::EntityManager& store, float& vx, float& vy,
                                            const EnvironmentProbeCMP& probe, KnightCMP& knight,
                                            TransformCMP& transform) const {
    bool contact = false;
    for (std::size_t i = 0; i < EnvironmentProbeCMP::DIRECTIONS; ++i) {
        if (!probe.blocked[i]) continue;
        const vec3& u = EnvironmentSYS::probeDirection(i);
        // d is the part of the velocity heading into the blocked direction.
        const float d = vx * u.x + vy * u.y;
        if (d <= 0.0f) continue;
        // The part of the velocity into the wall is reversed and enlarged.
        const float k = knight.charging ? CHARGING_WALL_PUSH : WALL_PUSH;
        // With k = 2.5, a part of 4 into the wall becomes 4 - 10 = -6. Each blocked direction
        // applies in turn, so hits into a corner stack.
        vx -= u.x * d * k;
        vy -= u.y * d * k;
        contact = true;
    }
    if (!contact) return;
    if (knight.charging) {
        knight.hitShakeTimer = HIT_SHAKE;
        knight.hitIntensity = WALL_HIT_INTENSITY;
        knight.speed *= CHARGING_WALL_BOUNCE;
    } else {
        knight.speed *= WALL_BOUNCE;
    }
    // The sound plays once per frame of contact, however many directions are blocked.
    playOneShot(store, AudioConfig::Events::KICK, {transform.x, transform.y, transform.z}, true);
}

void PhysicsSYS::updateStrafeVelocity(KnightCMP& knight, TransformCMP& transform, EnvironmentProbeCMP probe,
                                      float dt) const {
    if (knight.strafeDir == 0) return;
    // The sign of strafeDir picks the side. The strafe is added straight to the position and never
    // stored in velocity, so drag and wall bounce leave it untouched.
    const float angle = knight.heading + static_cast<float>(knight.strafeDir) * HALF_TURN;
    const float strafe = knight.charging ? CHARGING_STRAFE_SPEED : STRAFE_SPEED;
    float vx = std::cos(angle) * strafe, vy = std::sin(angle) * strafe;
    for (std::size_t i = 0; i < EnvironmentProbeCMP::DIRECTIONS; ++i) {
        if (!probe.blocked[i]) continue;
        const vec3& u = EnvironmentSYS::probeDirection(i);
        const float e = vx * u.x + vy * u.y;
        if (e <= 0.0f) continue;
        vx -= u.x * e; // the part into the wall is removed, not reflected
        vy -= u.y * e;
    }
    transform.x += vx * dt;
    transform.y += vy * dt;
}

void PhysicsSYS::updateAngularVelocity(KnightCMP& knight, float dt) const {
    // Below SLOW_TURN_SPEED, steering builds angular velocity three times as fast.
    const float boost = knight.speed < SLOW_TURN_SPEED ? 3.0f : 1.0f;
    knight.angularVelocity = std::clamp(knight.angularVelocity + knight.steer * dt * boost, -ANGULAR_LIMIT, ANGULAR_LIMIT);
    if (std::isnan(knight.angularVelocity)) knight.angularVelocity = 0.0f;
    knight.heading = wrapAngle(knight.heading + knight.angularVelocity * dt, wrapAngle(knight.heading));
}

void PhysicsSYS::updateGravity(vexil::EntityManager& store, const Entity& entity, KnightCMP& knight,
                               TransformCMP& transform, const std::vector<EnvironmentMeshCMP*>& meshes, float dt,
                               bool& playerFell, std::vector<std::uint64_t>& toRemove) const {
    const EnvironmentSYS::Ground ground = EnvironmentSYS::instance().groundAt(meshes, transform.x, transform.y, transform.z);
    // Within GROUND_SNAP_ABOVE of the ground, or below it, there is no gravity; z still moves by
    // velocityZ, so a lift or jump can rise.
    if (ground.found && transform.z <= ground.height + GROUND_SNAP_ABOVE) {
        transform.z += knight.velocityZ * dt; // standing, or below the surface: no gravity
    } else {
        knight.onGround = false;
        knight.velocityZ += GRAVITY * dt;
        transform.z += knight.velocityZ * dt;
    }
    // Snaps to the surface only inside the band and when not rising. Landing from the air restores
    // two jumps.
    if (ground.found && transform.z <= ground.height + GROUND_SNAP_ABOVE &&
        transform.z > ground.height - GROUND_SNAP_BELOW && knight.velocityZ <= 0.0f) {
        transform.z = ground.height;
        knight.velocityZ = 0.0f;
        if (!knight.onGround) {
            knight.onGround = true;
            knight.jumpsLeft = 2;
        }
    }
    if (!(transform.z < FALL_OUT_HEIGHT)) return;

    ++store.getSingletonComponent<MatchTallyCMP>().fallsOffArena;

    // Health is a uint8, so subtracting past zero would wrap: 3 - 5 gives 254. Such falls set it
    // to 0 instead.
    if (knight.health <= FALL_OUT_DAMAGE) {
        knight.health = 0;
        playOneShot(store, knight.deathEvent, {0.0f, 0.0f, 0.0f}, true);
        // A fallen player is only flagged for update, and an AI knight is removed after the pass;
        // any other knight stays with 0 health.
        if (entity.hasTag<PlayerTag>())
            playerFell = true;
        else if (entity.hasTag<AITag>())
            toRemove.push_back(entity.id);
    } else {
        knight.health = static_cast<std::uint8_t>(knight.health - FALL_OUT_DAMAGE);
    }
    // Even a knight that died here is moved to a respawn spot with all motion and input cleared.
    transform = respawnPoint(store, entity.id);
    knight.angularVelocity = knight.throttle = knight.steer = 0.0f;
    knight.velocity = {};
    knight.velocityZ = knight.speed = 0.0f;
    knight.charging = false;
    knight.staggered = false;
}

// A spot counts as taken when a living, airborne knight other than this one is within
// RESPAWN_SPACING of it horizontally, that is, one still dropping in. When all 19 places are
// taken, the centre is used anyway.
TransformCMP PhysicsSYS::respawnPoint(vexil::EntityManager& store, std::uint64_t knightId) const {
    const auto taken = [&](float x, float y) {
        bool near = false;
        store.foreach<vexil::TypeList<KnightCMP, TransformCMP>>([&](const Entity& e, const KnightCMP& k, const TransformCMP& t) {
            if (e.id == knightId || k.dead || k.health == 0 || k.onGround) return;
            near = near || std::hypot(t.x - x, t.y - y) < RESPAWN_SPACING;
        });
        return near;
    };
    if (!taken(RESPAWN_X, RESPAWN_Y)) return {RESPAWN_X, RESPAWN_Y, RESPAWN_Z};
    for (int ring = 1; ring <= RESPAWN_RINGS; ++ring) {
        const int spots = RESPAWN_RING_SPOTS * ring;
        for (int spot = 0; spot < spots; ++spot) {
            // Ring 1 places a spot every 60 degrees and ring 2 every 30 degrees, both starting on
            // the +x axis.
            const float angle = FULL_TURN * static_cast<float>(spot) / static_cast<float>(spots);
            const float x = RESPAWN_X + RESPAWN_RING * static_cast<float>(ring) * std::cos(angle);
            const float y = RESPAWN_Y + RESPAWN_RING * static_cast<float>(ring) * std::sin(angle);
            if (!taken(x, y)) return {x, y, RESPAWN_Z};
        }
    }
    return {RESPAWN_X, RESPAWN_Y, RESPAWN_Z};
}

void PhysicsSYS::applyDrag(KnightCMP& knight, float dt) const {
    knight.speed = towardsZero(knight.speed, dt);
    // Uses the same cutoff as the speed but its own rate, ANGULAR_DRAG.
    knight.angularVelocity = std::fabs(knight.angularVelocity) < DRAG_CUTOFF
                                 ? 0.0f
                                 : knight.angularVelocity - knight.angularVelocity * ANGULAR_DRAG * dt;
    // Horizontal velocity decays only when staggered or airborne; on the ground it is rebuilt from
    // speed each frame anyway.
    if (knight.staggered || !knight.onGround) {
        knight.velocity.x = towardsZero(knight.velocity.x, dt);
        knight.velocity.y = towardsZero(knight.velocity.y, dt);
    }
}

// Adds the impulse directly, with no dt scaling and no check on the stagger or ground state.
void PhysicsSYS::applyForce(KnightCMP& knight, const vec3& force) const {
    knight.velocity.x += force.x;
    knight.velocity.y += force.y;
    knight.velocityZ += force.z;
}
