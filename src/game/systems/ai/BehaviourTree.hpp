#pragma once
// A small behaviour-tree library. A tick finishes within the call that makes it (there is no
// "running" result), and nodes hold no per-tick data, so one tree serves every knight: all that
// belongs to one knight and one tick lives in the Blackboard passed down.
#include <functional>
#include <memory>
#include <vector>

#include "systems/ai/BTBlackboard.hpp"

namespace BT {

enum class Status { Success = 0, Failure = 1 };

class Node {
public:
    virtual ~Node() = default;
    virtual Status tick(Blackboard& blackboard) = 0;
};

using NodePtr = std::unique_ptr<Node>;

// A node over children, which it owns; they are destroyed first to last.
class Composite : public Node {
public:
    Composite() = default;
    explicit Composite(std::vector<NodePtr> nodes) : children{std::move(nodes)} {}

    std::vector<NodePtr> children; // ticked in insertion order
};

// Ticks its children in order until one fails: Failure then, Success when all succeeded
// (an empty sequence succeeds).
class Sequence final : public Composite {
public:
    using Composite::Composite;
    Status tick(Blackboard& blackboard) override;
};

// Ticks its children in order until one succeeds: Success then, Failure when none did
// (an empty selector fails).
class Selector final : public Composite {
public:
    using Composite::Composite;
    Status tick(Blackboard& blackboard) override;
};

// Success when the predicate holds. An empty predicate throws std::bad_function_call.
class Condition final : public Node {
public:
    using Predicate = std::function<bool(const Blackboard&)>;
    explicit Condition(Predicate test) : predicate{std::move(test)} {}
    Status tick(Blackboard& blackboard) override;

    Predicate predicate;
};

// Runs the action and returns its result. An empty action throws std::bad_function_call.
class Action final : public Node {
public:
    using Function = std::function<Status(Blackboard&)>;
    explicit Action(Function function) : action{std::move(function)} {}
    Status tick(Blackboard& blackboard) override;

    Function action;
};

} // namespace BT
