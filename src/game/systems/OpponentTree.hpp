#pragma once
// The one behaviour tree of every computer opponent, built on first use and kept for the run:
//
//   Selector
//     Sequence  isPastEdge -> returnToCentre
//     Sequence  isGoingForItem -> goForItem
//     Sequence
//       Selector
//         Sequence  isStuckNearTarget -> breakFree
//         Sequence  isInsideCriticalDistance -> Selector( canAttack -> attack | evade )
//         Sequence
//           Selector( canCharge -> charge | approach )
//
// Every action succeeds, so exactly one action runs per tick. Each action writes the blackboard's
// throttle and steer requests and AI_CMP::behaviourState (0 approach, 1 evade, 2 return to centre,
// 3 charge); attack and charge also couch the lance (KnightCMP::charging).
//
// A couched lance locks the knight's turning in the physics, so a charge is aimed before it
// starts: canCharge couches only within 0.35 rad of the target's bearing (0.8 rad for an attack
// at close range), and as the AI system clears the lance every frame, a knight whose target
// slides out of that cone raises its lance and turns again on the next tick.
#include <memory>

#include "systems/BehaviourTree.hpp"

namespace BT {

extern std::unique_ptr<Node> rootTree; // empty until buildTree

// Builds the opponents' tree into rootTree unless it already holds one.
void buildTree();

// The opponents' dice: always with skill >= 0.95 (no draw); otherwise one draw r = random % 100
// passes when r < max(2, floor(skill^2 * 100)).
bool attackChance(float skill);

// Conditions.
bool isPastEdge(const Blackboard& bb);
bool isGoingForItem(const Blackboard& bb);
bool isStuckNearTarget(const Blackboard& bb);
bool isInsideCriticalDistance(const Blackboard& bb);
bool canAttack(const Blackboard& bb);
bool canCharge(const Blackboard& bb);

// Actions.
Status returnToCentre(Blackboard& bb);
Status goForItem(Blackboard& bb);
Status breakFree(Blackboard& bb);
Status attack(Blackboard& bb);
Status evade(Blackboard& bb);
Status charge(Blackboard& bb);
Status approach(Blackboard& bb);

} // namespace BT
