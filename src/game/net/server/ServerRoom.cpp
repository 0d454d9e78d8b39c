/*
 * Runs one room of up to MAX_PLAYERS seats: players are seated, their inputs are queued, and each
 * step() applies a bounded number of them, starts the match once the creator asks and every game
 * is on the room's arena, and then, in a Full room, runs the game's systems on the room's own
 * entity store. A Scripted room has no store and keeps a plain record per player instead. The
 * game's systems are process-wide singletons, so the spawner's timer and the item system's target
 * flag are swapped in and restored around each use. snapshot() packs the seated players in seat
 * order for sending.
 */
#include "net/server/ServerRoom.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "Check.hpp"
#include "components/EntityFactory.hpp"
#include "net/server/ArenaMeshes.hpp"
#include "net/server/PlayerName.hpp"
#include "systems/AngleWrap.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/FightSYS.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSYS.hpp"
#include "systems/ItemSpawnSYS.hpp"
#include "systems/PhysicsSYS.hpp"
#include "systems/PreRenderSYS.hpp"
#include "systems/ProjectileSYS.hpp"
#include "systems/SpawnSYS.hpp"
#include "systems/TrapSYS.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;

// bestAngle starts here, so a knight more than 0.6 radians either side of the line is never
// locked.
constexpr float AIM_CONE = 0.6f;                // radians either side of the camera's line of sight
constexpr float AIM_RANGE = 800.0f;             // ground units, as the game's own lock-on

// Spread over the game's spawn ring so that no two players start side by side.
constexpr std::array<std::size_t, ServerRoom::MAX_PLAYERS> SPAWN_OF_PLAYER{0, 4, 2, 6, 1};

// Seat 0 is named "Jugador 1".
std::string defaultName(std::uint32_t id) { return "Jugador " + std::to_string(id + 1); }

bool holds(const std::vector<InputKey>& keys, InputKey key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The arena a game plays for an index: past the five arenas it plays the first.
std::uint8_t arenaOf(std::uint8_t levelIndex) { return levelIndex < ArenaMeshes::ARENAS ? levelIndex : 0; }

// The id must be below MAX_PLAYERS: seat 1, for example, starts at spawn point 4.
TransformCMP spawnPoint(std::uint32_t id) { return SpawnSYS::SPAWN_POINTS[SPAWN_OF_PLAYER[id]]; }

// Facing the arena's centre.
float spawnHeading(const TransformCMP& at) { return std::atan2(-at.y, -at.x); }

} // namespace

// maxInputsPerStep is raised to at least 1, since a limit of 0 would let no queued input through
// and the queue would only grow. A Scripted room keeps no store, so a store handed to it goes when
// the parameter does.
ServerRoom::ServerRoom(std::uint64_t number, RoomSimulation simulation, const ArenaMeshes* meshes,
                       std::size_t maxInputsPerStep, std::size_t maxQueuedInputs,
                       std::unique_ptr<vexil::EntityManager> store)
    : number_{number}, simulation_{simulation}, meshes_{meshes}, maxInputsPerStep_{std::max<std::size_t>(1, maxInputsPerStep)},
      maxQueuedInputs_{maxQueuedInputs} {
    if (simulation_ == RoomSimulation::Full) {
        VEXIL_CHECK(meshes_ != nullptr, "a room that runs its match needs the arenas' collision meshes");
        VEXIL_CHECK(!store || store->entityCount() == 0, "a room's match starts from an empty store");
        // Without a store from RoomStores, a Full room builds its own.
        store_ = store ? std::move(store) : std::make_unique<vexil::EntityManager>(STORE_RECORDS);
    }
}

ServerRoom::~ServerRoom() = default;

std::size_t ServerRoom::playerCount() const {
    return static_cast<std::size_t>(std::count_if(players_.begin(), players_.end(), [](const auto& p) { return p.has_value(); }));
}

std::uint64_t ServerRoom::lastInputId(std::uint32_t id) const { return hasPlayer(id) ? players_[id]->lastApplied : 0; }

std::size_t ServerRoom::queuedInputs(std::uint32_t id) const { return hasPlayer(id) ? players_[id]->queued.size() : 0; }

// Seats are refused once the match has started. The lowest free seat is taken: with seats 0 and 2
// held, the new player gets 1. The first player seated while the room has no creator becomes it.
std::optional<std::uint32_t> ServerRoom::addPlayer() {
    if (started_) return std::nullopt;
    for (std::uint32_t id = 0; id < MAX_PLAYERS; ++id) {
        if (players_[id]) continue;
        players_[id].emplace();
        players_[id]->name = defaultName(id);
        if (!creator_) creator_ = id;
        placeKnight(id);
        return id;
    }
    return std::nullopt;
}

// A Full room keeps only the knight's entity id; removePlayer, applyInputs and fillPlayer look the
// knight up by it.
void ServerRoom::placeKnight(std::uint32_t id) {
    Player& player = *players_[id];
    const TransformCMP at = spawnPoint(id);
    if (simulation_ == RoomSimulation::Scripted) {
        player.record.id = id;
        player.record.transform = at;
        player.record.knight.heading = spawnHeading(at);
        player.record.knight.name = player.name;
        return;
    }
    Entity& knight = EntityFactory<PlayerTag>::create<TransformCMP>(*store_, at);
    player.knight = knight.id;
    CollisionSYS::instance().initEntity(store_->getComponent<CollisionCMP>(knight));
    KnightCMP& state = store_->getComponent<KnightCMP>(knight);
    state.name = player.name;
    state.heading = spawnHeading(at);
}

// Leaving frees the knight's entity. The creator's role passes to the lowest seat still held: if
// the creator in seat 0 leaves seats 2 and 3, seat 2 inherits it.
void ServerRoom::removePlayer(std::uint32_t id) {
    if (!hasPlayer(id)) return;
    if (store_ && players_[id]->knight != 0) store_->removeEntityById(players_[id]->knight);
    players_[id].reset();
    if (creator_ == id) {
        creator_.reset();
        for (std::uint32_t other = 0; other < MAX_PLAYERS && !creator_; ++other)
            if (players_[other]) creator_ = other;
        startHeldFor_ = 0.0f; // the heir's wait for the others begins with its own request
    }
}

// Input ids must rise strictly, so a repeated or reordered input is Stale. The flood check comes
// after the stale one, and lastReceived moves only for a queued input, so a refused input may be
// sent again.
ServerRoom::InputVerdict ServerRoom::queueInput(std::uint32_t id, DataClientToServer&& input) {
    if (!hasPlayer(id)) return InputVerdict::Unknown;
    Player& player = *players_[id];
    if (input.id <= player.lastReceived) return InputVerdict::Stale;
    if (player.queued.size() >= maxQueuedInputs_) return InputVerdict::Flooding;
    player.lastReceived = input.id;
    player.queued.push_back(std::move(input));
    return InputVerdict::Queued;
}

// Players whose own game reports an arena other than the room's.
std::vector<std::uint32_t> ServerRoom::playersOffTheArena() const {
    std::vector<std::uint32_t> off;
    for (std::uint32_t id = 0; id < MAX_PLAYERS; ++id)
        if (players_[id] && players_[id]->arenaInUse != arena_) off.push_back(id);
    return off;
}

// Inputs come first, so a start request in this step's inputs counts now, and a match started here
// is simulated in this same step. startHeldFor_ counts the seconds the creator's request has
// waited for the others.
void ServerRoom::step(float dt) {
    applyInputs(dt);
    if (!started_ && creator_ && players_[*creator_]->wantsStart) {
        if (arenaChosen_ && playersOffTheArena().empty()) startMatch();
        else startHeldFor_ += dt;
    } else {
        startHeldFor_ = 0.0f; // nobody waits on the others: none of them may be parted with
    }
    if (started_ && simulation_ == RoomSimulation::Full) simulate(dt);
}

// Up to maxInputsPerStep_ inputs per player, oldest first; the rest wait for later steps.
void ServerRoom::applyInputs(float dt) {
    for (std::uint32_t id = 0; id < MAX_PLAYERS; ++id) {
        if (!players_[id]) continue;
        Player& player = *players_[id];
        // Before the start, or in a Scripted room, there is no knight to drive: inputs then only
        // set the name, the start request and the arena.
        Entity* knight = store_ && started_ ? store_->getEntityById(player.knight) : nullptr;
        for (std::size_t n = 0; n < maxInputsPerStep_ && !player.queued.empty(); ++n) {
            const DataClientToServer& input = player.queued.front();
            // A name that cleans to nothing keeps the one the player had.
            const std::string name = PlayerName::clean(input.name);
            if (!name.empty() && name != player.name) {
                player.name = name;
                if (knight) store_->getComponent<KnightCMP>(*knight).name = name;
                player.record.knight.name = name;
            }
            player.wantsStart = input.startRequested != 0;
            player.arenaInUse = arenaOf(input.levelIndex);
            // Only the creator's first applied input chooses the arena; later changes do not move
            // it.
            if (creator_ == id && !arenaChosen_) {
                arena_ = arenaOf(input.levelIndex);
                arenaChosen_ = true;
            }
            // A dead knight's inputs are still acknowledged below, but they move nothing.
            if (knight && !store_->getComponent<KnightCMP>(*knight).dead) {
                control_.updateEntity(*store_, *knight, input.inputs, input.yawDelta, dt);
                const bool itemKeyDown = holds(input.inputs, KEY_E);
                // Only a press counts: a key held across inputs uses an item once, when it goes
                // down.
                if (itemKeyDown && !player.itemKeyWasDown) usedItems_.push_back(player.knight);
                player.itemKeyWasDown = itemKeyDown;
                // A non-finite yaw is left out, keeping the last finite one for aiming.
                if (std::isfinite(input.yawDelta)) player.yawDelta = input.yawDelta;
            }
            // Snapshots report this id as lastInputId, telling the client which inputs were
            // applied.
            player.lastApplied = input.id;
            if (inputApplied_) inputApplied_(id, input);
            player.queued.pop_front();
        }
    }
}

// The arena entity carries the chosen arena's collision mesh. A Scripted room only marks the match
// started.
void ServerRoom::startMatch() {
    started_ = true;
    startHeldFor_ = 0.0f;
    if (simulation_ != RoomSimulation::Full) return;
    vexil::EntityManager& em = *store_;
    Entity& arenaEntity = em.createEntity();
    em.addComponent<TransformCMP>(arenaEntity);
    em.addComponent<EnvironmentMeshCMP>(arenaEntity, meshes_->meshes[arena_]);

    // The spawner's timer is the game's one, kept across matches; each room keeps its own.
    ItemSpawnSYS& barrels = ItemSpawnSYS::instance();
    // The room's timer and interval are put into the singleton for its init and taken back after,
    // so the singleton keeps its previous values for whoever else uses it.
    std::swap(barrels.spawnTimer, spawnTimer_);
    std::swap(barrels.spawnInterval, spawnInterval_);
    barrels.init();
    std::swap(barrels.spawnTimer, spawnTimer_);
    std::swap(barrels.spawnInterval, spawnInterval_);
}

// The match frame of the game, less what a server has no use for (AI, camera, sound, particles):
// physics and wall probes, the fight, items and the item keys received, lock-on, thrown lances,
// box collision, barrels, traps and the pre-render step that turns the collision boxes.
void ServerRoom::simulate(float dt) {
    vexil::EntityManager& em = *store_;
    ItemSYS& items = ItemSYS::instance();
    // Targets are this store's ids here, whatever a client in the same process was told.
    const bool clientTargets = std::exchange(items.serverTargets, false);

    // deathPass after the movers and again after the fight marks knights at zero health dead
    // before the next system looks at them.
    PhysicsSYS::instance().update(em, dt);
    EnvironmentSYS::instance().update(em);
    deathPass();
    bool playerDied = false;
    FightSYS::instance().update(em, playerDied, dt);
    deathPass();

    // A server has no keyboard of its own: its players' item keys arrive in their input messages.
    items.update(em, dt, ItemSYS::PlayerKeys::Ignored);
    // A knight that used its key may have left since; its id then finds nothing and is skipped.
    for (const std::uint64_t id : usedItems_) {
        Entity* user = em.getEntityById(id);
        if (user == nullptr) continue;
        items.forceUseItem(em, *user, em.getComponent<TransformCMP>(*user), em.getComponent<KnightCMP>(*user));
    }
    usedItems_.clear();
    aimTargets();
    ProjectileSYS::instance().update(em, dt);
    CollisionSYS::instance().update(em);

    // The same swap as in startMatch, so that each room's barrels keep their own timer.
    ItemSpawnSYS& barrels = ItemSpawnSYS::instance();
    std::swap(barrels.spawnTimer, spawnTimer_);
    std::swap(barrels.spawnInterval, spawnInterval_);
    barrels.update(em, dt);
    std::swap(barrels.spawnTimer, spawnTimer_);
    std::swap(barrels.spawnInterval, spawnInterval_);

    TrapSYS::instance().update(em, dt);
    PreRenderSYS::instance().update(em);
    // Nobody hears or sees these on the server; left in place they would pile up in the store
    // match after match.
    dropSoundsAndEffects();
    items.serverTargets = clientTargets;
}

// Only marks knights dead; nothing here revives one.
void ServerRoom::deathPass() {
    store_->foreach<vexil::TypeList<KnightCMP>>([](Entity&, KnightCMP& knight) {
        if (!knight.dead && knight.health == 0) knight.dead = true;
    });
}

// A player holding a targeted item locks the living knight nearest its camera's line of sight
// (the knight's heading plus the camera's yaw offset) within a cone and the game's lock-on range.
void ServerRoom::aimTargets() {
    // In this code 0 stands for no target: best keeps it when no knight qualifies.
    vexil::EntityManager& em = *store_;
    for (const auto& player : players_) {
        if (!player) continue;
        Entity* self = em.getEntityById(player->knight);
        if (self == nullptr) continue;
        const KnightCMP& knight = em.getComponent<KnightCMP>(*self);
        const TransformCMP& at = em.getComponent<TransformCMP>(*self);
        TargetingCMP& lock = em.getComponent<TargetingCMP>(*self);
        std::uint64_t best = 0;
        // Only a targeted item, and no roll under way; otherwise the lock is cleared.
        if (itemCatalogue::isTargeted(knight.currentItem) && !knight.rolling) {
            const float yaw = knight.heading + player->yawDelta;
            float bestAngle = AIM_CONE;
            em.foreach<vexil::TypeList<KnightCMP, TransformCMP>, vexil::TypeList<PlayerTag>>(
                [&](Entity& other, KnightCMP& otherKnight, TransformCMP& there) {
                    if (other.id == self->id || otherKnight.dead) return;
                    const float dx = there.x - at.x, dy = there.y - at.y;
                    if (std::hypot(dx, dy) > AIM_RANGE) return;
                    // The wrap keeps the difference to one turn. With yaw 0 and another knight at
                    // dx 100, dy 50, the angle is about 0.46 radians, inside the cone.
                    const float off = std::fabs(angles::wrapRadians(std::atan2(dy, dx) - yaw));
                    // An equal angle replaces the best, so of two knights tied the one visited
                    // later is locked.
                    if (off > bestAngle) return;
                    bestAngle = off;
                    best = other.id;
                });
        }
        lock.hasTarget = best != 0;
        if (best != 0) lock.target = best;
        else lock.target.reset();
    }
}

// Ids are gathered first and removed after both passes, so the store is not changed while it is
// being walked.
void ServerRoom::dropSoundsAndEffects() {
    std::vector<std::uint64_t> unheard;
    store_->foreach<vexil::TypeList<SoundCMP>>([&](Entity& e, SoundCMP&) { unheard.push_back(e.id); });
    store_->foreach<vexil::TypeList<ParticleCMP>>([&](Entity& e, ParticleCMP&) { unheard.push_back(e.id); });
    for (const std::uint64_t id : unheard) store_->removeEntityById(id);
}

// The seat must be held. In a Full room the knight's entity must still exist; only removePlayer
// deletes it.
void ServerRoom::fillPlayer(std::uint32_t id, PlayerData& out) const {
    const Player& player = *players_[id];
    if (simulation_ == RoomSimulation::Scripted) {
        out = player.record;
    } else {
        vexil::EntityManager& em = *store_;
        const Entity* found = em.getEntityById(player.knight);
        VEXIL_CHECK(found != nullptr, "player " + std::to_string(id) + " of room " + std::to_string(number_) +
                                          " has lost its knight: only its leaving may remove it");
        const Entity& knight = *found;
        out.transform = em.getComponent<TransformCMP>(knight);
        out.knight = em.getComponent<KnightCMP>(knight);
        out.collision = em.getComponent<CollisionCMP>(knight);
        out.targeting = em.getComponent<TargetingCMP>(knight);
    }
    out.id = id;
    // Events are not sent from here.
    out.knightEvents = {};
    out.collision.other = nullptr; // an address of this process: it travels as null
    out.name = player.name;
    out.knight.name = player.name;
}

// Players are packed in seat order, while lastInputId is indexed by seat id: with seats 0 and 3
// held, players[1] is seat 3 and its acknowledgement sits at lastInputId[3].
void ServerRoom::snapshot(DataServerToClient& out) const {
    out.players.resize(playerCount());
    std::size_t next = 0;
    out.lastInputId = {};
    for (std::uint32_t id = 0; id < MAX_PLAYERS; ++id) {
        if (!players_[id]) continue;
        fillPlayer(id, out.players[next++]);
        out.lastInputId[id] = players_[id]->lastApplied;
    }
    out.matchStarted = started_ ? 1 : 0;
    out.powerups.clear();
    out.projectiles.clear();
    // A Scripted room has no store: its snapshots carry no powerups or projectiles.
    if (!store_) return;
    store_->foreach<vexil::TypeList<TransformCMP, ItemCMP>, vexil::TypeList<PowerupTag>>(
        [&](Entity&, TransformCMP& at, ItemCMP& item) { out.powerups.push_back({at, item}); });
    store_->foreach<vexil::TypeList<TransformCMP, ProjectileCMP>, vexil::TypeList<ProjectileTag>>(
        [&](Entity&, TransformCMP& at, ProjectileCMP& flight) { out.projectiles.push_back({at, flight}); });
}
