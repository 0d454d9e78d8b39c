/*
 * Drives the opponent behaviour tree from a fixture with one knight at the origin facing +x and
 * its target 30 units ahead. Each test checks which action a situation picks, through
 * behaviourState, the blackboard throttle and steer, knight.charging, and the number of random
 * draws made. ScriptedRandom is installed behind the IRandom seam, so every draw is queued and
 * counted. Later tests cover the engagement roll and its end, attack and charge steering, and the
 * attack chance. The last tests check the angle-wrapping and steering helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "support/ScriptedRandom.hpp"
#include "systems/ai/AIEngagement.hpp"
#include "systems/ai/AI_SYS.hpp"
#include "systems/ai/OpponentTree.hpp"
#include "systems/ai/Steering.hpp"

namespace {

constexpr float PI = 3.1415927f;
// This is a skill below 1. At this skill the tree's choices here hang on draws, whereas skill 1
// makes none.
constexpr float LEVEL_1 = 1.0f / 3.0f;

// One knight facing +x at the origin, its target point ahead, and the blackboard over them.
struct TreeFixture : ::testing::Test {
    AI_CMP ai{};
    KnightCMP knight{};
    TransformCMP transform{};
    BT::Blackboard bb{};
    ScriptedRandom random;
    vexil::ScopedService<IRandom> randomSeam{random};
    // system is the live singleton, and savedLive is a copy taken before SetUp changes it.
    // TearDown restores the four tuned fields from that copy so later tests see the live values.
    AI_SYS& system = AI_SYS::instance();
    AI_SYS savedLive = system;

    void SetUp() override {
        system.edgeDistance = 46.0f;
        system.criticalDistance = 6.0f;
        system.attackSpeed = 1.3f;
        system.chargeSpeed = 1.4f;
        ai.steerTimeConstant = 0.15f;
        ai.targetPoint = {30.0f, 0.0f};
        knight.speed = 5.0f;
        bb.ai = &ai;
        bb.knight = &knight;
        bb.transform = &transform;
        bb.system = &system;
        bb.skill = 1.0f;
        // 900 is 30 squared, which matches the target point 30 units ahead.
        bb.distSq = 900.0f;
        // A second call keeps the first tree, so building in every SetUp leaves BT::rootTree
        // unchanged.
        BT::buildTree();
    }
    void TearDown() override {
        system.edgeDistance = savedLive.edgeDistance;
        system.criticalDistance = savedLive.criticalDistance;
        system.attackSpeed = savedLive.attackSpeed;
        system.chargeSpeed = savedLive.chargeSpeed;
    }
};

using OpponentTree = TreeFixture;

// The fields up to draws set up the blackboard and knight; the rest give the expected state, base
// throttle, charging flag and draw count.
struct Choice {
    std::string name;
    float centreDistSq;
    bool goingForItem;
    float distSq;
    float speed;
    float angle;
    float skill;
    std::vector<int> draws;
    // expected
    std::int32_t state;
    float throttle;
    bool charging;
    int drawsMade;
};

TEST_F(OpponentTree, EachSituationRunsTheFirstActionWhoseConditionsHold) {
    const float edgeSq = 46.0f * 46.0f;
    const std::vector<Choice> cases{
        {"beyond the edge returns to the centre", edgeSq + 1.0f, true, 4.0f, 0.0f, 0.0f, 1.0f, {}, 2, 65.0f, false, 0},
        {"exactly at the edge does not", edgeSq, false, 900.0f, 5.0f, 0.0f, 1.0f, {}, 3, 70.0f, true, 0},
        {"a powerup is gone for", 0.0f, true, 4.0f, 5.0f, 0.0f, 1.0f, {}, 0, 60.000004f, false, 0},
        {"stopped by a powerup it breaks free as by a knight", 0.0f, true, 4.0f, 0.0f, 0.0f, 1.0f, {}, 1, 40.0f, false,
         0},
        {"stopped near the target breaks free, even inside the critical distance", 0.0f, false, 29.0f, 0.5f, 0.0f,
         1.0f, {}, 1, 40.0f, false, 0},
        {"moving near the target attacks when facing it", 0.0f, false, 29.0f, 5.0f, 0.7f, 1.0f, {}, 3, 65.0f, true, 0},
        {"moving near the target evades when not facing it", 0.0f, false, 29.0f, 5.0f, 0.9f, 1.0f, {}, 1, 45.0f,
         false, 0},
        {"level 1 attacks on a draw below 82", 0.0f, false, 29.0f, 5.0f, 0.7f, LEVEL_1, {81}, 3, 65.0f, true, 1},
        {"level 1 evades on a draw of 82", 0.0f, false, 29.0f, 5.0f, 0.7f, LEVEL_1, {182}, 1, 45.0f, false, 1},
        {"far and lined up charges", 0.0f, false, 900.0f, 5.0f, 0.3f, 1.0f, {}, 3, 70.0f, true, 0},
        {"far and not lined up approaches without a draw", 0.0f, false, 900.0f, 5.0f, 0.4f, LEVEL_1, {}, 0, 40.0f,
         false, 0},
        {"level 1 charges on a lucky draw", 0.0f, false, 900.0f, 5.0f, 0.3f, LEVEL_1, {210}, 3, 70.0f, true, 1},
        {"level 1 approaches on an unlucky one", 0.0f, false, 900.0f, 5.0f, 0.3f, LEVEL_1, {99}, 0, 40.0f, false,
         1},
    };
    // Each case gets its own dice behind an inner seam, and the draw counts rely on the tree
    // drawing from that inner seam.
    for (const Choice& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom dice;
        for (int d : c.draws) dice.queue({d});
        vexil::ScopedService<IRandom> seam{dice};
        knight = KnightCMP{};
        knight.speed = c.speed;
        // Starting at -1 shows whether the action actually set a state.
        ai.behaviourState = -1;
        ai.targetPoint = {30.0f, 0.0f};
        bb.centreDistSq = c.centreDistSq;
        bb.goingForItem = c.goingForItem;
        bb.distSq = c.distSq;
        bb.angle = c.angle;
        bb.skill = c.skill;
        // These sentinels expose a tick that leaves throttle or steer unwritten.
        bb.throttle = bb.steer = -999.0f;

        EXPECT_EQ(BT::rootTree->tick(bb), BT::Status::Success);
        EXPECT_EQ(ai.behaviourState, c.state);
        // State 3 throttles are not scaled by skill; every other state is. For example, approach
        // (state 0) at LEVEL_1 expects 40 × 1/3 ≈ 13.33, while a charge expects 70.
        EXPECT_FLOAT_EQ(bb.throttle, c.throttle * (c.state == 3 ? 1.0f : c.skill));
        EXPECT_EQ(knight.charging, c.charging);
        EXPECT_EQ(dice.drawCount, c.drawsMade);
        EXPECT_NE(bb.steer, -999.0f);
    }
}

// What the AI system notes between ticks steers the tree too: a wall ahead on the way to a
// powerup, a waypoint of the knight's own (a run-up, a way round), and the come-back from a
// run-up, which charges without a roll and turns to face the foe where it would evade.
TEST_F(OpponentTree, ABlockedWayAWaypointOfItsOwnAndTheComeBackComeBeforeTheFight) {
    // Each flag mirrors a blackboard input that the AI system sets between ticks.
    struct Case {
        std::string name;
        bool goingForItem;
        bool blocked;
        bool ownWaypoint;
        bool comingBack;
        float distSq;
        float angle;
        // expected
        std::int32_t state;
        float throttle; // at level 1
        bool charging;
    };
    const std::vector<Case> cases{
        {"a wall ahead on the way to a powerup: breaks free", true, true, false, false, 900.0f, 0.0f, 1,
         40.0f * LEVEL_1, false},
        {"a waypoint of its own: rides to it, no lance, no roll", false, false, true, false, 20.0f, 0.1f, 1,
         60.000004f * LEVEL_1, false},
        {"a way round on the way to a powerup comes first", true, false, true, false, 900.0f, 0.0f, 1,
         60.000004f * LEVEL_1, false},
        {"a wall ahead comes before the waypoint", false, true, true, false, 900.0f, 0.0f, 1, 40.0f * LEVEL_1, false},
        {"coming back facing the foe: attacks without a roll", false, false, false, true, 900.0f, 0.5f, 3,
         65.0f * LEVEL_1, true},
        {"coming back close, not facing it: turns to it rather than evading", false, false, false, true, 20.0f,
         2.0f, 0, 40.0f * LEVEL_1, false},
        {"not coming back, close and not facing: evades", false, false, false, false, 20.0f, 2.0f, 1,
         45.0f * LEVEL_1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRandom dice; // no draw may be made
        vexil::ScopedService<IRandom> seam{dice};
        // Won marks a come-back, and 7 is the target the engagement is tied to, the value that
        // isEngagementOver compares.
        AIEngagement engagement{c.comingBack ? AIEngagement::Roll::Won : AIEngagement::Roll::Unrolled, 7};
        knight = KnightCMP{};
        knight.speed = 5.0f;
        // Scaling attackSpeed makes the attack throttle come out at 65 × LEVEL_1; TearDown
        // restores it.
        system.attackSpeed = 1.3f * LEVEL_1;
        bb.engagement = &engagement;
        bb.skill = LEVEL_1;
        bb.centreDistSq = 0.0f;
        bb.goingForItem = c.goingForItem;
        bb.wayAheadBlocked = c.blocked;
        bb.ownWaypoint = c.ownWaypoint;
        bb.comingBack = c.comingBack;
        bb.distSq = c.distSq;
        bb.angle = c.angle;
        BT::rootTree->tick(bb);
        EXPECT_EQ(ai.behaviourState, c.state);
        EXPECT_FLOAT_EQ(bb.throttle, c.throttle);
        EXPECT_EQ(knight.charging, c.charging);
        EXPECT_EQ(dice.drawCount, 0);
    }
    // This clears the pointer to the loop's engagement, which no longer exists.
    bb.engagement = nullptr;
}

TEST_F(OpponentTree, BeyondTheEdgeAKnightGoesAfterATargetThatIsBeyondItToo) {
    const float edgeSq = 46.0f * 46.0f;
    struct Case {
        std::string name;
        float targetCentreDistSq;
        std::int32_t state;
    };
    // The knight sits at 50 units, beyond the 46-unit edge. A target exactly at the edge still
    // sends it home, so only a target strictly beyond 46 is charged at.
    for (const Case& c : {Case{"a target inside the edge: back to the centre", 40.0f * 40.0f, 2},
                          Case{"a target exactly at the edge: back to the centre", edgeSq, 2},
                          Case{"a target beyond 46 units is charged at", 52.0f * 52.0f, 3}}) {
        SCOPED_TRACE(c.name);
        ai.targetPoint = {52.0f, 0.0f};
        bb.centreDistSq = 50.0f * 50.0f;
        bb.targetCentreDistSq = c.targetCentreDistSq;
        bb.angle = 0.0f;
        BT::rootTree->tick(bb);
        EXPECT_EQ(ai.behaviourState, c.state);
    }
}

// The roll decides the whole engagement: drawn once, when the knight first faces its target
// closely enough, then kept tick after tick whatever the frame rate.
TEST_F(OpponentTree, AnEngagementRollsOnceAndKeepsItsResultWhileTheKnightFacesItsTarget) {
    struct Tick {
        float distSq;
        float angle;
        std::int32_t state; // expected
        bool charging;
    };
    struct Case {
        std::string name;
        int draw; // the one draw of the engagement
        std::vector<Tick> ticks;
    };
    const std::vector<Case> cases{
        {"won far away: charges, goes on charging within 0.8 rad and attacks up close", 10,
         {{900.0f, 0.3f, 3, true}, {900.0f, 0.3f, 3, true}, {400.0f, 0.7f, 3, true}, {20.0f, 0.75f, 3, true}}},
        {"lost far away: approaches, then evades up close without a new roll", 90,
         {{900.0f, 0.3f, 0, false}, {900.0f, 0.1f, 0, false}, {20.0f, 0.1f, 1, false}, {20.0f, 0.5f, 1, false}}},
        {"not lined up for a charge: no roll until it is", 10,
         {{900.0f, 0.5f, 0, false}, {900.0f, 0.2f, 3, true}, {900.0f, 0.6f, 3, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dice is seeded with the engagement's single draw, and the test checks that no second
        // draw happens.
        ScriptedRandom dice{c.draw};
        vexil::ScopedService<IRandom> seam{dice};
        AIEngagement engagement{};
        bb.engagement = &engagement;
        bb.skill = LEVEL_1;
        bb.centreDistSq = 0.0f;
        // The knight is reset every tick while the engagement persists, so charging reflects only
        // this tick's choice under the kept roll.
        for (const Tick& t : c.ticks) {
            knight = KnightCMP{};
            knight.speed = 5.0f;
            bb.distSq = t.distSq;
            bb.angle = t.angle;
            BT::rootTree->tick(bb);
            EXPECT_EQ(ai.behaviourState, t.state) << "angle " << t.angle << " distSq " << t.distSq;
            EXPECT_EQ(knight.charging, t.charging) << "angle " << t.angle << " distSq " << t.distSq;
        }
        EXPECT_EQ(dice.drawCount, 1);
    }
    bb.engagement = nullptr;
}

TEST_F(OpponentTree, AnEngagementEndsWhenTheKnightTurnsAwayOrChangesTarget) {
    const AIEngagement engagement{AIEngagement::Roll::Won, 7};
    // Turning ends the engagement once the absolute angle reaches 0.8 rad; 0.79 either way keeps
    // it. A different target id, including 0, ends it too.
    EXPECT_FALSE(BT::isEngagementOver(engagement, 7, 0.79f));
    EXPECT_FALSE(BT::isEngagementOver(engagement, 7, -0.79f));
    EXPECT_TRUE(BT::isEngagementOver(engagement, 7, 0.8f));
    EXPECT_TRUE(BT::isEngagementOver(engagement, 7, -PI));
    EXPECT_TRUE(BT::isEngagementOver(engagement, 8, 0.0f));
    EXPECT_TRUE(BT::isEngagementOver(engagement, 0, 0.0f)) << "heading for a powerup";
}

TEST_F(OpponentTree, ReturningToTheCentreRetargetsTheCentre) {
    bb.centreDistSq = 47.0f * 47.0f;
    // The knight at (47, 0) with heading 0 faces directly away from the centre.
    transform = {47.0f, 0.0f, 0.0f};
    knight.heading = 0.0f; // facing away from the centre
    BT::rootTree->tick(bb);
    EXPECT_EQ(ai.targetPoint, (vexil::vec2D<float>{0.0f, 0.0f}));
    EXPECT_EQ(bb.steer, 10.0f); // the centre is behind: a full turn
}

// The physics lets a computer knight turn with its lance couched, so these steers act.
TEST_F(OpponentTree, AttacksTrackOnlyAnAIOrASlowTargetAndChargesTurnAtAShareOfTheRate) {
    // The point (3, 3) gives distSq 18, below the critical distance of 6 squared (36).
    ai.targetPoint = {3.0f, 3.0f}; // 45 degrees to the left, inside the critical distance
    bb.distSq = 18.0f;
    bb.angle = PI / 4.0f;
    // full is confront's steer toward the target, the reference for the attack and charge steers.
    const float full = confront(ai, transform, knight).steer;
    ASSERT_GT(full, 0.0f);

    BT::attack(bb);
    EXPECT_EQ(bb.steer, 0.0f) << "a moving player is run at straight";
    bb.targetIsAI = true;
    BT::attack(bb);
    EXPECT_FLOAT_EQ(bb.steer, full);
    bb.targetIsAI = false;
    bb.targetSlow = true;
    BT::attack(bb);
    EXPECT_FLOAT_EQ(bb.steer, full);

    BT::charge(bb);
    // A charge steers at 0.15 of the full confront steer.
    EXPECT_FLOAT_EQ(bb.steer, 0.15f * full);
}

// Once per engagement, the chance is that of the square of the skill (at least 2 %) coming up
// at least once in a quarter of a second of frames.
TEST_F(OpponentTree, TheEngagementChanceIsThatOfAQuarterSecondOfRollsOnTheSquareOfTheSkill) {
    struct Case {
        float skill;
        int passesIn100;
        int draws;
    };
    // Skills 0.95 and 1 pass every time without drawing. Skills 0.1 and 0.5/3 both give 26, which
    // shows the 2 % floor applies to both; higher skills pass more often.
    for (const Case c : {Case{0.95f, 100, 0}, Case{1.0f, 100, 0}, Case{0.1f, 26, 100}, Case{0.5f / 3.0f, 26, 100},
                         Case{LEVEL_1, 82, 100}, Case{0.5f, 98, 100}, Case{2.0f / 3.0f, 99, 100}}) {
        ScriptedRandom dice;
        for (int r = 0; r < 100; ++r) dice.queue({r + 100 * r}); // every residue 0..99 once
        vexil::ScopedService<IRandom> seam{dice};
        int passes = 0;
        // Each call at a lower skill makes exactly one draw, as the count of 100 shows.
        for (int i = 0; i < 100; ++i) passes += BT::attackChance(c.skill) ? 1 : 0;
        EXPECT_EQ(passes, c.passesIn100) << "skill " << c.skill;
        EXPECT_EQ(dice.drawCount, c.draws) << "skill " << c.skill;
    }
}

TEST_F(OpponentTree, BuildingTwiceKeepsTheFirstTree) {
    // Only the pointer identity is compared, so any rebuild would fail even if it produced an
    // equal tree.
    const BT::Node* first = BT::rootTree.get();
    BT::buildTree();
    EXPECT_EQ(BT::rootTree.get(), first);
}

TEST(Steering, AngleWrappingKeepsAnglesWithinAHalfTurn) {
    const float TWO_PI = 6.2831855f;
    struct Case {
        float in;
        float out;
    };
    // The range is closed at both ends, so PI and -PI stay as they are; 3 turns plus 1 reduces to
    // 1.
    for (const Case c : {Case{0.5f, 0.5f}, Case{4.0f, 4.0f - TWO_PI}, Case{-4.0f, -4.0f + TWO_PI},
                         Case{PI, PI}, Case{-PI, -PI}, Case{3.0f * TWO_PI + 1.0f, 1.0f}}) {
        float a = c.in;
        adjustAngleToPI(a);
        EXPECT_NEAR(a, c.out, 1e-5f) << c.in;
    }
}

TEST(Steering, AngleWrappingEndsForHugeAndInfiniteAngles) {
    for (const float huge : {1e30f, -3e38f}) {
        float a = huge;
        adjustAngleToPI(a);
        EXPECT_LE(std::fabs(a), PI) << huge;
    }
    // An infinite angle must end the call and stay infinite rather than loop forever.
    float infinite = INFINITY;
    adjustAngleToPI(infinite);
    EXPECT_TRUE(std::isinf(infinite));
}

TEST(Steering, SteerClosesTheHeadingErrorWithinTheSteeringTimeMinusTheTurnUnderWay) {
    AI_CMP ai{};
    ai.steerTimeConstant = 1.0f;
    KnightCMP knight{};
    knight.angularVelocity = 0.5f;
    TransformCMP at{};

    ai.targetPoint = {-10.0f, 0.0f}; // exactly behind: error pi
    // With a time constant of 1, the steer is the heading error minus the turn under way: π − 0.5.
    // A target straight behind gives zero throttle.
    EXPECT_FLOAT_EQ(confront(ai, at, knight).steer, PI - 0.5f);
    EXPECT_EQ(confront(ai, at, knight).throttle, 0.0f);
    ai.steerTimeConstant = 0.15f;
    // The error over a 0.15 time constant is far beyond the clamp, so the steer is held at 10.
    EXPECT_EQ(confront(ai, at, knight).steer, 10.0f) << "clamped";

    ai.steerTimeConstant = 1.0f;
    ai.targetPoint = {0.0f, 10.0f}; // to the left: confront turns left, avoid turns right
    EXPECT_FLOAT_EQ(confront(ai, at, knight).steer, PI / 2.0f - 0.5f);
    // avoid turns away from the target, mirroring confront's error and still subtracting the 0.5
    // already turning.
    EXPECT_FLOAT_EQ(avoid(ai, at, knight).steer, -PI / 2.0f - 0.5f);
    // align turns to a heading of -1 against heading 0: -1 − 0.5 = -1.5.
    EXPECT_FLOAT_EQ(align(-1.0f, ai, knight).steer, -1.5f);
    knight.angularVelocity = 30.0f;
    // With an angular velocity of 30, the raw steer of -30 clamps to -10.
    EXPECT_EQ(align(0.0f, ai, knight).steer, -10.0f);
}

} // namespace
