/*
 * Turns held keys and a camera-to-heading angle into a knight's throttle, strafe direction,
 * heading, lance state and jumps. The frame update reads the device and the camera, publishes the
 * keys and the angle for the network and the player's position for the AI, then runs updateEntity
 * on each PlayerTag knight and plays its gallop steps. The replay overload feeds stored input
 * straight into updateEntity. updateEntity always runs the lance, then the jump, then the
 * steering. Key history and live jump sounds sit in the instance's maps by knight id, so they
 * carry over from one call to the next.
 */
#include "systems/PlayerControlSYS.hpp"
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include "input/IInputManager.hpp"
#include "systems/AngleWrap.hpp"
#include "systems/OneShotSound.hpp"
#include "systems/SoundSYS.hpp"

namespace {

using Charge = KnightCMP::ChargeModeState;

bool holds(const std::vector<InputKey>& keys, InputKey key) { return std::ranges::find(keys, key) != keys.end(); }

vexil::vec3D<float> positionOf(const TransformCMP& at) { return {at.x, at.y, at.z}; }

// A rising edge: down now, not down at the previous call for this knight. The call's state is
// remembered whatever the caller does with the edge, so a refused press is used up.
bool risingEdge(std::map<std::uint64_t, bool>& wasDown, std::uint64_t id, bool down) {
    // operator[] inserts false for an id not seen before, so a key that is already held at a
    // knight's first call counts as a press.
    bool& before = wasDown[id];
    const bool edge = down && !before;
    before = down;
    return edge;
}

} // namespace

PlayerControlSYS& PlayerControlSYS::instance() {
    static PlayerControlSYS system;
    return system;
}

bool PlayerControlSYS::acceptsControl(bool matchPlaying, float countdown, bool aiEditorOpen) {
    // The match being over (countdown -1) passes this test, and so does exactly 1.0; 1.5 does not.
    return matchPlaying && countdown <= 1.0f && !aiEditorOpen;
}

void PlayerControlSYS::update(vexil::EntityManager& store, Entity& camera, float dt) {
    const auto& shared = store.getSingletonComponent<PlayerSharedCMP>();
    // Only the knight named in PlayerSharedCMP is checked. While its StunCMP is not done, the
    // whole frame is skipped for every player knight, including the publishing and the gallop
    // steps.
    if (const Entity* player = store.getEntityById(shared.playerEntity);
        player != nullptr && player->hasComponent<StunCMP>() && !store.getComponent<StunCMP>(*player).done)
        return;

    const CameraCMP& view = store.getComponent<CameraCMP>(camera);
    // Render x and z are world x and y, so this is a world heading.
    const float cameraYaw = std::atan2(view.target.z - view.position.z, view.target.x - view.position.x);
    const IInputManager& input = IInputManager::instance();
    auto& net = store.getSingletonComponent<NetSharedCMP>();
    auto& ai = store.getSingletonComponent<AISharedDataCMP>();

    store.foreach<vexil::TypeList<KnightCMP, TransformCMP>, vexil::TypeList<PlayerTag>>(
        [&](Entity& knight, KnightCMP& rider, TransformCMP& at) {
            // A dead knight publishes nothing and gets no steering. Its jump sound is ended so
            // that it does not outlast the knight.
            if (rider.dead) {
                stopJumpSound(store, knight.id);
                return;
            }
            std::vector<InputKey> keys = input.getCurrentKeysDown();
            // Clearing here, before publishing, means the server, the replay and the local
            // steering all see no keys after the match ends.
            if (shared.matchEnded) keys.clear();
            net.keys = keys;
            // A camera or heading gone non-finite must not reach the server nor the replay: "no turn".
            const float yawDelta = cameraYaw - rider.heading;
            net.yawDelta = std::isfinite(yawDelta) ? yawDelta : 0.0f;
            ai.playerPosition = {at.x, at.y};

            // The sanitised net.yawDelta is passed rather than yawDelta, so local steering uses
            // exactly the value that was sent.
            updateEntity(store, knight, keys, net.yawDelta, dt);

            // The device is read directly here, not `keys`. Without a movement key the timer keeps
            // falling with no floor, and playGallopSteps treats any value at or below 0 as not
            // moving.
            if (input.isKeyDown(KEY_W) || input.isKeyDown(KEY_S) || input.isKeyDown(KEY_A) || input.isKeyDown(KEY_D))
                rider.moveKeyTimer = MOVE_KEY_LINGER;
            else
                rider.moveKeyTimer -= dt;
            playGallopSteps(store, rider, at, dt);
        });
}

void PlayerControlSYS::update(vexil::EntityManager& store, const std::vector<InputKey>& keys, float yawDelta,
                              float dt) {
    store.foreach<vexil::TypeList<KnightCMP, TransformCMP>, vexil::TypeList<PlayerTag>>(
        [&](Entity& knight, KnightCMP&, TransformCMP&) { updateEntity(store, knight, keys, yawDelta, dt); });
}

void PlayerControlSYS::updateEntity(vexil::EntityManager& store, Entity& knight, const std::vector<InputKey>& keys,
                                    float yawDelta, float dt) {
    KnightCMP& rider = store.getComponent<KnightCMP>(knight);
    // A staggered knight skips everything, including the risingEdge calls. A key pressed during
    // the stagger and still held afterwards therefore counts as a press on the first call after
    // it.
    if (rider.staggered) return;

    if (rider.chargeKeyCooldown > 0.0f) rider.chargeKeyCooldown = std::max(0.0f, rider.chargeKeyCooldown - dt);
    // A jump sound lasts exactly as long as the knight is in the air.
    if (rider.onGround) stopJumpSound(store, knight.id);

    // The lance goes before steer, so a Lowering that finishes in this call makes steer apply the
    // couched throttle in this same call.
    updateLance(store, knight, rider, holds(keys, MOUSE_LEFT), dt);
    updateJump(store, knight, rider, holds(keys, KEY_SPACE));
    steer(rider, keys, yawDelta);
}

void PlayerControlSYS::updateLance(vexil::EntityManager& store, const Entity& knight, KnightCMP& rider,
                                   bool lanceKeyDown, float dt) {
    // Raised regenerates stamina. Lowering and Raising each last LANCE_MOVE_TIME. Couched drains
    // stamina and is forced into Raising once stamina runs out.
    switch (rider.chargeState) {
    case Charge::Raised:
        rider.charging = false;
        if (rider.lanceStamina < STAMINA_MAX) {
            rider.lanceStamina = std::min(STAMINA_MAX, rider.lanceStamina + STAMINA_REGEN * dt);
            if (rider.lanceStamina >= STAMINA_MAX) rider.staminaExhausted = false;
        }
        // Exhaustion ends when stamina refills or passes 25. From 0 that takes about 25 / 15 ≈ 1.7
        // s of Raised time.
        if (rider.staminaExhausted && rider.lanceStamina > EXHAUSTION_LIFTED_ABOVE) rider.staminaExhausted = false;
        break;
    case Charge::Lowering:
        rider.chargeStateTimer -= dt;
        if (rider.chargeStateTimer <= 0.0f) {
            rider.chargeState = Charge::Couched;
            rider.charging = true;
            rider.chargeKeyCooldown = LANCE_KEY_LOCK;
            // Entering Couched cancels any turn in progress, because steer does not touch the
            // heading while charging.
            rider.angularVelocity = 0.0f;
        }
        break;
    case Charge::Couched:
        rider.charging = true;
        rider.lanceStamina -= STAMINA_DRAIN * dt;
        // Lowering from full leaves 85, so the knight stays couched for at most about 85 / 15 ≈
        // 5.7 s before being forced to raise and becoming exhausted.
        if (rider.lanceStamina <= 0.0f) {
            rider.lanceStamina = 0.0f;
            rider.staminaExhausted = true;
            rider.chargeState = Charge::Raising;
            rider.chargeStateTimer = LANCE_MOVE_TIME;
        }
        break;
    case Charge::Raising: // the lance still strikes while it comes up
        rider.chargeStateTimer -= dt;
        if (rider.chargeStateTimer <= 0.0f) {
            rider.chargeState = Charge::Raised;
            rider.charging = false;
            rider.chargeKeyCooldown = LANCE_KEY_LOCK;
        }
        break;
    }

    // risingEdge is called before the cooldown test, so a press made during the cooldown is used
    // up and lost.
    if (!risingEdge(chargeKeyWasDown, knight.id, lanceKeyDown) || rider.chargeKeyCooldown > 0.0f) return;
    // Presses made while Lowering or Raising do nothing. Lowering needs Raised state, no
    // exhaustion and at least LOWER_COST stamina, which it then pays.
    if (rider.chargeState == Charge::Raised && !rider.staminaExhausted && rider.lanceStamina >= LOWER_COST) {
        rider.chargeState = Charge::Lowering;
        rider.chargeStateTimer = LANCE_MOVE_TIME;
        rider.lanceStamina -= LOWER_COST;
        playOneShot(store, rider.chargeVoiceEvent, positionOf(store.getComponent<TransformCMP>(knight)), true);
    } else if (rider.chargeState == Charge::Couched) {
        rider.chargeState = Charge::Raising;
        rider.chargeStateTimer = LANCE_MOVE_TIME;
    }
}

void PlayerControlSYS::updateJump(vexil::EntityManager& store, const Entity& knight, KnightCMP& rider,
                                  bool jumpKeyDown) {
    // A press with no jumps left is still used up, so holding the key through a landing does not
    // jump again.
    if (!risingEdge(jumpKeyWasDown, knight.id, jumpKeyDown) || rider.jumpsLeft <= 0) return;
    // The vertical speed is replaced, not added to. With two jumps left the first press gives 7,
    // the next gives 3.5.
    rider.velocityZ = rider.jumpsLeft == 1 ? SECOND_JUMP_SPEED : FIRST_JUMP_SPEED;
    --rider.jumpsLeft;
    rider.onGround = false;
    // The previous jump sound is ended first, so a double jump leaves only one sound on record.
    stopJumpSound(store, knight.id);
    // Held until landing, so not a one-shot; but like one, a knight without the event is silent
    // and a full sound pool drops the sound rather than the jump.
    if (rider.jumpEvent.empty()) return;
    const vexil::vec3D<float> at = positionOf(store.getComponent<TransformCMP>(knight));
    try {
        // The id is recorded only once spawnSound has returned, so a refused sound leaves no entry
        // for stopJumpSound to act on.
        jumpSounds[knight.id] =
            SoundSYS::instance()->spawnSound(store, std::string{rider.jumpEvent}, at, true, {}, false).id;
    } catch (const std::runtime_error&) {
        // "No space left in the slotmap": the store is left as it was.
    }
}

void PlayerControlSYS::steer(KnightCMP& rider, const std::vector<InputKey>& keys, float yawDelta) {
    rider.throttle = 0.0f;
    rider.steer = 0.0f;
    // With both A and D held, D wins.
    rider.strafeDir = holds(keys, KEY_D) ? 1 : holds(keys, KEY_A) ? -1 : 0;
    const bool forward = holds(keys, KEY_W);
    const bool back = holds(keys, KEY_S);

    // While couched, the heading is left alone and there is no braking; only W or S sets the
    // throttle, to 40 or -4.
    if (rider.charging) { // a couched lance does not turn the knight here
        rider.throttle = forward ? THROTTLE_COUCHED : back ? THROTTLE_COUCHED_BACK : 0.0f;
        return;
    }

    // A replayed or corrupted non-finite difference is no turn: the heading keeps its value.
    if (!std::isfinite(yawDelta)) yawDelta = 0.0f;
    float difference = std::abs(yawDelta);
    // At or below STANDING_SPEED the unwrapped difference is kept and only feeds the brake test.
    // Example at speed: a yawDelta of 1.0 moves the heading by 0.2, and since 1.0 > 0.5 the speed
    // is scaled by 0.95.
    if (std::abs(rider.speed) > STANDING_SPEED) {
        const float wrapped = angles::wrapRadians(yawDelta);
        difference = std::abs(wrapped);
        const float heading = rider.heading + HEADING_CATCH_UP * wrapped;
        // The heading is not wrapped here. Differences of 0.01 rad or less are ignored, so the
        // heading does not creep.
        if (difference > TURN_THRESHOLD && std::isfinite(heading)) rider.heading = heading;
    }
    rider.throttle = forward ? THROTTLE_RAISED : back ? -THROTTLE_RAISED : 0.0f;
    if (difference > BRAKE_THRESHOLD) rider.speed *= BRAKE_FACTOR; // a sharp turn brakes
}

void PlayerControlSYS::playGallopSteps(vexil::EntityManager& store, KnightCMP& rider, const TransformCMP& at,
                                       float dt) {
    // Steps need more than 10 units of speed, contact with the ground, and a movement key within
    // the last MOVE_KEY_LINGER seconds.
    const bool galloping = std::abs(rider.speed) > GALLOP_MIN_SPEED && rider.onGround && rider.moveKeyTimer > 0.0f;
    if (!galloping) {
        rider.gallopSoundTimer = 0.0f; // the first step sounds at once when they start again
        return;
    }
    rider.gallopSoundTimer -= dt;
    // Because the timer is reset to 0 while not galloping, the first call of a gallop goes below 0
    // and plays a step at once; after that, one step every 0.45 s.
    if (rider.gallopSoundTimer > 0.0f) return;
    rider.gallopSoundTimer = GALLOP_STEP_INTERVAL;
    playOneShot(store, rider.stepsEvent, positionOf(at), true);
}

void PlayerControlSYS::stopJumpSound(vexil::EntityManager& store, std::uint64_t knightId) {
    const auto entry = jumpSounds.find(knightId);
    if (entry == jumpSounds.end()) return;
    // The sound entity may already be gone. The record is erased either way.
    if (Entity* sound = store.getEntityById(entry->second); sound != nullptr && sound->hasComponent<SoundCMP>()) {
        SoundCMP& request = store.getComponent<SoundCMP>(*sound);
        request.stop = true;
        request.releaseWhenDone = true;
    }
    jumpSounds.erase(entry);
}
