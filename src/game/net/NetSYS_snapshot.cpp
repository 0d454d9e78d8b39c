// Applying a server snapshot to the match's store.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Graphics/ResourceManager.hpp"
#include "color.hpp"
#include "components/EntityFactory.hpp"
#include "net/NetSYS.hpp"
#include "systems/AngleWrap.hpp"
#include "systems/PhysicsSYS.hpp"
#include "systems/PlayerControlSYS.hpp"
#include "types/Model.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;

constexpr std::string_view REMOTE_KNIGHT_MODEL = "./assets/glb/k_heliard.glb";
constexpr std::string_view REMOTE_MOUNT_MODEL = "./assets/glb/m_pollo.glb";
constexpr std::string_view BARREL_MODEL = "./assets/glb/barrel.glb";
constexpr std::string_view LANCE_MODEL = "./assets/glb/lanza.glb";
constexpr float MOUNT_HEIGHT_OFFSET = 0.1f;
constexpr float MATCH_DISTANCE = 0.1f;   // a local barrel or lance this close in x and y is the record's
constexpr float MAX_TIMER = 600.0f;      // seconds: no timer of the game runs longer
constexpr float MAX_SPEED = 1000.0f;     // world units (or radians) per second
constexpr float MAX_HEADING = 1000.0f;   // radians; beyond, a heading is no direction any more

// The value, held within [low, high]; a value that is no number at all becomes `fallback`.
float bounded(float value, float low, float high, float fallback = 0.0f) {
    if (std::isnan(value)) return fallback;
    return std::clamp(value, low, high);
}

float position(float value) { return bounded(value, -NetSYS::WORLD_LIMIT, NetSYS::WORLD_LIMIT); }
float timer(float value) { return bounded(value, 0.0f, MAX_TIMER); }
float rate(float value) { return bounded(value, -MAX_SPEED, MAX_SPEED); }
float heading(float value) {
    return std::isfinite(value) && std::abs(value) <= MAX_HEADING ? value : wrapAngle(value);
}

TransformCMP placed(const TransformCMP& sent) { return {position(sent.x), position(sent.y), position(sent.z)}; }

std::string boundedText(const std::string& sent, std::size_t bytes) {
    return sent.substr(0, std::min(bytes, sent.find('\0')));
}

// A knight image from the server made fit for this store. The image's event views are the
// sender's addresses: the knight keeps its own. Ids of the server's entities are not taken.
void takeKnightImage(KnightCMP& knight, const KnightCMP& image, const std::string& name) {
    const std::array<std::string_view, 8> ownEvents{knight.jumpEvent,  knight.stepsEvent,       knight.hitEvent,
                                                    knight.shoutEvent, knight.deathEvent,       knight.chargeVoiceEvent,
                                                    knight.killEvent,  knight.victoryEvent};
    knight = image;
    knight.jumpEvent = ownEvents[0];
    knight.stepsEvent = ownEvents[1];
    knight.hitEvent = ownEvents[2];
    knight.shoutEvent = ownEvents[3];
    knight.deathEvent = ownEvents[4];
    knight.chargeVoiceEvent = ownEvents[5];
    knight.killEvent = ownEvents[6];
    knight.victoryEvent = ownEvents[7];
    knight.name = boundedText(name, NetSYS::NAME_BYTES);
    knight.currentItemName = boundedText(knight.currentItemName, NetSYS::ITEM_NAME_BYTES);
    knight.pendingItemName = boundedText(knight.pendingItemName, NetSYS::ITEM_NAME_BYTES);

    knight.health = std::min(knight.health, KnightCMP::MAX_HEALTH);
    knight.hitCooldown = timer(knight.hitCooldown);
    knight.staggerTimer = timer(knight.staggerTimer);
    knight.freezeTimer = timer(knight.freezeTimer);
    knight.hitShakeTimer = timer(knight.hitShakeTimer);
    knight.hitIntensity = bounded(knight.hitIntensity, 0.0f, 100.0f, 2.0f);
    knight.jumpsLeft = std::clamp(knight.jumpsLeft, 0, 2);
    knight.velocity = {rate(knight.velocity.x), rate(knight.velocity.y)};
    knight.velocityZ = rate(knight.velocityZ);
    knight.speed = rate(knight.speed);
    knight.angularVelocity = rate(knight.angularVelocity);
    knight.throttle = rate(knight.throttle);
    knight.steer = rate(knight.steer);
    knight.heading = heading(knight.heading);
    knight.strafeDir = std::clamp(knight.strafeDir, -1, 1);
    knight.lanceStamina = bounded(knight.lanceStamina, 0.0f, 100.0f, 100.0f);
    knight.chargeStateTimer = timer(knight.chargeStateTimer);
    knight.chargeKeyCooldown = timer(knight.chargeKeyCooldown);
    knight.gallopSoundTimer = timer(knight.gallopSoundTimer);
    knight.moveKeyTimer = timer(knight.moveKeyTimer);
    knight.rollTime = timer(knight.rollTime);
    knight.rollTick = timer(knight.rollTick);
    knight.speedBoostTimer = timer(knight.speedBoostTimer);
    knight.regenTimer = timer(knight.regenTimer);
    knight.regenTick = timer(knight.regenTick);
    knight.shieldTimer = timer(knight.shieldTimer);
    knight.knockbackTimer = timer(knight.knockbackTimer);
    knight.swapTimer = timer(knight.swapTimer);
    // The swap target is an entity of the server's store: the server carries out the swap and the
    // next snapshot shows it.
    knight.swapPending = false;
    knight.swapTargetId = 0;
}

// A collision image from the server: never a reference into the packet, never more boxes than
// there are.
void takeCollisionImage(CollisionCMP& collision, const CollisionCMP& image) {
    collision = image;
    collision.other = nullptr;
    collision.boxCount = std::min<std::uint64_t>(collision.boxCount, CollisionCMP::MAX_BOXES);
    collision.rotation = heading(collision.rotation);
}

void playIdle(vexil::Animator& animator, const vexil::ModelNew* model) {
    if (model != nullptr) animator.playAnimation(model->getAnimation("Idle"));
}

template <typename Record>
bool near(const TransformCMP& at, const Record& record) {
    return std::abs(at.x - record.transform.x) < MATCH_DISTANCE && std::abs(at.y - record.transform.y) < MATCH_DISTANCE;
}

// Local entities of Tag (with Image) matched by count against the records: with fewer records,
// the entities no record is near go; with more, a record no entity is near gets one (made by
// `create`). Records past `cap` are not looked at.
template <typename Tag, typename Image, typename Record, typename Create>
void matchByCount(vexil::EntityManager& store, const std::vector<Record>& sent, std::size_t cap, Create&& create) {
    const std::size_t records = std::min(sent.size(), cap);
    std::size_t local = 0;
    store.foreach<vexil::TypeList<>, vexil::TypeList<Tag>>([&](Entity&) { ++local; });
    if (records < local) {
        std::vector<std::uint64_t> unmatched;
        store.foreach<vexil::TypeList<TransformCMP, Image>, vexil::TypeList<Tag>>(
            [&](Entity& e, TransformCMP& at, Image&) {
                const auto found = std::find_if(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(records),
                                                [&](const Record& r) { return near(at, r); });
                if (found == sent.begin() + static_cast<std::ptrdiff_t>(records)) unmatched.push_back(e.id);
            });
        for (std::uint64_t id : unmatched) store.removeEntityById(id);
    } else if (records > local) {
        for (std::size_t i = 0; i < records; ++i) {
            bool matched = false;
            store.foreach<vexil::TypeList<TransformCMP, Image>, vexil::TypeList<Tag>>(
                [&](Entity&, TransformCMP& at, Image&) { matched = matched || near(at, sent[i]); });
            if (!matched) create(sent[i]);
        }
    }
}

} // namespace

void NetSYS::processPacket(const NetMessage& message, vexil::EntityManager& store, float dt) {
    const auto* snapshot = std::get_if<DataServerToClient>(&message);
    if (snapshot == nullptr) return;
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    dt = std::min(dt, MAX_REPLAY_DT);

    matchStarted_ = snapshot->matchStarted;
    // The server has applied what it acknowledges, whether or not the own knight is here to correct.
    if (playerId_ <= PlayerData::MAX_ID)
        while (!actions_.empty() && actions_.front().id <= snapshot->lastInputId[playerId_]) actions_.pop_front();

    // Players no longer listed lose their knights. Ids above 4 are no seat of the room.
    std::array<bool, DataServerToClient::MAX_PLAYERS> listed{};
    for (const PlayerData& record : snapshot->players)
        if (record.id <= PlayerData::MAX_ID) listed[record.id] = true;
    for (auto entry = remote_.begin(); entry != remote_.end();) {
        if (entry->first <= PlayerData::MAX_ID && listed[entry->first]) {
            ++entry;
            continue;
        }
        Entity* knight = store.getEntityById(entry->second);
        if (knight != nullptr && knight->hasTag<OnlinePlayerTag>()) store.removeEntity(*knight);
        entry = remote_.erase(entry);
    }

    // One record per player: a repeated id is the server's mistake and is passed over, so it can
    // neither replay the own inputs twice nor restart a remote knight's glide.
    std::array<bool, DataServerToClient::MAX_PLAYERS> applied{};
    for (const PlayerData& record : snapshot->players) {
        if (record.id > PlayerData::MAX_ID || applied[record.id]) continue;
        applied[record.id] = true;
        if (record.id == playerId_)
            correctOwnKnight(record, snapshot->lastInputId[playerId_], store, dt);
        else
            syncRemotePlayer(record, store);
    }

    matchBarrels(snapshot->powerups, store);
    matchLances(snapshot->projectiles, store);
}

void NetSYS::correctOwnKnight(const PlayerData& record, std::uint64_t lastInputId, vexil::EntityManager& store,
                              float dt) {
    const std::uint64_t ownId = store.getSingletonComponent<PlayerSharedCMP>().playerEntity;
    Entity* own = store.getEntityById(ownId);
    if (own == nullptr || !own->hasComponent<TransformCMP>() || !own->hasComponent<KnightCMP>() ||
        !own->hasComponent<CollisionCMP>())
        return;

    while (!pending_.empty() && pending_.front().id <= lastInputId) pending_.pop_front();

    store.getComponent<TransformCMP>(*own) = placed(record.transform);
    // The player's own knight keeps the name this game gave it: the server knows a player who
    // kept the default name as "Jugador N".
    KnightCMP& mine = store.getComponent<KnightCMP>(*own);
    std::string ownName = std::move(mine.name);
    takeKnightImage(mine, record.knight, record.name);
    mine.name = std::move(ownName);
    takeCollisionImage(store.getComponent<CollisionCMP>(*own), record.collision);
    if (own->hasComponent<TargetingCMP>()) {
        // The locked target stays this client's own choice: the image's target is an entity of
        // the server's store.
        TargetingCMP& targeting = store.getComponent<TargetingCMP>(*own);
        targeting.reserved0 = bounded(record.targeting.reserved0, -MAX_SPEED, MAX_SPEED);
        targeting.reserved1 = bounded(record.targeting.reserved1, -MAX_SPEED, MAX_SPEED);
    }

    // Prediction: the inputs the server has not applied yet move the knight on again.
    PlayerControlSYS& control = PlayerControlSYS::instance();
    const PhysicsSYS& physics = PhysicsSYS::instance();
    for (const DataClientToServer& input : pending_) {
        Entity* knight = store.getEntityById(ownId);
        if (knight == nullptr) break; // the replay's physics took the knight out
        control.updateEntity(store, *knight, input.inputs, input.yawDelta, dt);
        physics.update(store, dt);
    }
}

void NetSYS::syncRemotePlayer(const PlayerData& record, vexil::EntityManager& store) {
    if (record.id > PlayerData::MAX_ID) return;
    const auto known = remote_.find(record.id);
    if (known == remote_.end()) {
        createRemoteKnight(record, store);
        return;
    }
    Entity* knight = store.getEntityById(known->second);
    if (knight == nullptr || !knight->hasTag<OnlinePlayerTag>() || !knight->hasComponent<InterpolationCMP>() ||
        !knight->hasComponent<TransformCMP>() || !knight->hasComponent<KnightCMP>() ||
        !knight->hasComponent<CollisionCMP>())
        return;

    const TransformCMP& at = store.getComponent<TransformCMP>(*knight);
    KnightCMP& rider = store.getComponent<KnightCMP>(*knight);
    const TransformCMP to = placed(record.transform);
    InterpolationCMP& glide = store.getComponent<InterpolationCMP>(*knight);
    glide = InterpolationCMP{{at.x, at.y, at.z}, {to.x, to.y, to.z}, rider.heading, heading(record.knight.heading), 0.0f};
    takeCollisionImage(store.getComponent<CollisionCMP>(*knight), record.collision);
    takeKnightImage(rider, record.knight, record.name);
}

void NetSYS::createRemoteKnight(const PlayerData& record, vexil::EntityManager& store) {
    vexil::ResourceManager& cache = vexil::ResourceManager::instance();
    vexil::ModelNew* riderModel = cache.getModel(REMOTE_KNIGHT_MODEL);
    vexil::ModelNew* mountModel = cache.getModel(REMOTE_MOUNT_MODEL);

    Model3D_CMP look{};
    look.model = riderModel;
    look.rotation = 0.0f;
    look.scale = 1.0f;
    look.color = vexil::Red;
    look.reserved = 1.0f;
    look.wasOnGround = 1;
    playIdle(look.animator, riderModel);

    // The knight starts where the server has it, standing still there until the next snapshot
    // gives it somewhere to go: it does not appear at the arena's centre first.
    const TransformCMP at = placed(record.transform);
    KnightCMP rider{};
    takeKnightImage(rider, record.knight, record.name);
    InterpolationCMP glide{{at.x, at.y, at.z}, {at.x, at.y, at.z}, rider.heading, rider.heading, 1.0f};
    Entity& knight = EntityFactory<OnlinePlayerTag>::create(store, at, look, rider, glide);
    const std::uint64_t id = knight.id;
    takeCollisionImage(store.getComponent<CollisionCMP>(knight), record.collision);

    MountCMP mount{};
    mount.model = mountModel;
    mount.clipCount = mountModel != nullptr ? static_cast<std::int32_t>(mountModel->animations.size()) : 0;
    mount.scale = 1.0f;
    mount.heightOffset = MOUNT_HEIGHT_OFFSET;
    mount.color = vexil::White;
    mount.reserved = 1.0f;
    mount.wasOnGround = 1;
    playIdle(mount.animator, mountModel);
    try {
        store.createNewComponent<MountCMP>(knight, std::move(mount));
    } catch (...) {
        store.removeEntityById(id);
        throw;
    }
    remote_[record.id] = id;
}

void NetSYS::matchBarrels(const std::vector<PowerupData>& records, vexil::EntityManager& store) {
    matchByCount<PowerupTag, ItemCMP>(store, records, MAX_BARRELS, [&](const PowerupData& record) {
        Model3D_CMP look{};
        look.model = vexil::ResourceManager::instance().getModel(BARREL_MODEL);
        look.scale = 1.0f;
        look.color = vexil::Green;
        look.reserved = 1.0f;
        look.wasOnGround = 1;
        EntityFactory<PowerupTag>::create(store, placed(record.transform), std::move(look));
    });
}

void NetSYS::matchLances(const std::vector<ProjectileData>& records, vexil::EntityManager& store) {
    matchByCount<ProjectileTag, ProjectileCMP>(store, records, MAX_LANCES, [&](const ProjectileData& record) {
        ProjectileCMP flight = record.projectile;
        flight.speed = rate(flight.speed);
        flight.angle = heading(flight.angle);
        flight.lifetime = timer(flight.lifetime);
        flight.elapsed = timer(flight.elapsed);
        // The thrower is an entity of the server's store, and the hit is the server's to decide:
        // here the lance only flies.
        flight.ownerId = 0;
        flight.hit = true;
        Model3D_CMP look{};
        look.model = vexil::ResourceManager::instance().getModel(LANCE_MODEL);
        look.rotation = flight.angle;
        look.scale = 1.0f;
        look.color = vexil::Green;
        look.reserved = 1.0f;
        look.wasOnGround = 1;
        EntityFactory<ProjectileTag>::create(store, placed(record.transform), std::move(flight), std::move(look));
    });
}
