#pragma once
// The computer opponents of an offline match. Each frame, for every knight with the AITag: stun
// and stagger, periodic perception (which knight or powerup to go for), one tick of the shared
// behaviour tree, the tree's requests turned into throttle and steering, the rider's clip, the
// held item and random jumps. Writes only the knights' inputs, flags and (stun, jumps, side
// kicks) velocities; the physics moves them next frame.
//
// A knight that cannot come nearer to a powerup for a while gives it up and leaves it alone for a
// time; one that has fought the knight it is after at close range for a while without a lance hit
// either way rides out for a run-up and comes back at a charge (only one of the two: the other
// goes on after it), so two knights never circle each other for long. One that has hardly moved
// for a while, away from its target, rides round whatever holds it, on the side that is open.
//
// Also the adaptive difficulty (AI_SYS_difficulty.cpp): the level moves after every offline
// result and persists in "ai_config.dat".
//
// Random draws go through IRandom, in a fixed order per knight in store order (tree chance
// tests, then jump and kick draws), so a seeded source replays a match.
#include <cstdint>
#include <unordered_map>

#include "components/Components.hpp"
#include "systems/ai/AIEngagement.hpp"
#include "systems/ai/AIPursuit.hpp"

class AI_SYS {
public:
    static AI_SYS& instance();

    using Entity = vexil::EntityManager::EntityNew;

    // Live tuning values read by the tree; the live tuning overlay changes them directly and the
    // next init restores them from the level.
    float edgeDistance{46.0f};     // beyond this distance from the centre a knight turns back
    float criticalDistance{6.0f};  // within this distance of its target a knight attacks or evades
    float attackSpeed{1.3f};       // throttle factor of an attack
    float chargeSpeed{1.4f};       // throttle factor of a charge

    // At the start of an offline match: forgets the knights of earlier matches, rereads the
    // difficulty file, sets the live values and the steering values of every AI_CMP in the store.
    void init(vexil::EntityManager& em);
    // Fills one AI component's steering values from the configuration by its kind (0 or 1).
    void initEntity(AI_CMP& ai) const;
    // One frame of every AI knight; dt in seconds.
    void update(vexil::EntityManager& em, float dt);
    // The same frame for one knight with a TransformCMP, an AI_CMP and a KnightCMP, whatever its
    // tag: the headless match runner drives the player's knight with it.
    void updateKnight(vexil::EntityManager& em, Entity& entity, float dt);

    // Chooses the knight or powerup to go for, when the perception interval has passed.
    void updatePerception(vexil::EntityManager& em, Entity& entity, TransformCMP& transform, KnightCMP& knight,
                          AI_CMP& ai, std::uint64_t playerEntity);
    // Uses the held item when its rule holds.
    void evaluateItemUsage(vexil::EntityManager& em, Entity& entity, KnightCMP& knight, TransformCMP& transform,
                           AI_CMP& ai);
    // Random jumps, and side kicks when stuck or facing a fast knight.
    void evaluateJumping(vexil::EntityManager& em, Entity& entity, KnightCMP& knight, TransformCMP& transform,
                         AI_CMP& ai);
    // Chooses the rider's clip; nothing without a Model3D_CMP.
    void updateAIAnimations(vexil::EntityManager& em, Entity& entity, KnightCMP& knight);
    // Whether a knight's way straight ahead is blocked: a wall probe at or next to its heading.
    static bool isWayAheadBlocked(const EnvironmentProbeCMP& probe, float heading);
    // A distance-based alternative to the tree (not used by update).
    void changeBehaviour(AI_CMP& ai, KnightCMP& knight, TransformCMP& transform, std::uint64_t entityId);

    // Difficulty.
    void reportGameResult(bool playerWon); // one adaptive step after an offline match, saved
    void setDifficultyLevel(float level);  // new level, statistics reset, saved; not clamped, but one that
                                           // is not a positive finite number is made steerable
    float getCurrentDifficulty();          // the level
    float getWinRate() const;              // wins / games, 0 before any game
    std::int32_t getGamesPlayed() const;   // offline matches reported
    void resetDifficulty();                // level-1 defaults and zero statistics, saved
    void resetStats();                     // zero statistics, saved
    void resetDebugParams();               // the four live values from the level

    // The level the knights play at: fixed with the live values (init, a new level from the
    // settings, resetDebugParams), so a result reported while the match goes on (the player's
    // death) changes the stored level but not the match that the player goes on watching.
    float matchLevel() const { return matchLevel_; }

    // The knight an AI last chose as its target (entity id), if any.
    std::uint64_t targetOf(std::uint64_t aiId) const;
    // Whether an AI is heading for a powerup.
    bool isTargetingItem(std::uint64_t aiId) const;
    // An AI's engagement as it stands (none: not rolled, no knight).
    AIEngagement engagementOf(std::uint64_t aiId) const;
    // What an AI remembers of its pursuit (a default one for an AI not yet updated).
    AIPursuit pursuitOf(std::uint64_t aiId) const;

private:
    AI_SYS() = default;
    void updateOne(vexil::EntityManager& em, Entity& entity, TransformCMP& transform, AI_CMP& ai, KnightCMP& knight,
                   const PlayerSharedCMP& shared, float dt);
    void setLiveValues(float level);
    void holdStill(KnightCMP& knight);
    void endEngagement(std::uint64_t aiId);
    AIEngagement& followEngagement(std::uint64_t aiId, float angle, bool comingBack);
    // The choice of updatePerception, made now.
    void perceive(vexil::EntityManager& em, Entity& entity, TransformCMP& transform, KnightCMP& knight, AI_CMP& ai,
                  std::uint64_t playerEntity);
    static void jump(KnightCMP& knight);
    // A knight that has hardly moved for a while rides round what holds it, on the side where the
    // arena leaves a way past; returns whether it does so now (its target point is the way round
    // meanwhile).
    bool followStall(vexil::EntityManager& em, AIPursuit& pursuit, const TransformCMP& transform,
                     const KnightCMP& knight, AI_CMP& ai, float dt);
    // The side a knight turns to from a wall just ahead: +1 left, -1 right (that of its way round
    // while it works round an obstacle, else the side the probes find less walled, else the side
    // its goal lies on).
    static std::int8_t wallTurn(const AIPursuit& pursuit, const EnvironmentProbeCMP& probe,
                                const TransformCMP& transform, const KnightCMP& knight);
    // Measures the way to the chosen powerup; gives it up when the knight has not come nearer for
    // a while. Returns whether it gave one up.
    bool followItem(AIPursuit& pursuit, const TransformCMP& transform, float dt);
    // The close fight with the target knight: how long it has gone without a hit, and the
    // break-off that ends a fruitless one. Points the knight away while it rides out.
    void followDuel(vexil::EntityManager& em, std::uint64_t aiId, AIPursuit& pursuit, const TransformCMP& transform,
                    const KnightCMP& knight, AI_CMP& ai, float dt);
    // Whether `aiId` is breaking off a close fight with `foe`.
    bool isBreakingOffFrom(std::uint64_t aiId, std::uint64_t foe) const;
    // Whether a wall or floor crosses the knight's heading at probe height within the probes'
    // reach plus the way it covers while a jump lifts it.
    static bool isObstacleAhead(vexil::EntityManager& em, const TransformCMP& transform, const KnightCMP& knight);

    float matchLevel_{1.0f};
    bool matchLevelFixed_{false}; // before the first match the level is read from the configuration

    // Per AI entity id, for one offline match (init forgets the earlier matches' knights; a new
    // level forgets the engagements and pursuits too).
    std::unordered_map<std::uint64_t, std::uint64_t> ai_target_entity; // AI -> knight it last chose
    std::unordered_map<std::uint64_t, bool> ai_targeting_item;          // AI -> heading for a powerup
    std::unordered_map<std::uint64_t, AIEngagement> ai_engagement;      // AI -> its engagement
    std::unordered_map<std::uint64_t, AIPursuit> ai_pursuit;            // AI -> its pursuit
};
