#include "systems/ai/OpponentTree.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "IRandom.hpp"
#include "components/AI_CMP.hpp"
#include "components/KnightCMP.hpp"
#include "components/TransformCMP.hpp"
#include "systems/ai/AIBehaviourState.hpp"
#include "systems/ai/AIEngagement.hpp"
#include "systems/ai/AI_SYS.hpp"
#include "systems/ai/Steering.hpp"

namespace BT {

std::unique_ptr<Node> rootTree;

namespace {

using namespace AIBehaviour;

constexpr float STUCK_DISTANCE_SQ = 30.0f;
constexpr float STUCK_SPEED = 1.0f;
constexpr float ATTACK_ANGLE = 0.8f;
constexpr float CHARGE_ANGLE = 0.35f;
constexpr float CHARGE_TURN_SHARE = 0.15f;
constexpr float ALWAYS_HITS_SKILL = 0.95f;
constexpr int MIN_CHANCE_PERCENT = 2;
// An engagement weighs the chance that a roll made every frame, as the opponents once rolled it,
// would have come up within a quarter of a second at 60 frames a second.
constexpr int REACTION_FRAMES = 15;

float confrontSteer(Blackboard& bb) { return confront(*bb.ai, *bb.transform, *bb.knight).steer; }

Status answer(Blackboard& bb, float throttle, float steer, std::int32_t state) {
    bb.throttle = throttle;
    bb.steer = steer;
    bb.ai->behaviourState = state;
    return Status::Success;
}

template <typename... Nodes>
NodePtr sequence(Nodes&&... nodes) {
    std::vector<NodePtr> children;
    (children.push_back(std::forward<Nodes>(nodes)), ...);
    return std::make_unique<Sequence>(std::move(children));
}

template <typename... Nodes>
NodePtr selector(Nodes&&... nodes) {
    std::vector<NodePtr> children;
    (children.push_back(std::forward<Nodes>(nodes)), ...);
    return std::make_unique<Selector>(std::move(children));
}

NodePtr when(bool (*predicate)(const Blackboard&)) { return std::make_unique<Condition>(predicate); }
NodePtr act(Status (*function)(Blackboard&)) { return std::make_unique<Action>(function); }

} // namespace

int engagementPercent(float skill) {
    const double perFrame = std::max(MIN_CHANCE_PERCENT, static_cast<int>(skill * skill * 100.0f)) / 100.0;
    return static_cast<int>(100.0 * (1.0 - std::pow(1.0 - perFrame, REACTION_FRAMES)));
}

bool attackChance(float skill) {
    if (skill >= ALWAYS_HITS_SKILL) return true;
    return IRandom::instance().draw() % 100 < engagementPercent(skill);
}

// The arenas' floors reach well beyond the edge distance (their spawn points lie beyond it): a
// target out there is followed rather than left alone for ever.
bool isPastEdge(const Blackboard& bb) {
    const float edge = bb.system->edgeDistance;
    return bb.centreDistSq > edge * edge && !(bb.targetCentreDistSq > edge * edge);
}

bool isGoingForItem(const Blackboard& bb) { return bb.goingForItem; }

bool hasOwnWaypoint(const Blackboard& bb) { return bb.ownWaypoint; }

bool isComingBack(const Blackboard& bb) { return bb.comingBack; }

// Also a knight that drives into a wall or hedge between it and its target: charging at it
// would ram it for ever (a charge turns off the jumps and the stuck side kick). Breaking free from
// a wall turns to the side the AI system chose for it (the open side, kept while the knight works
// its way round), so the knight works along the obstacle until it finds a way round.
bool isStuckNearTarget(const Blackboard& bb) {
    return (bb.distSq < STUCK_DISTANCE_SQ && std::fabs(bb.knight->speed) < STUCK_SPEED) || bb.wayAheadBlocked;
}

bool isInsideCriticalDistance(const Blackboard& bb) {
    const float critical = bb.system->criticalDistance;
    return critical * critical > bb.distSq;
}

bool wonEngagement(const Blackboard& bb) {
    if (bb.engagement == nullptr) return attackChance(bb.skill);
    AIEngagement& engagement = *bb.engagement;
    if (engagement.roll == AIEngagement::Roll::Unrolled)
        engagement.roll = attackChance(bb.skill) ? AIEngagement::Roll::Won : AIEngagement::Roll::Lost;
    return engagement.roll == AIEngagement::Roll::Won;
}

// The angle test comes first, so no number is drawn for a knight that is not facing its target.
bool canAttack(const Blackboard& bb) { return std::fabs(bb.angle) < ATTACK_ANGLE && wonEngagement(bb); }

// A charge starts only well lined up, but once the roll is won it goes on while the knight still
// faces its target as an attack would.
bool canCharge(const Blackboard& bb) {
    const bool won = bb.engagement != nullptr && bb.engagement->roll == AIEngagement::Roll::Won;
    const float cone = won ? ATTACK_ANGLE : CHARGE_ANGLE;
    return std::fabs(bb.angle) < cone && wonEngagement(bb);
}

bool isEngagementOver(const AIEngagement& engagement, std::uint64_t target, float angle) {
    return target != engagement.knight || !(std::fabs(angle) < ATTACK_ANGLE);
}

Status returnToCentre(Blackboard& bb) {
    bb.ai->targetPoint = {0.0f, 0.0f};
    bb.targetChosen = true;
    return answer(bb, 65.0f * bb.skill, confrontSteer(bb), RETURN_TO_CENTRE);
}

Status goForItem(Blackboard& bb) { return answer(bb, 1.2f * 50.0f * bb.skill, confrontSteer(bb), APPROACH); }

Status breakFree(Blackboard& bb) { return answer(bb, 40.0f * bb.skill, 10.0f * bb.wallTurn, EVADE); }

// At the pace of going for a powerup: a run-up or a way round should not take long.
Status rideOut(Blackboard& bb) { return answer(bb, 1.2f * 50.0f * bb.skill, confrontSteer(bb), EVADE); }

// A moving player is run at straight; an AI knight or a nearly stopped knight is tracked.
Status attack(Blackboard& bb) {
    bb.knight->charging = true;
    const float steer = (bb.targetSlow || bb.targetIsAI) ? confrontSteer(bb) : 0.0f;
    return answer(bb, 50.0f * bb.system->attackSpeed, steer, CHARGE);
}

Status evade(Blackboard& bb) {
    return answer(bb, 45.0f * bb.skill, avoid(*bb.ai, *bb.transform, *bb.knight).steer, EVADE);
}

Status charge(Blackboard& bb) {
    bb.knight->charging = true;
    return answer(bb, 50.0f * bb.system->chargeSpeed, CHARGE_TURN_SHARE * confrontSteer(bb), CHARGE);
}

Status approach(Blackboard& bb) { return answer(bb, 40.0f * bb.skill, confrontSteer(bb), APPROACH); }

void buildTree() {
    if (rootTree) return;
    rootTree = selector(
        sequence(when(isPastEdge), act(returnToCentre)),
        sequence(when(isStuckNearTarget), act(breakFree)),
        sequence(when(hasOwnWaypoint), act(rideOut)),
        sequence(when(isGoingForItem), act(goForItem)),
        sequence(when(isComingBack), selector(sequence(when(canAttack), act(attack)), sequence(act(approach)))),
        sequence(selector(
            sequence(when(isInsideCriticalDistance),
                     selector(sequence(when(canAttack), act(attack)), sequence(act(evade)))),
            sequence(selector(sequence(when(canCharge), act(charge)), sequence(act(approach)))))));
}

} // namespace BT
