/*
 * Builds a GameScene offline from a seed, finishing its load in the constructor, then advances it
 * one frame per step() until play() sees the match leave PLAYING, runs out of time or finds a
 * knight value that is not finite. Only the drawing is absent; the scene's own update drives every
 * system. The result is read from the store's tally singleton, from a scan for living knights, and
 * from the item counters as differences from the counts taken at construction.
 */
#include "match/HeadlessMatch.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "Check.hpp"
#include "Graphics/IRenderer.hpp"
#include "scenes/GameScene.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSpawnSYS.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;

bool finite(float value) { return std::isfinite(value); }

} // namespace

const char* HeadlessMatch::collisionPath(int arena) { return MatchTables::mapFor(arena).collisionPath; }

HeadlessMatch::HeadlessMatch(int arena, std::uint32_t seed, float level, Player player)
    : difficulty_{AIConfigData::steerableLevel(level)} {
    // The standard generator and the barrel spawner are seeded and reset before the scene exists,
    // so everything drawn while it loads follows the seed too.
    std::srand(seed);
    ItemSpawnSYS& barrels = ItemSpawnSYS::instance();
    barrels.seed(seed);
    barrels.reset();
    ItemSYS& items = ItemSYS::instance();
    // The item counters belong to a singleton and keep counting across matches, so they are
    // captured here and play() reports only the difference.
    usesAtStart_ = items.useCounts();
    playerUsesAtStart_ = items.playerUseCounts();

    // The scene reads its arena from this static, so it is set before the scene is made and
    // entered.
    GameScene::selectedLevelIndex = arena;
    scene_ = std::make_unique<GameScene>();
    scene_->onEnter();
    while (scene_->isLoading()) scene_->update();

    // Loading has finished by here, so the player's knight and the AI-tagged opponents already
    // exist in the store.
    vexil::EntityManager& em = scene_->store();
    playerId_ = em.getSingletonComponent<PlayerSharedCMP>().playerEntity;
    Entity* found = em.getEntityById(playerId_);
    VEXIL_CHECK(found != nullptr, "the match built no player's knight");
    Entity& knight = *found;
    em.getComponent<KnightCMP>(knight).name = "Jugador";
    if (player == Player::AI) {
        AI_SYS::instance().initEntity(em.addComponent<AI_CMP>(knight));
        // The pilot looks the player's knight up again by id every frame and skips the frame when
        // it is gone, instead of holding a reference into the store.
        scene_->setPlayerPilot([](vexil::EntityManager& store, float dt) {
            Entity* rider = store.getEntityById(store.getSingletonComponent<PlayerSharedCMP>().playerEntity);
            if (rider != nullptr) AI_SYS::instance().updateKnight(store, *rider, dt);
        });
    }
    // Starting at the player's id marks "no opponent found yet", so only the first AITag entity
    // the foreach visits is kept.
    firstOpponentId_ = playerId_;
    em.foreach<vexil::TypeList<>, vexil::TypeList<AITag>>([&](Entity& e) {
        if (firstOpponentId_ == playerId_) firstOpponentId_ = e.id;
    });
}

// What is left of the match outside its store (spawner, sounds) goes with it, as when a match
// is left from under an overlay.
HeadlessMatch::~HeadlessMatch() { scene_->teardown(); }

vexil::EntityManager& HeadlessMatch::store() { return scene_->store(); }

vexil::Camera HeadlessMatch::camera() const { return scene_->getCamera(); }

void HeadlessMatch::setFrameTrace(std::vector<MatchStep>* trace) { scene_->setFrameTrace(trace); }

HeadlessMatch::Result HeadlessMatch::play(float maxSeconds) {
    // A match that has already left PLAYING runs no further frames.
    bool ended = scene_->getMatchState() != MatchState::PLAYING;
    while (!ended && !nonFinite_ && seconds_ < static_cast<double>(maxSeconds)) ended = step();

    Result result;
    result.ended = ended;
    result.nonFinite = nonFinite_;
    result.frames = frames_;
    result.seconds = static_cast<float>(seconds_);
    const MatchTallyCMP& tally = store().getSingletonComponent<MatchTallyCMP>();
    result.lanceHits = tally.lanceHits;
    result.fallsOffArena = tally.fallsOffArena;
    int alive = 0;
    const std::uint64_t winner = lastStanding(alive);
    // A winner needs the match ended and exactly one knight alive. Opponents are numbered from the
    // first one's id: with the first opponent at id 7, a winner with id 9 reads "opponent 3". An
    // ended match with nobody alive gives "Nadie"; a match that has not ended leaves both fields
    // empty.
    if (ended && alive == 1) {
        const Entity* record = store().getEntityById(winner);
        result.winner = store().getComponent<KnightCMP>(*record).name;
        result.winnerRole = winner == playerId_ ? "player"
                                                : "opponent " + std::to_string(winner - firstOpponentId_ + 1);
    } else if (ended) {
        result.winner = "Nadie";
    }
    const ItemSYS& items = ItemSYS::instance();
    // Per-item uses within this match only, as the current count minus the count taken at
    // construction.
    for (std::size_t i = 0; i < result.itemUses.size(); ++i) {
        result.itemUses[i] = items.useCounts()[i] - usesAtStart_[i];
        result.playerItemUses[i] = items.playerUseCounts()[i] - playerUsesAtStart_[i];
    }
    return result;
}

bool HeadlessMatch::step() {
    ++frames_;
    // Frame times are summed in a double, so many small increments do not lose precision over a
    // long run.
    seconds_ += static_cast<double>(IRenderer::instance().getFrameTime());
    scene_->update();
    // The death screen would come up here; the player chooses to watch the rest.
    if (scene_->shouldChangeScene() && scene_->getNextScene() == SceneType::DEAD) scene_->enterSpectatorMode();
    // Checked after every update; once set, the flag stays set and play() stops after this frame.
    if (!allFinite()) nonFinite_ = true;
    return scene_->getMatchState() != MatchState::PLAYING;
}

// Counts knights not marked dead and returns the id of the last one visited, or 0 when none is
// alive.
std::uint64_t HeadlessMatch::lastStanding(int& alive) {
    std::uint64_t last = 0;
    alive = 0;
    store().foreach<vexil::TypeList<KnightCMP>>([&](Entity& e, KnightCMP& knight) {
        if (knight.dead) return;
        ++alive;
        last = e.id;
    });
    return last;
}

// True only when every listed field of every knight is finite, and also when there are no knights
// at all.
bool HeadlessMatch::allFinite() {
    bool ok = true;
    store().foreach<vexil::TypeList<KnightCMP, TransformCMP>>([&](Entity&, KnightCMP& k, TransformCMP& t) {
        ok = ok && finite(t.x) && finite(t.y) && finite(t.z) && finite(k.velocity.x) && finite(k.velocity.y) &&
             finite(k.velocityZ) && finite(k.speed) && finite(k.heading) && finite(k.angularVelocity) &&
             finite(k.throttle) && finite(k.steer);
    });
    return ok;
}

std::string HeadlessMatch::describeItemUses(const ItemSYS::UseCounts& uses) {
    std::string text;
    // Item types run from 1 to ITEM_KINDS, so index 0 of the counts is never printed and the array
    // must have ITEM_KINDS + 1 entries.
    for (int i = 1; i <= itemCatalogue::ITEM_KINDS; ++i) {
        if (!text.empty()) text += ' ';
        text += itemCatalogue::displayName(static_cast<ItemType>(i));
        text += '=';
        text += std::to_string(uses[static_cast<std::size_t>(i)]);
    }
    return text;
}
