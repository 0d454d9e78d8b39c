/*
 * Checks the behaviour tree's building blocks. Sequence and Selector must stop in child order,
 * Condition and Action must hand the blackboard to their functions, empty functions must throw,
 * and composites must destroy the children they own. Leaves made by leaf write their names into a
 * shared log, so each test can compare exactly which children ran and in what order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "systems/ai/BehaviourTree.hpp"

namespace {

using BT::Status;

// A leaf that records its ticks and answers as told.
BT::NodePtr leaf(std::vector<std::string>& log, std::string name, Status result) {
    // The lambda holds log by reference, so the vector must outlive the node; name and result are
    // captured by value.
    return std::make_unique<BT::Action>([&log, name, result](BT::Blackboard&) {
        log.push_back(name);
        return result;
    });
}


// One-letter aliases keep each row of the case table on a single line.
constexpr Status S = Status::Success;
constexpr Status F = Status::Failure;

// One row drives both composites from the same child results; the tick vectors list the names of
// the children that ran.
struct CompositeCase {
    std::vector<Status> children;
    Status sequence;
    std::vector<std::string> sequenceTicks;
    Status selector;
    std::vector<std::string> selectorTicks;
};

TEST(BehaviourTree, SequenceStopsAtTheFirstFailureAndSelectorAtTheFirstSuccess) {
    // The first row fixes the empty cases: an empty sequence succeeds and an empty selector fails,
    // with no ticks. In the row {S, F, S}, the sequence runs 0 and 1 and fails, while the selector
    // stops at 0.
    const std::vector<CompositeCase> cases{
        {{}, S, {}, F, {}},
        {{S}, S, {"0"}, S, {"0"}},
        {{F}, F, {"0"}, F, {"0"}},
        {{S, S, S}, S, {"0", "1", "2"}, S, {"0"}},
        {{S, F, S}, F, {"0", "1"}, S, {"0"}},
        {{F, F, S}, F, {"0"}, S, {"0", "1", "2"}},
        {{F, F, F}, F, {"0"}, F, {"0", "1", "2"}},
    };
    for (const CompositeCase& c : cases) {
        BT::Blackboard bb{};
        std::vector<std::string> log;
        BT::Sequence sequence;
        BT::Selector selector;
        int i = 0;
        for (Status result : c.children) {
            // Each composite gets its own leaves with matching names, because every child is
            // uniquely owned.
            sequence.children.push_back(leaf(log, std::to_string(i), result));
            selector.children.push_back(leaf(log, std::to_string(i), result));
            ++i;
        }
        EXPECT_EQ(sequence.tick(bb), c.sequence);
        EXPECT_EQ(log, c.sequenceTicks);
        // The log is cleared so the selector's ticks are compared on their own.
        log.clear();
        EXPECT_EQ(selector.tick(bb), c.selector);
        EXPECT_EQ(log, c.selectorTicks);
    }
}

TEST(BehaviourTree, ConditionAnswersItsPredicateAndSeesTheBlackboard) {
    BT::Condition far{[](const BT::Blackboard& bb) { return bb.distSq > 100.0f; }};
    BT::Blackboard bb{};
    bb.distSq = 101.0f;
    EXPECT_EQ(far.tick(bb), Status::Success);
    // Exactly 100 fails the strict greater-than, so the boundary belongs to Failure.
    bb.distSq = 100.0f;
    EXPECT_EQ(far.tick(bb), Status::Failure);
}

TEST(BehaviourTree, ActionReturnsItsResultAndWritesTheBlackboard) {
    BT::Action brake{[](BT::Blackboard& bb) {
        bb.throttle = -1.0f;
        return Status::Failure;
    }};
    BT::Blackboard bb{};
    EXPECT_EQ(brake.tick(bb), Status::Failure);
    EXPECT_EQ(bb.throttle, -1.0f);
}

TEST(BehaviourTree, EmptyFunctionsThrowWhenTicked) {
    BT::Blackboard bb{};
    BT::Condition condition{nullptr};
    BT::Action action{nullptr};
    // tick calls the empty std::function, which throws bad_function_call.
    EXPECT_THROW(condition.tick(bb), std::bad_function_call);
    EXPECT_THROW(action.tick(bb), std::bad_function_call);
}

TEST(BehaviourTree, NestedCompositesDestroyTheirChildrenFirstToLast) {
    std::vector<int> destroyed;
    // Tracked appends its number to the log when destroyed, so the log records the order of
    // destruction.
    struct Tracked final : BT::Node {
        Tracked(std::vector<int>& log, int n) : log_{log}, n_{n} {}
        ~Tracked() override { log_.push_back(n_); }
        Status tick(BT::Blackboard&) override { return Status::Success; }
        std::vector<int>& log_;
        int n_;
    };
    {
        auto inner = std::make_unique<BT::Selector>();
        inner->children.push_back(std::make_unique<Tracked>(destroyed, 2));
        inner->children.push_back(std::make_unique<Tracked>(destroyed, 3));
        BT::Sequence outer;
        outer.children.push_back(std::make_unique<Tracked>(destroyed, 1));
        outer.children.push_back(std::move(inner));
        outer.children.push_back(std::make_unique<Tracked>(destroyed, 4));
        BT::Blackboard bb{};
        EXPECT_EQ(outer.tick(bb), Status::Success);
    }
    // The inner selector is the second child of outer, so its children 2 and 3 fall between 1 and
    // 4.
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
