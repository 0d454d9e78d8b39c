#pragma once
// The byte layout of every network message, written once as field lists that every wire
// visitor walks: the binary writer and reader, and the text form of the protocol tool.
//
// A field list names each field in byte-offset order with its offset inside its record, its wire
// type and the values a reader accepts. A visitor provides:
//   u8 / u32 / u64 (name, offset, value, largest accepted value)  little-endian integers; u8 also
//                                                                takes one-byte enumerations
//   i32 (name, offset, value)
//   f32 (name, offset, value, FloatUse)     IEEE single, raw
//   flag (name, offset, value)              bool: one byte, 0 or 1
//   str (name, offset, value)               16-byte string, short or long form
//   name16 (name, offset, value)            16 inline bytes, zero-terminated
//   view (name, offset, value)              16-byte sound-event view image
//   nullRef (name, offset, pointer)         8-byte knight reference, always null on the wire
//   optionalU64 (name, offset, value)       16-byte optional: valid byte, value at 8
//   record (name, offset, fields)           a nested record; fields(visitor) walks it
//   array (name, offset, stride, values, fields)    fixed-size inline array
//   vector (name, offset, values, VectorShape, fields)  24-byte vector header, elements out of line
// The element callbacks take (visitor, element). Names build the paths of the text form
// ("players[0].knight.name"); an empty name stands for the element itself ("inputs[2]").

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <type_traits>
#include "components/CollisionCMP.hpp"
#include "components/ItemCMP.hpp"
#include "components/KnightCMP.hpp"
#include "components/ProjectileCMP.hpp"
#include "components/TargetingCMP.hpp"
#include "components/TransformCMP.hpp"
#include "net/NetMessage.hpp"

namespace wire {

inline constexpr std::size_t MESSAGE_SIZE = 128;  // the NetMessage image at the start of every packet
inline constexpr std::size_t RECORD_OFFSET = 8;   // where the alternative's record starts
inline constexpr std::uint8_t ALTERNATIVES = 4;   // indices 0 to 3
inline constexpr std::int64_t NULL_REFERENCE = std::numeric_limits<std::int64_t>::min();

inline constexpr std::uint8_t LEVEL_COUNT = 5;       // arenas 0 to 4
inline constexpr std::uint8_t LAST_ITEM_TYPE = 11;   // ItemType::PositionSwap
inline constexpr std::uint8_t LAST_CHARGE_STATE = 3; // ChargeModeState::Raising
inline constexpr std::uint8_t LAST_LAYER = 1;        // CollisionLayer::Lance
inline constexpr std::uint8_t LAST_INPUT_KEY = INPUT_KEY_COUNT - 1;
inline constexpr std::uint8_t ANY_U8 = 0xff;
inline constexpr std::uint32_t ANY_U32 = 0xffffffffu;
inline constexpr std::uint64_t ANY_U64 = ~std::uint64_t{0};

// Whether a reader insists on a finite value: every float a system uses does; the few that no
// system reads (cached lengths, the cylinder, the targeting's server fields) pass as they are.
enum class FloatUse { Finite, Unused };

// How the element block of one vector is laid out.
struct VectorShape {
    std::size_t elementSize;  // bytes per element
    std::size_t alignment;    // the block starts at a multiple of this, counted from packet byte 0
    std::uint32_t maxCount;   // more elements than this are refused
};

inline constexpr VectorShape PLAYER_BLOCK{776, 8, DataServerToClient::MAX_PLAYERS};
inline constexpr VectorShape POWERUP_BLOCK{80, 8, ANY_U32};
inline constexpr VectorShape PROJECTILE_BLOCK{48, 8, ANY_U32};
inline constexpr VectorShape INPUT_BLOCK{1, 1, ANY_U32};

// Makes `message` hold alternative `index` (0 to 3); one it already holds keeps its storage, so
// a reader that fills the same message packet after packet reuses its vectors and strings.
template <std::size_t Index = 0>
void selectAlternative(NetMessage& message, std::size_t index) {
    if constexpr (Index < std::variant_size_v<NetMessage>) {
        if (index != Index) return selectAlternative<Index + 1>(message, index);
        if (message.index() != Index) message.emplace<Index>();
    }
}

template <class V, class T>
void transformFields(V& v, T& t) {
    v.f32("x", 0, t.x, FloatUse::Finite);
    v.f32("y", 4, t.y, FloatUse::Finite);
    v.f32("z", 8, t.z, FloatUse::Finite);
}

template <class V, class T>
void vec3Fields(V& v, T& p) {
    v.f32("x", 0, p.x, FloatUse::Finite);
    v.f32("y", 4, p.y, FloatUse::Finite);
    v.f32("z", 8, p.z, FloatUse::Finite);
    v.f32("length", 12, p.cachedLength, FloatUse::Unused);
    v.flag("lengthValid", 16, p.lengthValid);
}

// The 368-byte KnightCMP image; its eight sound-event views come from `events`.
template <class V, class K, class E>
void knightFields(V& v, K& k, E& events) {
    v.u8("health", 0, k.health, ANY_U8);
    v.f32("hitCooldown", 4, k.hitCooldown, FloatUse::Finite);
    v.str("name", 8, k.name);
    static constexpr const char* eventNames[] = {"jumpEvent",  "stepsEvent",       "hitEvent",  "shoutEvent",
                                                 "deathEvent", "chargeVoiceEvent", "killEvent", "victoryEvent"};
    for (std::size_t i = 0; i < std::size(eventNames); ++i) v.view(eventNames[i], 24 + 16 * i, events[i]);
    v.flag("dead", 152, k.dead);
    v.flag("staggered", 153, k.staggered);
    v.f32("staggerTimer", 156, k.staggerTimer, FloatUse::Finite);
    v.f32("freezeTimer", 160, k.freezeTimer, FloatUse::Finite);
    v.f32("hitShakeTimer", 164, k.hitShakeTimer, FloatUse::Finite);
    v.f32("hitIntensity", 168, k.hitIntensity, FloatUse::Finite);
    v.flag("charging", 172, k.charging);
    v.i32("jumpsLeft", 176, k.jumpsLeft);
    v.flag("onGround", 180, k.onGround);
    v.f32("velocity.x", 184, k.velocity.x, FloatUse::Finite);
    v.f32("velocity.y", 188, k.velocity.y, FloatUse::Finite);
    v.f32("velocityZ", 192, k.velocityZ, FloatUse::Finite);
    v.f32("speed", 196, k.speed, FloatUse::Finite);
    v.f32("angularVelocity", 200, k.angularVelocity, FloatUse::Finite);
    v.f32("throttle", 204, k.throttle, FloatUse::Finite);
    v.f32("steer", 208, k.steer, FloatUse::Finite);
    v.f32("heading", 212, k.heading, FloatUse::Finite);
    v.i32("strafeDir", 216, k.strafeDir);
    v.f32("lanceStamina", 220, k.lanceStamina, FloatUse::Finite);
    v.flag("staminaExhausted", 224, k.staminaExhausted);
    v.u32("reserved0", 228, k.reserved0, ANY_U32);
    v.u8("chargeState", 232, k.chargeState, LAST_CHARGE_STATE);
    v.f32("chargeStateTimer", 236, k.chargeStateTimer, FloatUse::Finite);
    v.f32("chargeKeyCooldown", 240, k.chargeKeyCooldown, FloatUse::Finite);
    v.f32("gallopSoundTimer", 244, k.gallopSoundTimer, FloatUse::Finite);
    v.f32("moveKeyTimer", 248, k.moveKeyTimer, FloatUse::Finite);
    v.u8("currentItem", 252, k.currentItem, LAST_ITEM_TYPE);
    v.str("currentItemName", 256, k.currentItemName);
    v.u8("reserved1", 272, k.reserved1, ANY_U8);
    v.flag("rolling", 273, k.rolling);
    v.f32("rollTime", 276, k.rollTime, FloatUse::Finite);
    v.f32("rollTick", 280, k.rollTick, FloatUse::Finite);
    v.u8("pendingItem", 284, k.pendingItem, LAST_ITEM_TYPE);
    v.str("pendingItemName", 288, k.pendingItemName);
    v.flag("speedBoost", 304, k.speedBoost);
    v.f32("speedBoostTimer", 308, k.speedBoostTimer, FloatUse::Finite);
    v.flag("regen", 312, k.regen);
    v.f32("regenTimer", 316, k.regenTimer, FloatUse::Finite);
    v.f32("regenTick", 320, k.regenTick, FloatUse::Finite);
    v.flag("shieldUp", 324, k.shieldUp);
    v.f32("shieldTimer", 328, k.shieldTimer, FloatUse::Finite);
    v.flag("shieldBroken", 332, k.shieldBroken);
    v.u64("reserved2", 336, k.reserved2, ANY_U64);
    v.flag("knockbackBoost", 344, k.knockbackBoost);
    v.f32("knockbackTimer", 348, k.knockbackTimer, FloatUse::Finite);
    v.flag("dashed", 352, k.dashed);
    v.flag("sprung", 353, k.sprung);
    v.flag("swapPending", 354, k.swapPending);
    v.f32("swapTimer", 356, k.swapTimer, FloatUse::Finite);
    v.u64("swapTargetId", 360, k.swapTargetId, ANY_U64);
}

template <class V, class B>
void boxFields(V& v, B& b) {
    v.u8("layer", 0, b.layer, LAST_LAYER);
    v.f32("sizeX", 4, b.sizeX, FloatUse::Finite);
    v.f32("height", 8, b.height, FloatUse::Finite);
    v.f32("sizeY", 12, b.sizeY, FloatUse::Finite);
    v.f32("offsetForward", 16, b.offsetForward, FloatUse::Finite);
    v.f32("offsetZ", 20, b.offsetZ, FloatUse::Finite);
    v.f32("offsetLateral", 24, b.offsetLateral, FloatUse::Finite);
    v.flag("active", 28, b.active);
}

template <class V, class C>
void cylinderFields(V& v, C& c) {
    v.u8("layer", 0, c.layer, LAST_LAYER);
    v.f32("radius", 4, c.radius, FloatUse::Unused);
    v.f32("height", 8, c.height, FloatUse::Unused);
    v.flag("active", 12, c.active);
}

template <class V, class C>
void collisionFields(V& v, C& c) {
    v.array("boxes", 0, 32, c.boxes, [](V& bv, auto& box) { boxFields(bv, box); });
    v.u64("boxCount", 256, c.boxCount, CollisionCMP::MAX_BOXES);
    v.u8("reserved", 264, c.reserved, ANY_U8);
    v.record("cylinder", 268, [&](V& cv) { cylinderFields(cv, c.cylinder); });
    v.f32("rotation", 284, c.rotation, FloatUse::Finite);
    v.record("lanceHitPoint", 288, [&](V& pv) { vec3Fields(pv, c.lanceHitPoint); });
    v.flag("lanceHit", 308, c.lanceHit);
    v.record("characterHitPoint", 312, [&](V& pv) { vec3Fields(pv, c.characterHitPoint); });
    v.flag("characterHit", 332, c.characterHit);
    v.nullRef("other", 336, c.other);
}

template <class V, class T>
void targetingFields(V& v, T& t) {
    v.optionalU64("target", 0, t.target);
    v.flag("hasTarget", 16, t.hasTarget);
    v.f32("reserved0", 20, t.reserved0, FloatUse::Unused);
    v.f32("reserved1", 24, t.reserved1, FloatUse::Unused);
}

template <class V, class I>
void itemFields(V& v, I& item) {
    v.u8("type", 0, item.type, LAST_ITEM_TYPE);
    v.str("name", 8, item.name);
    v.f32("pickupRadius", 24, item.pickupRadius, FloatUse::Finite);
    v.f32("pickupHeight", 28, item.pickupHeight, FloatUse::Finite);
    v.flag("collected", 32, item.collected);
    v.f32("bobPhase", 36, item.bobPhase, FloatUse::Finite);
    v.f32("bobAmplitude", 40, item.bobAmplitude, FloatUse::Finite);
    v.f32("bobSpeed", 44, item.bobSpeed, FloatUse::Finite);
    v.f32("baseZ", 48, item.baseZ, FloatUse::Finite);
    v.flag("falling", 52, item.falling);
    v.f32("fallSpeed", 56, item.fallSpeed, FloatUse::Finite);
    v.f32("groundZ", 60, item.groundZ, FloatUse::Finite);
}

template <class V, class P>
void projectileFields(V& v, P& p) {
    v.f32("speed", 0, p.speed, FloatUse::Finite);
    v.f32("angle", 4, p.angle, FloatUse::Finite);
    v.f32("lifetime", 8, p.lifetime, FloatUse::Finite);
    v.f32("elapsed", 12, p.elapsed, FloatUse::Finite);
    v.u64("ownerId", 16, p.ownerId, ANY_U64);
    v.u8("damage", 24, p.damage, ANY_U8);
    v.flag("hit", 25, p.hit);
}

template <class V, class P>
void playerDataFields(V& v, P& p) {
    v.u32("id", 0, p.id, PlayerData::MAX_ID);
    v.record("transform", 4, [&](V& tv) { transformFields(tv, p.transform); });
    v.record("knight", 16, [&](V& kv) { knightFields(kv, p.knight, p.knightEvents); });
    v.record("collision", 384, [&](V& cv) { collisionFields(cv, p.collision); });
    v.record("targeting", 728, [&](V& tv) { targetingFields(tv, p.targeting); });
    v.name16("name", 760, p.name);
}

template <class V, class P>
void powerupDataFields(V& v, P& p) {
    v.record("transform", 0, [&](V& tv) { transformFields(tv, p.transform); });
    v.record("item", 16, [&](V& iv) { itemFields(iv, p.item); });
}

template <class V, class P>
void projectileDataFields(V& v, P& p) {
    v.record("transform", 0, [&](V& tv) { transformFields(tv, p.transform); });
    v.record("projectile", 16, [&](V& pv) { projectileFields(pv, p.projectile); });
}

// The record of each alternative, starting at packet byte 8. Overloads on the alternative's type
// (const or not), so that std::visit over a NetMessage picks the right list.
template <class V, class M>
    requires std::same_as<std::remove_const_t<M>, ConnectionResponse>
void alternativeFields(V& v, M& m) {
    v.u32("playerId", 0, m.playerId, PlayerData::MAX_ID);
    v.u8("hostFlag", 4, m.hostFlag, 1);
    v.u8("levelIndex", 5, m.levelIndex, LEVEL_COUNT - 1);
}

template <class V, class M>
    requires std::same_as<std::remove_const_t<M>, DataServerToClient>
void alternativeFields(V& v, M& m) {
    v.vector("players", 0, m.players, PLAYER_BLOCK, [](V& ev, auto& p) { playerDataFields(ev, p); });
    v.vector("powerups", 24, m.powerups, POWERUP_BLOCK, [](V& ev, auto& p) { powerupDataFields(ev, p); });
    v.vector("projectiles", 48, m.projectiles, PROJECTILE_BLOCK, [](V& ev, auto& p) { projectileDataFields(ev, p); });
    v.array("lastInputId", 72, 8, m.lastInputId, [](V& ev, auto& id) { ev.u64("", 0, id, ANY_U64); });
    v.u8("matchStarted", 112, m.matchStarted, ANY_U8);
}

template <class V, class M>
    requires std::same_as<std::remove_const_t<M>, DataClientToServer>
void alternativeFields(V& v, M& m) {
    v.vector("inputs", 0, m.inputs, INPUT_BLOCK, [](V& ev, auto& key) { ev.u8("", 0, key, LAST_INPUT_KEY); });
    v.f32("yawDelta", 24, m.yawDelta, FloatUse::Finite);
    v.name16("name", 28, m.name);
    v.u8("startRequested", 44, m.startRequested, ANY_U8);
    v.u8("levelIndex", 45, m.levelIndex, ANY_U8); // any byte: the server picks the arena and checks it
    v.u64("id", 48, m.id, ANY_U64);
}

template <class V, class M>
    requires std::same_as<std::remove_const_t<M>, RoomNumber>
void alternativeFields(V& v, M& m) {
    v.u64("room", 0, m.room, ANY_U64);
}

} // namespace wire
