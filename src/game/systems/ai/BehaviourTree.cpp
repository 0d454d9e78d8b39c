/*
 * Ticks the four node kinds: composites stop at the first child that decides the result, and
 * leaves turn a predicate or an action into a Status.
 */
#include "systems/ai/BehaviourTree.hpp"

namespace BT {

Status Sequence::tick(Blackboard& blackboard) {
    for (const NodePtr& child : children)
        if (child->tick(blackboard) != Status::Success) return Status::Failure;
    return Status::Success;
}

Status Selector::tick(Blackboard& blackboard) {
    for (const NodePtr& child : children)
        if (child->tick(blackboard) == Status::Success) return Status::Success;
    return Status::Failure;
}

// The predicate only reads the blackboard.
Status Condition::tick(Blackboard& blackboard) {
    return predicate(blackboard) ? Status::Success : Status::Failure;
}

Status Action::tick(Blackboard& blackboard) { return action(blackboard); }

} // namespace BT
