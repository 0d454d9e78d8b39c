/*
 * Builds a match in its own entity store and runs the game's systems frame by frame at FRAME_TIME
 * until at most one knight is left, the time bound passes or a knight's values stop being finite.
 * The constructor seeds every random source, sets the AI tuning in memory and records the item use
 * counts, then build creates the AI-driven player knight, the item models, the arena mesh and the
 * opponents. play repeats step and turns the final store into a Result. SpawnSYS, ItemSYS and the
 * AI config are process-wide, so the constructor and destructor reset the parts a match changes.
 */
#include "HeadlessMatch.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Check.hpp"
#include "Graphics/ResourceManager.hpp"
#include "IRandom.hpp"
#include "components/EntityFactory.hpp"
#include "systems/AIConfigFile.hpp"
#include "systems/AI_SYS.hpp"
#include "systems/CollisionSYS.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/FightSYS.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSpawnSYS.hpp"
#include "systems/OpponentSkins.hpp"
#include "systems/PhysicsSYS.hpp"
#include "systems/PreRenderSYS.hpp"
#include "systems/ProjectileSYS.hpp"
#include "systems/SpawnSYS.hpp"
#include "systems/TargetingSYS.hpp"
#include "systems/TrapSYS.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;

// Indexed by arena number; collisionPath falls back to index 0 for any other value.
constexpr const char* COLLISION_MESHES[HeadlessMatch::ARENAS] = {
    "./assets/collisions/space_collisions.obj", "./assets/collisions/coliseo_collisions.obj",
    "./assets/collisions/garden_collisions.obj", "./assets/collisions/park_collisions.obj",
    "./assets/collisions/house_collisions.obj"};
constexpr std::size_t RESERVED_RECORDS = 1000;
constexpr float CAMERA_BEHIND = 12.0f; // the lock-on camera's distance behind the player's knight
constexpr float CAMERA_ABOVE = 5.0f;
constexpr float CAMERA_FOV = 60.0f;

bool finite(float value) { return std::isfinite(value); }

} // namespace

const char* HeadlessMatch::collisionPath(int arena) {
    // For example, arena 7 or -1 both give the mesh at index 0.
    return COLLISION_MESHES[(arena >= 0 && arena < ARENAS) ? arena : 0];
}

HeadlessMatch::HeadlessMatch(int arena, std::uint32_t seed, float level)
    : store_{std::make_unique<vexil::EntityManager>(RESERVED_RECORDS)} {
    std::srand(seed);
    // The global config goes back to defaults before the level's tuning is applied, so a previous
    // match's tuning cannot carry over.
    g_config = AIConfigData{};
    g_config.setTuningFromLevel(AIConfigData::steerableLevel(level));
    isConfigLoaded = true;
    AI_SYS::instance().resetDebugParams();
    // Seeded first, then reset and initialised, so the barrel schedule depends only on this seed.
    ItemSpawnSYS& barrels = ItemSpawnSYS::instance();
    barrels.seed(seed);
    barrels.reset();
    barrels.init();
    ItemSYS& items = ItemSYS::instance();
    items.serverTargets = false;
    // The item counters run for the whole process; play subtracts these snapshots to get this
    // match's uses alone.
    usesAtStart_ = items.useCounts();
    playerUsesAtStart_ = items.playerUseCounts();
    build(arena);
}

HeadlessMatch::~HeadlessMatch() {
    SpawnSYS::instance().reset();
    // The models belong to the caller's resource cache, which may not outlive the match.
    ItemSYS::instance().lanceModel = nullptr;
    ItemSYS::instance().scarecrowModel = nullptr;
}

void HeadlessMatch::build(int arena) {
    vexil::EntityManager& em = *store_;

    // The player's knight, as the match builds it, but steered by the AI.
    Model3D_CMP look{};
    look.model = vexil::ResourceManager::instance().getModel(OPPONENT_SKINS[0].model);
    VEXIL_CHECK(look.model != nullptr, "cannot load " + std::string{OPPONENT_SKINS[0].model} + ": not a model");
    look.scale = 1.0f;
    look.color = {254, 254, 254, 255};
    // The player gets an AI_CMP below, so the AI steers it as it steers the opponents.
    Entity& player = EntityFactory<PlayerTag>::create<Model3D_CMP>(em, look);
    playerId_ = player.id;
    CollisionSYS::instance().initEntity(em.getComponent<CollisionCMP>(player));
    KnightCMP& knight = em.getComponent<KnightCMP>(player);
    knight.name = "Jugador";
    OpponentVoices::CABALLERO.applyTo(knight);
    AI_SYS::instance().initEntity(em.addComponent<AI_CMP>(player));
    em.getSingletonComponent<PlayerSharedCMP>().playerEntity = playerId_;

    // As the match's set-up does: the models the item system gives thrown lances and traps.
    ItemSYS& items = ItemSYS::instance();
    items.lanceModel = vexil::ResourceManager::instance().getModel("./assets/glb/lanza.glb");
    items.scarecrowModel = vexil::ResourceManager::instance().getModel("./assets/glb/scarecrow.glb");

    Entity& arenaEntity = em.createEntity();
    em.addComponent<TransformCMP>(arenaEntity);
    EnvironmentSYS::instance().loadEnvironmentOBJ(collisionPath(arena),
                                                  em.addComponent<EnvironmentMeshCMP>(arenaEntity));

    SpawnSYS& spawner = SpawnSYS::instance();
    spawner.reset();
    spawner.init(em);
    // The player's id is a marker for "no opponent found yet"; the first entity tagged AITag
    // replaces it.
    firstOpponentId_ = playerId_;
    em.foreach<vexil::TypeList<>, vexil::TypeList<AITag>>([&](Entity& e) {
        if (firstOpponentId_ == playerId_) firstOpponentId_ = e.id;
    });
}

HeadlessMatch::Result HeadlessMatch::play(float maxSeconds) {
    // Rounds up so that a partial frame still runs; for example, 2 seconds give 120 frames.
    const auto bound = static_cast<std::uint64_t>(std::ceil(maxSeconds / FRAME_TIME));
    bool ended = false;
    while (!ended && !nonFinite_ && frames_ < bound) ended = step();

    Result result;
    result.ended = ended;
    result.nonFinite = nonFinite_;
    result.frames = frames_;
    result.seconds = static_cast<float>(frames_) * FRAME_TIME;
    int alive = 0;
    // step ends only with at most one knight alive, so an ended match has either a single winner
    // or none ("Nadie").
    const std::uint64_t winner = lastStanding(alive);
    if (ended && alive == 1) {
        const Entity* record = store_->getEntityById(winner);
        result.winner = store_->getComponent<KnightCMP>(*record).name;
        // Opponents are numbered from their id's distance to the first opponent; for example,
        // first opponent 5 and winner 7 give "opponent 3".
        result.winnerRole = winner == playerId_ ? "player"
                                                : "opponent " + std::to_string(winner - firstOpponentId_ + 1);
    } else if (ended) {
        result.winner = "Nadie";
    }
    const ItemSYS& items = ItemSYS::instance();
    for (std::size_t i = 0; i < result.itemUses.size(); ++i) {
        result.itemUses[i] = items.useCounts()[i] - usesAtStart_[i];
        result.playerItemUses[i] = items.playerUseCounts()[i] - playerUsesAtStart_[i];
    }
    return result;
}

// The offline frame of the match with the player's control replaced by the AI: physics and
// wall probes, the death pass, the end check, the AI and the fight, the items (item pass,
// lock-on, thrown lances), box collision, barrel spawns, traps and the pre-render step. Sounds and particle effects are dropped as they are asked for: nothing plays
// or draws them, and the effects' own dice and run-long counters would otherwise make a match
// depend on the matches played before it in the same process.
bool HeadlessMatch::step() {
    vexil::EntityManager& em = *store_;
    // Counted first, so the frame that ends the match is included in frames and seconds.
    ++frames_;
    PhysicsSYS::instance().update(em, FRAME_TIME);
    EnvironmentSYS::instance().update(em);
    // Runs before the end check, so a knight brought to 0 health by the last frame already counts
    // as out.
    deathPass();

    int alive = 0;
    lastStanding(alive);
    // An ending frame runs only physics, the environment and the death pass.
    if (alive <= 1) return true;

    AI_SYS& ai = AI_SYS::instance();
    ai.update(em, FRAME_TIME);
    // The player's knight is driven by this separate updateKnight call.
    if (Entity* player = em.getEntityById(playerId_)) ai.updateKnight(em, *player, FRAME_TIME);
    bool playerDied = false;
    FightSYS::instance().update(em, playerDied, FRAME_TIME);
    // The fight reports the player's death only through this flag, so it is written into the
    // knight here.
    if (playerDied) em.getComponent<KnightCMP>(*em.getEntityById(playerId_)).dead = true;

    ItemSYS::instance().update(em, FRAME_TIME);
    // Placed before targeting because the lock-on reads camera_.
    followPlayer();
    TargetingSYS::instance().update(em, camera_);
    ProjectileSYS::instance().update(em, FRAME_TIME);
    CollisionSYS::instance().update(em);
    ItemSpawnSYS::instance().update(em, FRAME_TIME);
    TrapSYS::instance().update(em, FRAME_TIME);
    PreRenderSYS::instance().update(em);
    // Runs after every system, so no sound or effect entity survives into the next frame.
    dropSoundsAndEffects();
    if (!allFinite()) nonFinite_ = true;
    return false;
}

// A knight whose health reached 0 is out; an opponent leaves the store at once.
void HeadlessMatch::deathPass() {
    vexil::EntityManager& em = *store_;
    std::vector<std::uint64_t> gone;
    em.foreach<vexil::TypeList<KnightCMP, TransformCMP>>([&](Entity& e, KnightCMP& knight, TransformCMP&) {
        // Only a health of exactly 0 counts, and a knight already marked dead is skipped.
        if (knight.dead || knight.health != 0) return;
        knight.dead = true;
        // The player's knight stays in the store, so playerId_ lookups keep working after its
        // death; removals wait until the loop has finished.
        if (!e.hasTag<PlayerTag>()) gone.push_back(e.id);
    });
    for (std::uint64_t id : gone) em.removeEntityById(id);
}

std::uint64_t HeadlessMatch::lastStanding(int& alive) {
    // Stays 0 when nobody is alive; otherwise it is the last living knight in iteration order.
    std::uint64_t last = 0;
    alive = 0;
    store_->foreach<vexil::TypeList<KnightCMP>>([&](Entity& e, KnightCMP& knight) {
        if (knight.dead) return;
        ++alive;
        last = e.id;
    });
    return last;
}

bool HeadlessMatch::allFinite() {
    bool ok = true;
    store_->foreach<vexil::TypeList<KnightCMP, TransformCMP>>([&](Entity&, KnightCMP& k, TransformCMP& t) {
        ok = ok && finite(t.x) && finite(t.y) && finite(t.z) && finite(k.velocity.x) && finite(k.velocity.y) &&
             finite(k.velocityZ) && finite(k.speed) && finite(k.heading) && finite(k.angularVelocity) &&
             finite(k.throttle) && finite(k.steer);
    });
    return ok;
}

void HeadlessMatch::dropSoundsAndEffects() {
    std::vector<std::uint64_t> unseen;
    store_->foreach<vexil::TypeList<SoundCMP>>([&](Entity& e, SoundCMP&) { unseen.push_back(e.id); });
    store_->foreach<vexil::TypeList<ParticleCMP>>([&](Entity& e, ParticleCMP&) { unseen.push_back(e.id); });
    for (std::uint64_t id : unseen) store_->removeEntityById(id);
}

void HeadlessMatch::followPlayer() {
    const Entity* player = store_->getEntityById(playerId_);
    if (player == nullptr) return;
    const TransformCMP& t = store_->getComponent<TransformCMP>(*player);
    const float h = store_->getComponent<KnightCMP>(*player).heading;
    // Render coordinates: y up.
    camera_.position = {t.x - CAMERA_BEHIND * std::cos(h), t.z + CAMERA_ABOVE, t.y - CAMERA_BEHIND * std::sin(h)};
    camera_.target = {t.x, t.z + 1.0f, t.y};
    camera_.up = {0.0f, 1.0f, 0.0f};
    camera_.fovy = CAMERA_FOV;
}

std::string HeadlessMatch::describeItemUses(const ItemSYS::UseCounts& uses) {
    std::string text;
    // Index 0 is skipped: the names start at ItemType value 1, separated by single spaces.
    for (int i = 1; i <= itemCatalogue::ITEM_KINDS; ++i) {
        if (!text.empty()) text += ' ';
        text += itemCatalogue::displayName(static_cast<ItemType>(i));
        text += '=';
        text += std::to_string(uses[static_cast<std::size_t>(i)]);
    }
    return text;
}
