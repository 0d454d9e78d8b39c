#pragma once
// The one behaviour tree of every computer opponent, built on first use and kept for the run:
//
//   Selector
//     Sequence  isPastEdge -> returnToCentre
//     Sequence  isStuckNearTarget -> breakFree
//     Sequence  hasOwnWaypoint -> rideOut
//     Sequence  isGoingForItem -> goForItem
//     Sequence  isComingBack -> Selector( canAttack -> attack | approach )
//     Sequence
//       Selector
//         Sequence  isInsideCriticalDistance -> Selector( canAttack -> attack | evade )
//         Sequence
//           Selector( canCharge -> charge | approach )
//
// Every action succeeds, so exactly one action runs per tick. Each action writes the blackboard's
// throttle and steer requests and AI_CMP::behaviourState (0 approach, 1 evade, 2 return to centre,
// 3 charge); attack and charge also couch the lance (KnightCMP::charging). A knight stuck or
// blocked on its way breaks free whether it is after a knight or a powerup. A knight with a
// waypoint of its own (the AI system sets it as the target point: a run-up away from the foe of a
// fruitless close fight, or a way round something that held it) rides to it; coming back from a
// run-up it has won its engagement without a roll, and turns to face its foe rather than evading.
//
// An attack or a charge is decided once per engagement, not per tick: the first time a knight
// faces its target closely enough (0.35 rad for a charge, 0.8 rad for an attack at close range)
// it rolls attackChance and keeps the result while it goes on facing the same knight within
// 0.8 rad; a won roll keeps it attacking or charging, a lost one keeps it approaching and
// evading. The AI system ends the engagement when the knight turns away or changes target, so
// aggression does not depend on the frame rate. A computer knight steers while its lance is
// couched (the physics locks only the player's and a control-lost knight's turning).
//
// isStuckNearTarget also holds for a knight whose way ahead is blocked by a wall or hedge, and
// isPastEdge only while the target point itself lies within the edge distance.
#include <cstdint>
#include <memory>

#include "systems/ai/BehaviourTree.hpp"

struct AIEngagement;

namespace BT {

extern std::unique_ptr<Node> rootTree; // empty until buildTree

// Builds the opponents' tree into rootTree unless it already holds one.
void buildTree();

// The opponents' dice, rolled once per engagement: always with skill >= 0.95 (no draw);
// otherwise one draw r = random % 100 passes when r < engagementPercent(skill).
bool attackChance(float skill);
// The percent chance of an engagement: that a per-frame chance of max(2, floor(skill^2 * 100))
// percent comes up at least once in 15 frames (a quarter of a second at 60 frames a second):
// 26 at level 0.5, 82 at level 1, 98 at level 1.5.
int engagementPercent(float skill);

// The engagement's roll, made on first use and kept in the blackboard's engagement.
bool wonEngagement(const Blackboard& bb);
// Whether an engagement ends: the knight now targets another knight (`target`,
// 0 for none), or it no longer faces its target (`angle`, the bearing minus the heading).
bool isEngagementOver(const AIEngagement& engagement, std::uint64_t target, float angle);

// Conditions.
bool isPastEdge(const Blackboard& bb);
bool isGoingForItem(const Blackboard& bb);
bool hasOwnWaypoint(const Blackboard& bb);
bool isComingBack(const Blackboard& bb);
bool isStuckNearTarget(const Blackboard& bb);
bool isInsideCriticalDistance(const Blackboard& bb);
bool canAttack(const Blackboard& bb);
bool canCharge(const Blackboard& bb);

// Actions.
Status returnToCentre(Blackboard& bb);
Status goForItem(Blackboard& bb);
Status breakFree(Blackboard& bb);
Status rideOut(Blackboard& bb);
Status attack(Blackboard& bb);
Status evade(Blackboard& bb);
Status charge(Blackboard& bb);
Status approach(Blackboard& bb);

} // namespace BT
