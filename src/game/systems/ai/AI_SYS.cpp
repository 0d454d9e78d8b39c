#include "systems/ai/AI_SYS.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "save/AIConfigFile.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/ai/BTBlackboard.hpp"
#include "systems/ai/OpponentTree.hpp"
#include "systems/ai/Steering.hpp"

namespace {

using Knights = vexil::TypeList<TransformCMP, KnightCMP>;

constexpr float STUN_SLIDE_SHARE = 0.15f;
constexpr float MAX_HEIGHT_GAP_TO_KNIGHT = 8.0f;  // knights on another level are ignored
constexpr float MAX_HEIGHT_GAP_TO_ITEM = 6.0f;
constexpr float PLAYER_DISTANCE_FACTOR = 0.2f;    // the player counts as if much nearer
constexpr float LEAD_BEYOND_DISTANCE_SQ = 100.0f; // far knights are aimed at where they will be
constexpr float LEAD_TIME = 0.2f;                 // seconds ahead
constexpr float ITEM_RANGE_SQ = 900.0f;
constexpr int WOUNDED_HEALTH = 49;
constexpr float HEALING_DISTANCE_FACTOR = 0.1f;
constexpr float ITEM_PREFERENCE = 0.8f;           // an item wins when nearer than 0.8 of the knight
constexpr float STEER_GAIN = 15.0f;
constexpr float CHARGE_THROTTLE = 25.0f;
constexpr float MIN_THROTTLE = 3.0f;
constexpr float THROTTLE_SPAN = 10.0f;
constexpr float FIRST_JUMP_SPEED = 7.0f;
constexpr float SECOND_JUMP_SPEED = 3.5f;
constexpr float JUMP_LEAD_TIME = 0.15f; // a jump takes about this long to lift the probes over a hedge
constexpr float PROBE_STEP = 0.31415927f; // radians between two wall probe directions

float groundDistanceSq(const TransformCMP& a, float x, float y) {
    const float dx = x - a.x;
    const float dy = y - a.y;
    return dx * dx + dy * dy;
}

// A knight out of the fight steers nothing and cannot attack.
bool outOfTheFight(const KnightCMP& knight) { return knight.dead || knight.health == 0; }

} // namespace

AI_SYS& AI_SYS::instance() {
    static AI_SYS system;
    return system;
}

// The start of a match's play as far as the knights are concerned: its level and tuning, and no
// engagement carried over from an earlier match.
void AI_SYS::setLiveValues(float level) {
    matchLevel_ = level;
    matchLevelFixed_ = true;
    ai_engagement.clear();
    ai_pursuit.clear();
    edgeDistance = 46.0f;
    criticalDistance = 6.0f;
    attackSpeed = 1.3f * (level / 3.0f);
    chargeSpeed = 1.4f * (level / 3.0f);
}

void AI_SYS::init(vexil::EntityManager& em) {
    // A new match: the knights of earlier ones are gone with their store, and what was noted
    // about them would otherwise pile up match after match.
    ai_target_entity.clear();
    ai_targeting_item.clear();
    loadOrCreateConfig();
    setLiveValues(g_config.level);
    em.foreach<vexil::TypeList<AI_CMP>>([this](Entity&, AI_CMP& ai) { initEntity(ai); });
}

void AI_SYS::initEntity(AI_CMP& ai) const {
    if (ai.kind == 0) {
        ai.steerParam = g_config.steerParam0;
        ai.steerTimeConstant = g_config.steerTime0;
        ai.perceptionInterval = g_config.perceptionInterval0;
    } else if (ai.kind == 1) {
        ai.steerParam = g_config.steerParam1;
        ai.steerTimeConstant = g_config.steerTime1;
        ai.perceptionInterval = g_config.perceptionInterval1;
    }
}

void AI_SYS::holdStill(KnightCMP& knight) {
    knight.throttle = 0.0f;
    knight.steer = 0.0f;
    knight.charging = false;
}

bool AI_SYS::isWayAheadBlocked(const EnvironmentProbeCMP& probe, float heading) {
    constexpr int directions = static_cast<int>(EnvironmentProbeCMP::DIRECTIONS);
    if (!std::isfinite(heading)) return false;
    const float turn = std::fmod(heading, PROBE_STEP * static_cast<float>(directions)); // within one turn
    const int nearest = static_cast<int>(std::lround(turn / PROBE_STEP)) % directions;
    for (int offset = -1; offset <= 1; ++offset) {
        const int i = ((nearest + offset) % directions + directions) % directions;
        if (probe.blocked[static_cast<std::size_t>(i)]) return true;
    }
    return false;
}

// An engagement is kept while the knight faces the same target knight; a knight heading for a
// powerup, or for no knight at all, has none. A knight coming back from its run-up comes to charge:
// it rolls no dice.
AIEngagement& AI_SYS::followEngagement(std::uint64_t aiId, float angle, bool comingBack) {
    const std::uint64_t target = isTargetingItem(aiId) ? 0 : targetOf(aiId);
    AIEngagement& engagement = ai_engagement[aiId];
    if (BT::isEngagementOver(engagement, target, angle)) engagement = {AIEngagement::Roll::Unrolled, target};
    if (comingBack && target != 0 && engagement.roll == AIEngagement::Roll::Unrolled)
        engagement.roll = AIEngagement::Roll::Won;
    return engagement;
}

// A stunned or staggered knight is thrown out of its engagement: it rolls again once it faces
// its target anew.
void AI_SYS::endEngagement(std::uint64_t aiId) { ai_engagement.erase(aiId); }

AIEngagement AI_SYS::engagementOf(std::uint64_t aiId) const {
    const auto found = ai_engagement.find(aiId);
    return found == ai_engagement.end() ? AIEngagement{} : found->second;
}

bool AI_SYS::isObstacleAhead(vexil::EntityManager& em, const TransformCMP& transform, const KnightCMP& knight) {
    const vexil::vec3D<float> from{transform.x, transform.y, transform.z + EnvironmentSYS::PROBE_HEIGHT};
    const vexil::vec3D<float> along{std::cos(knight.heading), std::sin(knight.heading), 0.0f};
    const float reach = EnvironmentSYS::PROBE_REACH + JUMP_LEAD_TIME * std::fabs(knight.speed);
    float distance = 0.0f;
    return EnvironmentSYS::instance().raycast(em, from, along, reach, distance);
}

void AI_SYS::jump(KnightCMP& knight) {
    knight.velocityZ = knight.jumpsLeft >= 2 ? FIRST_JUMP_SPEED : SECOND_JUMP_SPEED;
    knight.jumpsLeft -= 1;
    knight.onGround = false;
}

std::uint64_t AI_SYS::targetOf(std::uint64_t aiId) const {
    const auto found = ai_target_entity.find(aiId);
    return found == ai_target_entity.end() ? 0 : found->second;
}

bool AI_SYS::isTargetingItem(std::uint64_t aiId) const {
    const auto found = ai_targeting_item.find(aiId);
    return found != ai_targeting_item.end() && found->second;
}

void AI_SYS::update(vexil::EntityManager& em, float dt) {
    const PlayerSharedCMP& shared = em.getSingletonComponent<PlayerSharedCMP>();
    em.foreach<vexil::TypeList<TransformCMP, AI_CMP, KnightCMP>, vexil::TypeList<AITag>>(
        [&](Entity& entity, TransformCMP& transform, AI_CMP& ai, KnightCMP& knight) {
            updateOne(em, entity, transform, ai, knight, shared, dt);
        });
}

void AI_SYS::updateKnight(vexil::EntityManager& em, Entity& entity, float dt) {
    updateOne(em, entity, em.getComponent<TransformCMP>(entity), em.getComponent<AI_CMP>(entity),
              em.getComponent<KnightCMP>(entity), em.getSingletonComponent<PlayerSharedCMP>(), dt);
}

void AI_SYS::updateOne(vexil::EntityManager& em, Entity& entity, TransformCMP& transform, AI_CMP& ai,
                       KnightCMP& knight, const PlayerSharedCMP& shared, float dt) {
    if (outOfTheFight(knight)) {
        holdStill(knight);
        return;
    }
    const bool hasModel = entity.hasComponent<Model3D_CMP>();

    if (entity.hasComponent<StunCMP>()) {
        StunCMP& stun = em.getComponent<StunCMP>(entity);
        if (!stun.done) {
            stun.remaining -= dt;
            if (stun.remaining <= 0.0f) {
                stun.done = true;
            } else {
                knight.velocity = stun.slideVelocity * STUN_SLIDE_SHARE;
                holdStill(knight);
                endEngagement(entity.id);
                if (hasModel) updateAIAnimations(em, entity, knight);
                return;
            }
        }
    }
    if (knight.staggered || shared.matchEnded) {
        holdStill(knight);
        endEngagement(entity.id);
        if (hasModel) updateAIAnimations(em, entity, knight);
        return;
    }

    ai.perceptionTimer += dt;
    updatePerception(em, entity, transform, knight, ai, shared.playerEntity);
    AIPursuit& pursuit = ai_pursuit[entity.id];
    if (followItem(pursuit, transform, dt)) perceive(em, entity, transform, knight, ai, shared.playerEntity);

    if (!ai.hasTarget) {
        float best = 999999.0f;
        vexil::vec2D<float> point{0.0f, 0.0f};
        em.foreach<Knights>([&](Entity& other, TransformCMP& otherTransform, KnightCMP& otherKnight) {
            if (other.id == entity.id || otherKnight.dead) return;
            const float d = groundDistanceSq(transform, otherTransform.x, otherTransform.y);
            if (d < best) {
                best = d;
                point = {otherTransform.x, otherTransform.y};
            }
        });
        ai.targetPoint = point;
        ai.hasTarget = true;
    }
    followDuel(em, entity.id, pursuit, transform, knight, ai, dt);
    const bool detouring = followStall(em, pursuit, transform, knight, ai, dt);

    BT::buildTree();

    BT::Blackboard bb{};
    const float dx = ai.targetPoint.x - transform.x;
    const float dy = ai.targetPoint.y - transform.y;
    bb.distSq = dx * dx + dy * dy;
    bb.angle = std::atan2(dy, dx) - knight.heading;
    adjustAngleToPI(bb.angle);
    bb.centreDistSq = transform.x * transform.x + transform.y * transform.y;
    bb.targetCentreDistSq = ai.targetPoint.x * ai.targetPoint.x + ai.targetPoint.y * ai.targetPoint.y;

    if (const auto target = ai_target_entity.find(entity.id); target != ai_target_entity.end()) {
        const Entity* other = em.getEntityById(target->second);
        if (other != nullptr && other->hasComponent<KnightCMP>()) {
            const KnightCMP& otherKnight = em.getComponent<KnightCMP>(*other);
            const vexil::vec2D<float>& v = otherKnight.velocity;
            bb.targetSlow = v.x * v.x + v.y * v.y < 1.0f;
            bb.targetIsAI = other->hasTag<AITag>();
        }
    }

    knight.charging = false;
    if (!matchLevelFixed_) {
        if (!isConfigLoaded) loadOrCreateConfig();
        matchLevel_ = g_config.level;
        matchLevelFixed_ = true;
    }
    bb.skill = matchLevel_ / 3.0f;
    bb.goingForItem = ai_targeting_item[entity.id];
    bb.engagement = &followEngagement(entity.id, bb.angle, pursuit.duel == AIPursuit::Duel::ComingBack);
    bb.ownWaypoint = detouring || pursuit.duel == AIPursuit::Duel::RunningOut;
    bb.comingBack = pursuit.duel == AIPursuit::Duel::ComingBack;
    bb.ai = &ai;
    bb.knight = &knight;
    bb.transform = &transform;
    bb.system = this;

    if (entity.hasComponent<EnvironmentProbeCMP>()) {
        const EnvironmentProbeCMP& probe = em.getComponent<EnvironmentProbeCMP>(entity);
        bb.wayAheadBlocked = isWayAheadBlocked(probe, knight.heading);
        if (bb.wayAheadBlocked) bb.wallTurn = static_cast<float>(wallTurn(pursuit, probe, transform, knight));
    }

    BT::rootTree->tick(bb);
    if (bb.targetChosen) pursuit.targetChosen = true;

    // A charge at a wall or hedge would ram it for ever (a charge turns off the random jumps and
    // the stuck side kick). The knight jumps it while it still has room to clear a low one; one
    // that has reached it breaks free instead of charging (the tree's stuck test).
    if (knight.charging && knight.onGround && knight.jumpsLeft > 0 && isObstacleAhead(em, transform, knight))
        jump(knight);

    knight.steer = STEER_GAIN * bb.steer * bb.skill;
    if (knight.charging) {
        knight.throttle = bb.throttle > knight.speed ? CHARGE_THROTTLE * bb.skill : 0.0f;
    } else {
        const float wanted = std::clamp(bb.throttle - knight.speed, -THROTTLE_SPAN, THROTTLE_SPAN) * bb.skill;
        knight.throttle = std::max(MIN_THROTTLE * bb.skill, wanted);
    }

    if (hasModel) updateAIAnimations(em, entity, knight);
    if (knight.currentItem != ItemType::None) evaluateItemUsage(em, entity, knight, transform, ai);
    evaluateJumping(em, entity, knight, transform, ai);
}

void AI_SYS::updatePerception(vexil::EntityManager& em, Entity& entity, TransformCMP& transform, KnightCMP& knight,
                              AI_CMP& ai, std::uint64_t playerEntity) {
    if (!(ai.perceptionTimer > ai.perceptionInterval)) return;
    // The interval is kept on average whatever the frame time; a long pause does not bring a
    // burst of perceptions after it.
    ai.perceptionTimer = std::clamp(ai.perceptionTimer - ai.perceptionInterval, 0.0f,
                                    std::max(ai.perceptionInterval, 0.0f));
    perceive(em, entity, transform, knight, ai, playerEntity);
}

void AI_SYS::perceive(vexil::EntityManager& em, Entity& entity, TransformCMP& transform, KnightCMP& knight,
                      AI_CMP& ai, std::uint64_t playerEntity) {
    float knightDistance = std::numeric_limits<float>::max();
    bool knightFound = false;
    std::uint64_t knightId = 0;
    vexil::vec2D<float> knightAim{};
    em.foreach<Knights>([&](Entity& other, TransformCMP& otherTransform, KnightCMP& otherKnight) {
        if (other.id == entity.id || otherKnight.dead) return;
        if (std::fabs(otherTransform.z - transform.z) > MAX_HEIGHT_GAP_TO_KNIGHT) return;
        float d = groundDistanceSq(transform, otherTransform.x, otherTransform.y);
        if (other.id == playerEntity) d *= PLAYER_DISTANCE_FACTOR;
        if (!(d < knightDistance)) return;
        knightDistance = d;
        knightFound = true;
        knightId = other.id;
        knightAim = {otherTransform.x, otherTransform.y};
        if (d > LEAD_BEYOND_DISTANCE_SQ) knightAim = knightAim + otherKnight.velocity * LEAD_TIME;
    });
    // With no knight in sight the knight it last chose (perhaps out of the fight by now) is no
    // longer its target: its engagement and the flags the tree reads go with it.
    if (knightFound)
        ai_target_entity[entity.id] = knightId;
    else
        ai_target_entity.erase(entity.id);
    AIPursuit& pursuit = ai_pursuit[entity.id];
    pursuit.item = 0;
    // Even with nothing in sight: the nearest knight or the centre is chosen in its place.
    pursuit.targetChosen = true;

    const auto goForKnight = [&] {
        ai_targeting_item[entity.id] = false;
        ai.hasTarget = knightFound;
        if (knightFound) ai.targetPoint = knightAim;
    };
    if (knight.currentItem != ItemType::None) {
        goForKnight();
        return;
    }

    float itemDistance = ITEM_RANGE_SQ;
    bool itemFound = false;
    vexil::vec2D<float> itemPoint{};
    std::uint64_t itemId = 0;
    em.foreach<vexil::TypeList<TransformCMP, ItemCMP>, vexil::TypeList<PowerupTag>>(
        [&](Entity& barrel, TransformCMP& itemTransform, ItemCMP& item) {
            if (item.collected || item.falling || pursuit.hasGivenUp(barrel.id)) return;
            if (std::fabs(itemTransform.z - transform.z) > MAX_HEIGHT_GAP_TO_ITEM) return;
            float d = groundDistanceSq(transform, itemTransform.x, itemTransform.y);
            if (item.type == ItemType::HealthRegen && knight.health <= WOUNDED_HEALTH) d *= HEALING_DISTANCE_FACTOR;
            if (!(d < itemDistance)) return;
            itemDistance = d;
            itemFound = true;
            itemPoint = {itemTransform.x, itemTransform.y};
            itemId = barrel.id;
        });

    const bool itemWins =
        itemFound && (!knightFound ||
                      (ITEM_PREFERENCE * knightDistance > itemDistance && knightDistance > LEAD_BEYOND_DISTANCE_SQ));
    if (!itemWins) {
        goForKnight();
        return;
    }
    ai_targeting_item[entity.id] = true;
    pursuit.item = itemId;
    pursuit.itemX = itemPoint.x;
    pursuit.itemY = itemPoint.y;
    ai.targetPoint = itemPoint;
    ai.hasTarget = true;
}
