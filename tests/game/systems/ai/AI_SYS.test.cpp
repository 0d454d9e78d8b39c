#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Graphics/Animation.hpp"
#include "support/AIMatchFixture.hpp"
#include "support/ClipModel.hpp"
#include "support/MeshFixtures.hpp"
#include "systems/ai/AI_SYS.hpp"

namespace {

constexpr float DT = 1.0f / 60.0f;
constexpr float HALF_PI = 1.5707964f;

using vec2 = vexil::vec2D<float>;

struct AISystem : ::testing::Test, AIMatchFixture {
    AI_SYS& ai = AI_SYS::instance();
};

// ---- Perception: which knight or powerup an opponent goes for ----

TEST_F(AISystem, ThePlayerCountsAsNearerThanItIs) {
    const auto me = addOpponent(0, 0);
    const auto player = addPlayer(20, 0);
    addOpponent(10, 0);
    get<KnightCMP>(player).velocity = {5, 0};
    perceive(me);
    EXPECT_EQ(ai.targetOf(me), player);
    EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{20, 0})) << "0.2 x 400 = 80: near enough not to be led";
    EXPECT_TRUE(get<AI_CMP>(me).hasTarget);
    EXPECT_FALSE(ai.isTargetingItem(me));
}

TEST_F(AISystem, KnightsBeyondTenUnitsAreAimedAtWhereTheyWillBeInAFifthOfASecond) {
    struct Case {
        float distance;
        vec2 aim;
    };
    for (const Case c : {Case{9, {9, 0}}, Case{11, {11, 1}}}) {
        const auto me = addOpponent(0, 100);
        const auto other = addOpponent(c.distance, 100);
        get<KnightCMP>(other).velocity = {0, 5};
        perceive(me);
        EXPECT_EQ(ai.targetOf(me), other);
        EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{c.aim.x, c.aim.y + 100})) << c.distance;
        em->removeEntityById(me);
        em->removeEntityById(other);
    }
}

TEST_F(AISystem, DeadKnightsAndKnightsOnAnotherLevelAreNotTargets) {
    const auto me = addOpponent(0, 0);
    const auto dead = addOpponent(2, 0);
    get<KnightCMP>(dead).dead = true;
    addOpponent(3, 0, 8.5f);
    const auto far = addOpponent(30, 0, 7.5f);
    perceive(me);
    EXPECT_EQ(ai.targetOf(me), far);
}

// Who else is there besides the knight of a case (at `knightDistance`, if any): a third knight
// still in the fight, far off; one out of the fight, so the two are the last; or nobody. The
// choice is the same however many knights are left.
enum class Bystander { InTheFight, OutOfTheFight, None };

struct ItemChoice {
    std::string name;
    std::uint8_t health;
    ItemType held;
    float knightDistance; // 0: no other knight
    ItemType barrel;
    float barrelDistance;
    bool falling;
    Bystander bystander;
    bool goesForItem;
};

TEST_F(AISystem, APowerupWinsOnlyWhenClearlyNearerThanAFarKnightHoweverManyKnightsAreLeft) {
    using enum Bystander;
    const std::vector<ItemChoice> cases{
        {"wounded: healing 25 away beats a knight 12 away", 40, ItemType::None, 12, ItemType::HealthRegen, 25, false, InTheFight, true},
        {"healthy: the same healing barrel does not", 60, ItemType::None, 12, ItemType::HealthRegen, 25, false, InTheFight, false},
        {"a barrel near a knight within 10 units does not", 100, ItemType::None, 9.9f, ItemType::Shield, 1, false, InTheFight, false},
        {"a barrel much nearer than a far knight does", 100, ItemType::None, 20, ItemType::Shield, 5, false, InTheFight, true},
        {"a barrel beyond 30 units is not seen", 100, ItemType::None, 0, ItemType::Shield, 30.5f, false, None, false},
        {"a falling barrel is not seen", 100, ItemType::None, 0, ItemType::Shield, 5, true, None, false},
        {"without knights any barrel in range is gone for", 100, ItemType::None, 0, ItemType::Dash, 29, false, None, true},
        {"holding an item, no barrel is sought", 100, ItemType::Dash, 20, ItemType::Shield, 1, false, InTheFight, false},
        {"the last two: wounded, healing 25 away beats the foe 12 away", 40, ItemType::None, 12, ItemType::HealthRegen, 25, false, None, true},
        {"the last two: healthy, the same healing barrel does not", 60, ItemType::None, 12, ItemType::HealthRegen, 25, false, None, false},
        {"the last two beside a fallen knight: a barrel much nearer than the foe does", 100, ItemType::None, 20, ItemType::Shield, 5, false, OutOfTheFight, true},
    };
    for (const ItemChoice& c : cases) {
        SCOPED_TRACE(c.name);
        em = std::make_unique<vexil::EntityManager>();
        const auto me = addOpponent(0, 0);
        get<KnightCMP>(me).health = c.health;
        get<KnightCMP>(me).currentItem = c.held;
        if (c.knightDistance > 0) addOpponent(0, c.knightDistance);
        if (c.bystander != None) {
            const auto bystander = addOpponent(-40, -40);
            if (c.bystander == OutOfTheFight) get<KnightCMP>(bystander).health = 0;
        }
        const auto barrel = addPowerup(c.barrel, c.barrelDistance, 0);
        get<ItemCMP>(barrel).falling = c.falling;
        perceive(me);
        EXPECT_EQ(ai.isTargetingItem(me), c.goesForItem);
        const vec2 expected = c.goesForItem ? vec2{c.barrelDistance, 0} : vec2{0, c.knightDistance};
        if (c.goesForItem || c.knightDistance > 0) {
            EXPECT_EQ(get<AI_CMP>(me).targetPoint, expected);
        }
        EXPECT_EQ(get<AI_CMP>(me).hasTarget, c.goesForItem || c.knightDistance > 0);
    }
}

// The timer keeps what it ran past the interval, so perception keeps its rate whatever the frame
// time; after a long pause it perceives once now and once on the next frame, not in a burst.
TEST_F(AISystem, PerceptionWaitsForItsIntervalToPassStrictlyAndKeepsItsRate) {
    const auto me = addOpponent(0, 0);
    addOpponent(5, 0);
    AI_CMP& state = get<AI_CMP>(me);
    const float interval = state.perceptionInterval;
    state.targetPoint = {-1, -1};
    state.perceptionTimer = interval;
    ai.updatePerception(*em, entity(me), get<TransformCMP>(me), get<KnightCMP>(me), state, 0);
    EXPECT_EQ(state.targetPoint, (vec2{-1, -1}));
    EXPECT_EQ(state.perceptionTimer, interval);
    struct Case {
        float timer;
        float left;
    };
    for (const Case c : {Case{1.25f * interval, 0.25f * interval}, Case{10.0f, interval}}) {
        state.targetPoint = {-1, -1};
        state.perceptionTimer = c.timer;
        ai.updatePerception(*em, entity(me), get<TransformCMP>(me), get<KnightCMP>(me), state, 0);
        EXPECT_EQ(state.targetPoint, (vec2{5, 0})) << c.timer;
        EXPECT_FLOAT_EQ(state.perceptionTimer, c.left) << c.timer;
    }
}

// A knight that sees no other knight any more (the last one it chose is out of the fight, or on
// another level) has no target knight: its engagement and the flags read from that knight go.
TEST_F(AISystem, AKnightThatSeesNoKnightKeepsNoTargetKnight) {
    const auto me = addOpponent(0, 0);
    const auto other = addOpponent(10, 0);
    perceive(me);
    ASSERT_EQ(ai.targetOf(me), other);
    ai.update(*em, DT);
    ASSERT_EQ(ai.engagementOf(me).knight, other);
    get<KnightCMP>(other).dead = true;
    perceive(me);
    EXPECT_EQ(ai.targetOf(me), 0u);
    ai.update(*em, DT);
    EXPECT_EQ(ai.engagementOf(me).knight, 0u);
    EXPECT_EQ(ai.engagementOf(me).roll, AIEngagement::Roll::Unrolled);
}

// A powerup the knight cannot come nearer to (held in place here, as by a hedge it keeps
// bouncing off) is given up after a few seconds and not chosen again for half a minute; one it
// keeps coming nearer to, however slowly, is kept.
TEST_F(AISystem, APowerupTheKnightCannotComeNearerToIsGivenUpForAWhile) {
    const auto me = addOpponent(0, 0);
    addPowerup(ItemType::Shield, 20, 0);
    perceive(me);
    ASSERT_TRUE(ai.isTargetingItem(me));
    TransformCMP& at = get<TransformCMP>(me);
    float t = 0.0f;
    for (; t < 30.0f && ai.isTargetingItem(me); t += DT) {
        at.x += t < 10.0f ? 0.5f * DT : 0.0f; // half a unit a second for 10 s, then held
        ai.update(*em, DT);
    }
    EXPECT_GT(t, 10.0f) << "given up while still coming nearer";
    EXPECT_LT(t, 10.0f + 6.0f) << "still after it " << t - 10.0f << " s after it stopped coming nearer";
    const float givenUp = t;
    for (; t < givenUp + 60.0f && !ai.isTargetingItem(me); t += DT) ai.update(*em, DT);
    EXPECT_GT(t - givenUp, 25.0f) << "chosen again too soon";
    EXPECT_LT(t - givenUp, 35.0f) << "never chosen again";
}

// The roll is lost and the knight, at the lowest level, asks for little throttle: one that does
// not move still kicks itself sideways on a low draw.
TEST(AISystemAtTheLowestLevel, AStuckKnightKicksSidewaysThoughItAsksForLittleThrottle) {
    AIMatchFixture match{0.5f};
    match.random.queue({99, 0, 1}); // engagement roll lost, kick, kick to the left
    const auto me = match.addOpponent(0, 0);
    match.addOpponent(100, 0); // far ahead
    match.perceive(me);
    KnightCMP& knight = match.get<KnightCMP>(me);
    knight.speed = 0.5f;
    AI_SYS::instance().update(*match.em, DT);
    EXPECT_FALSE(knight.charging);
    EXPECT_LT(knight.throttle, 2.0f) << "the test is about a knight that asks for little";
    EXPECT_NEAR(knight.velocity.y, 8.0f, 1e-4f) << "kicked a quarter turn to the left";
    EXPECT_EQ(knight.jumpsLeft, 1);
}

// A knight that faces its target and has hardly moved for two seconds, far from it, rides round what
// holds it. With nothing of the arena in its way (other knights pressing round it) that is a
// quarter turn, 8 units off, to the side its target lies on (left when dead ahead). Near its
// target it is only turning about it, and facing away it is only turning towards it.
TEST_F(AISystem, AKnightThatHardlyMovesRidesRoundWhatHoldsIt) {
    struct Case {
        std::string name;
        vec2 target;
        float heading;
        std::optional<vec2> detour;
    };
    const std::vector<Case> cases{
        {"target dead ahead: to the left", {30.0f, 0.0f}, 0.0f, vec2{0.0f, 8.0f}},
        {"target a little to the right: to the right", {30.0f, -6.0f}, 0.0f, vec2{-1.5689291f, -7.8446454f}},
        {"near its target", {8.0f, 0.0f}, 0.0f, std::nullopt},
        {"facing away from its target", {30.0f, 0.0f}, 3.1415927f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        em = std::make_unique<vexil::EntityManager>();
        ai.resetDebugParams(); // a new match for the same entity ids
        const auto me = addOpponent(0, 0, 0, c.heading);
        addOpponent(c.target.x, c.target.y, 0, 3.1415927f);
        perceive(me);
        float detourStart = -1.0f;
        for (float t = 0.0f; t < 5.0f && detourStart < 0.0f; t += DT) {
            ai.update(*em, DT);
            get<KnightCMP>(me).heading = c.heading; // nothing moves it here
            if (ai.pursuitOf(me).detourTime > 0.0f) detourStart = t;
        }
        if (!c.detour) {
            EXPECT_LT(detourStart, 0.0f);
            continue;
        }
        EXPECT_NEAR(detourStart, 2.0f, 0.1f);
        EXPECT_NEAR(get<AI_CMP>(me).targetPoint.x, c.detour->x, 1e-3f);
        EXPECT_NEAR(get<AI_CMP>(me).targetPoint.y, c.detour->y, 1e-3f);
        EXPECT_EQ(get<AI_CMP>(me).behaviourState, 1) << "rides to it";
        EXPECT_FALSE(get<KnightCMP>(me).charging);
    }
}

// A wall across the way to the target, 3 units ahead, ending 5 units to one side and running on
// for 20 to the other: the knight held at it rides round the near end, whichever side that is,
// and comes back to its target once there.
TEST_F(AISystem, AKnightHeldAtAWallRidesRoundItsNearEnd) {
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0.0f ? "the wall ends on the left" : "the wall ends on the right");
        em = std::make_unique<vexil::EntityManager>();
        ai.resetDebugParams();
        EnvironmentMeshCMP wall;
        mesh_fixtures::addWall(wall, 3.0f, -20.0f * side, 3.0f, 5.0f * side, 0.0f, 8.0f);
        em->addComponent<EnvironmentMeshCMP>(em->createEntity(), std::move(wall));
        const auto me = addOpponent(0, 0);
        addOpponent(30.0f, 0.0f, 0.0f, 3.1415927f);
        perceive(me);
        for (float t = 0.0f; t < 2.1f; t += DT) ai.update(*em, DT);
        const AIPursuit pursuit = ai.pursuitOf(me);
        ASSERT_GT(pursuit.detourTime, 0.0f) << "held for two seconds";
        EXPECT_EQ(pursuit.detourSide, side > 0.0f ? 1 : -1);
        EXPECT_NEAR(get<AI_CMP>(me).targetPoint.x, 0.0f, 1e-3f);
        EXPECT_NEAR(get<AI_CMP>(me).targetPoint.y, 8.0f * side, 1e-3f) << "past the end, with the way on clear";

        TransformCMP& at = get<TransformCMP>(me);
        at.x = 0.0f; // there
        at.y = 8.0f * side;
        get<AI_CMP>(me).perceptionTimer = 0.0f; // no perception this frame to set the target again
        ai.update(*em, DT);
        EXPECT_FALSE(ai.pursuitOf(me).detourTime > 0.0f);
        EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{30.0f, 0.0f})) << "back after its target at once";
    }
}

// What a knight goes after once its way round ends is what was chosen last: a knight a perception
// chose meanwhile (even one at the very point of the way round), the run-up of a close fight it
// broke off meanwhile, the centre the tree sent it back to meanwhile.
struct AISystemRidingRound : AISystem {
    // Frames with the knight held facing `heading` until it starts riding round; its way round.
    vec2 holdUntilItRidesRound(std::uint64_t me, float heading) {
        for (float t = 0.0f; t < 5.0f && !(ai.pursuitOf(me).detourTime > 0.0f); t += DT) {
            ai.update(*em, DT);
            get<KnightCMP>(me).heading = heading; // nothing moves it here
        }
        const AIPursuit pursuit = ai.pursuitOf(me);
        EXPECT_GT(pursuit.detourTime, 0.0f) << "held for two seconds";
        return {pursuit.detourX, pursuit.detourY};
    }
    // One frame without a perception, the knight at `at`, near enough its way round to end it.
    void arriveWithoutPerceiving(std::uint64_t me, vec2 at) {
        get<TransformCMP>(me).x = at.x;
        get<TransformCMP>(me).y = at.y;
        get<AI_CMP>(me).perceptionTimer = 0.0f;
        ai.update(*em, DT);
        EXPECT_FALSE(ai.pursuitOf(me).detourTime > 0.0f) << "the way round has ended";
    }
};

TEST_F(AISystemRidingRound, AKnightChosenMeanwhileEvenAtTheWayRoundsPoint) {
    const auto me = addOpponent(0, 0);
    const auto other = addOpponent(30.0f, 0.0f, 0.0f, 3.1415927f);
    perceive(me);
    const vec2 wayRound = holdUntilItRidesRound(me, 0.0f);
    get<TransformCMP>(other) = {wayRound.x, wayRound.y, 0.0f};
    get<AI_CMP>(me).perceptionTimer = 10.0f; // perceives in this frame
    ai.update(*em, DT);
    ASSERT_EQ(ai.targetOf(me), other);
    ASSERT_GT(ai.pursuitOf(me).detourTime, 0.0f) << "still riding round";

    arriveWithoutPerceiving(me, {wayRound.x, wayRound.y - 1.0f});
    EXPECT_EQ(get<AI_CMP>(me).targetPoint, wayRound) << "after the knight it chose, not the one it left";
}

TEST_F(AISystemRidingRound, TheRunUpOfACloseFightBrokenOffMeanwhile) {
    const auto me = addOpponent(0, 0);
    const auto foe = addOpponent(30.0f, 0.0f, 0.0f, 3.1415927f);
    perceive(me);
    const vec2 wayRound = holdUntilItRidesRound(me, 0.0f);
    get<TransformCMP>(foe) = {4.0f, 0.0f, 0.0f}; // close, and near enough that it is no stall
    for (float t = 0.0f; t < 5.0f && ai.pursuitOf(me).duel != AIPursuit::Duel::RunningOut; t += DT) {
        ai.update(*em, DT);
        get<KnightCMP>(me).heading = 0.0f;
    }
    ASSERT_EQ(ai.pursuitOf(me).duel, AIPursuit::Duel::RunningOut);
    ASSERT_GT(ai.pursuitOf(me).detourTime, 0.0f) << "still riding round";

    get<TransformCMP>(foe) = {wayRound.x + 3.0f, wayRound.y, 0.0f}; // within the run-up distance
    arriveWithoutPerceiving(me, wayRound);
    ASSERT_EQ(ai.pursuitOf(me).duel, AIPursuit::Duel::RunningOut);
    EXPECT_NEAR(get<AI_CMP>(me).targetPoint.x, wayRound.x - 8.0f, 1e-3f) << "rides on out, away from the foe";
    EXPECT_NEAR(get<AI_CMP>(me).targetPoint.y, wayRound.y, 1e-3f);
}

// Beyond the edge distance, after a knight beyond it too: the way round leads inside it, so the
// tree sends the knight back to the centre.
TEST_F(AISystemRidingRound, TheCentreTheTreeSentItBackToMeanwhile) {
    const auto me = addOpponent(50.0f, 0.0f, 0.0f, HALF_PI);
    addOpponent(48.0f, 30.0f, 0.0f, -HALF_PI); // a little to the left: the way round turns left, inwards
    perceive(me);
    const vec2 wayRound = holdUntilItRidesRound(me, HALF_PI);
    ASSERT_LT(wayRound.x * wayRound.x + wayRound.y * wayRound.y, 46.0f * 46.0f);
    ASSERT_EQ(get<AI_CMP>(me).behaviourState, 2) << "back to the centre";

    arriveWithoutPerceiving(me, wayRound);
    EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{0.0f, 0.0f}));
}

// A knight that drives into a wall just ahead breaks free turning to the side the probes find
// open; with the wall square ahead, to the side its target lies on (left when dead ahead).
TEST_F(AISystem, BreakingFreeFromAWallTurnsToTheOpenSide) {
    struct Case {
        std::string name;
        std::vector<std::size_t> blocked; // probe directions; the knight heads along direction 0
        float targetY;
        float turn; // sign of the steering
    };
    const std::vector<Case> cases{
        {"walled ahead and ahead-left: turns right", {0, 1, 2}, 0.0f, -1.0f},
        {"walled ahead and ahead-right: turns left", {0, 19, 18}, 0.0f, 1.0f},
        {"square ahead, target to the right: turns right", {19, 0, 1}, -6.0f, -1.0f},
        {"square ahead, target to the left: turns left", {19, 0, 1}, 6.0f, 1.0f},
        {"square ahead, target dead ahead: turns left", {0}, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        em = std::make_unique<vexil::EntityManager>();
        ai.resetDebugParams();
        const auto me = addOpponent(0, 0);
        addOpponent(30.0f, c.targetY, 0.0f, 3.1415927f);
        perceive(me);
        for (const std::size_t i : c.blocked) get<EnvironmentProbeCMP>(me).blocked[i] = true;
        ai.update(*em, DT);
        EXPECT_EQ(get<AI_CMP>(me).behaviourState, 1) << "breaks free";
        EXPECT_GT(get<KnightCMP>(me).steer * c.turn, 0.0f) << get<KnightCMP>(me).steer;
    }
}

// ---- One frame: from the tree's requests to the knight's inputs ----

TEST_F(AISystem, AloneInTheArenaAKnightSteersForTheCentre) {
    const auto me = addOpponent(10, 0); // facing away from the centre
    perceive(me);
    EXPECT_FALSE(get<AI_CMP>(me).hasTarget);
    ai.update(*em, DT);
    EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{0, 0}));
    EXPECT_TRUE(get<AI_CMP>(me).hasTarget);
    EXPECT_EQ(get<KnightCMP>(me).steer, 15.0f * 10.0f) << "a full turn: 15 x steer 10 x skill 1";
}

TEST_F(AISystem, AKnightThatDoesNotChargeAlwaysAsksForSomeThrottle) {
    const auto me = addOpponent(0, 0);
    addOpponent(0, 30); // to the left: approach, no charge
    perceive(me);
    get<KnightCMP>(me).speed = 45.0f;
    ai.update(*em, DT);
    EXPECT_FALSE(get<KnightCMP>(me).charging);
    EXPECT_EQ(get<AI_CMP>(me).behaviourState, 0);
    EXPECT_EQ(get<KnightCMP>(me).throttle, 3.0f) << "40 - 45 would brake";
}

TEST_F(AISystem, AChargingKnightAcceleratesOnlyUpToTheChargeSpeed) {
    for (const float speed : {10.0f, 80.0f}) {
        em = std::make_unique<vexil::EntityManager>();
        const auto me = addOpponent(0, 0);
        addOpponent(30, 0); // straight ahead: charge
        perceive(me);
        get<KnightCMP>(me).speed = speed;
        ai.update(*em, DT);
        EXPECT_TRUE(get<KnightCMP>(me).charging);
        EXPECT_EQ(get<AI_CMP>(me).behaviourState, 3);
        EXPECT_EQ(get<KnightCMP>(me).throttle, speed < 70.0f ? 25.0f : 0.0f) << speed;
    }
}

TEST_F(AISystem, KnightsThatAreHeldDoNotDrive) {
    struct Case {
        std::string name;
        bool matchEnded;
        bool staggered;
        bool dead;
        std::uint8_t health;
    };
    for (const Case& c : {Case{"the match has ended", true, false, false, 100},
                          Case{"staggered", false, true, false, 100}, Case{"flagged dead", false, false, true, 100},
                          Case{"at 0 health", false, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        em = std::make_unique<vexil::EntityManager>();
        items.uses.clear();
        em->getSingletonComponent<PlayerSharedCMP>().matchEnded = c.matchEnded;
        const auto me = addOpponent(0, 0);
        addPlayer(3, 0); // close and ahead: would attack
        KnightCMP& knight = get<KnightCMP>(me);
        knight.staggered = c.staggered;
        knight.dead = c.dead;
        knight.health = c.health;
        knight.throttle = knight.steer = 5.0f;
        knight.charging = true;
        knight.currentItem = ItemType::Shield;
        random.drawCount = 0;
        ai.update(*em, DT);
        EXPECT_EQ(knight.throttle, 0.0f);
        EXPECT_EQ(knight.steer, 0.0f);
        EXPECT_FALSE(knight.charging);
        EXPECT_TRUE(items.uses.empty());
        EXPECT_EQ(knight.velocityZ, 0.0f);
        EXPECT_EQ(random.drawCount, 0);
    }
}

TEST_F(AISystem, AStunHoldsTheKnightSlidingAndIsCountedDownByTheAITooSoItEndsInHalfTheTime) {
    const auto me = addOpponent(0, 0);
    addOpponent(30, 0);
    StunCMP stun{};
    stun.duration = stun.remaining = 0.04f;
    stun.slideVelocity = {10, 0};
    em->addComponent<StunCMP>(entity(me), stun);

    ai.update(*em, 0.02f);
    KnightCMP& knight = get<KnightCMP>(me);
    EXPECT_EQ(knight.velocity, (vec2{1.5f, 0}));
    EXPECT_EQ(knight.throttle, 0.0f);
    // The trap system's own countdown later in the frame ends it.
    StunCMP& held = get<StunCMP>(me);
    held.remaining -= 0.02f;
    held.done = held.remaining <= 0.0f;
    ASSERT_TRUE(held.done);

    ai.update(*em, 0.02f);
    EXPECT_GT(knight.throttle, 0.0f) << "free in the next frame";
}

// ---- Engagements: one roll per pass at the target, kept whatever the frame rate ----

// A knight facing a standing knight 20 units ahead for one second of match time, at several
// levels and frame rates: it rolls once (never at level 3, where the roll always wins) and the
// result holds every frame. A won roll keeps it charging, a lost one approaching.
TEST_F(AISystem, TheAttackRollIsMadeOncePerEngagementAtEveryLevelAndFrameRate) {
    struct Case {
        float level;
        int draw;
        bool charges;
        int draws;
    };
    const std::vector<Case> cases{{0.5f, 25, true, 1},  {0.5f, 26, false, 1}, {1.0f, 81, true, 1}, {1.0f, 82, false, 1},
                                  {1.5f, 97, true, 1}, {2.0f, 99, false, 1}, {3.0f, 99, true, 0}};
    for (const Case& c : cases) {
        for (const int framesPerSecond : {30, 60, 144}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(framesPerSecond) + " fps");
            AIMatchFixture match{c.level};
            match.random.queue({c.draw});
            const auto me = match.addOpponent(0, 0);
            match.addPlayer(20, 0);
            match.perceive(me);
            int charging = 0;
            for (int frame = 0; frame < framesPerSecond; ++frame) {
                match.get<KnightCMP>(me).speed = 5.0f; // on its way; no physics moves it here
                ai.update(*match.em, 1.0f / static_cast<float>(framesPerSecond));
                charging += match.get<KnightCMP>(me).charging ? 1 : 0;
            }
            EXPECT_EQ(match.random.drawCount, c.draws);
            EXPECT_EQ(charging, c.charges ? framesPerSecond : 0);
            EXPECT_EQ(ai.engagementOf(me).roll, c.charges ? AIEngagement::Roll::Won : AIEngagement::Roll::Lost);
        }
    }
}

TEST_F(AISystem, TurningAwayOrBeingStaggeredEndsTheEngagementAndTheNextPassRollsAgain) {
    AIMatchFixture match{1.0f};
    match.random.queue({90, 5}); // lost, then won
    const auto me = match.addOpponent(0, 0);
    const auto target = match.addPlayer(20, 0);
    match.perceive(me);
    KnightCMP& knight = match.get<KnightCMP>(me);
    knight.speed = 5.0f;
    ai.update(*match.em, DT);
    EXPECT_EQ(ai.engagementOf(me).roll, AIEngagement::Roll::Lost);
    EXPECT_EQ(ai.engagementOf(me).knight, target);

    knight.heading = 1.0f; // looking away
    ai.update(*match.em, DT);
    EXPECT_EQ(ai.engagementOf(me).roll, AIEngagement::Roll::Unrolled);
    knight.heading = 0.0f;
    ai.update(*match.em, DT);
    EXPECT_EQ(ai.engagementOf(me).roll, AIEngagement::Roll::Won);
    EXPECT_TRUE(knight.charging);

    knight.staggered = true;
    ai.update(*match.em, DT);
    EXPECT_EQ(ai.engagementOf(me).roll, AIEngagement::Roll::Unrolled);
    EXPECT_EQ(match.random.drawCount, 2);
}

// ---- The level of the match ----

// The player's death is reported while the match goes on under the death screen: the stored
// level drops, the knights the player watches keep the level they started with.
TEST_F(AISystem, AResultReportedDuringTheMatchChangesTheStoredLevelButNotTheKnights) {
    for (const float level : {0.5f, 1.0f, 1.5f, 2.0f, 3.0f}) {
        SCOPED_TRACE("level " + std::to_string(level));
        AIMatchFixture match{level};
        const auto me = match.addOpponent(0, 0);
        match.addPlayer(0, 30); // to the left: approach
        match.perceive(me);
        KnightCMP& knight = match.get<KnightCMP>(me);
        knight.speed = 1.0f;
        ai.update(*match.em, DT);
        const float throttle = knight.throttle, steer = knight.steer;

        ai.reportGameResult(false);
        EXPECT_FLOAT_EQ(ai.getCurrentDifficulty(), std::max(0.5f, level - 0.2f));
        EXPECT_EQ(ai.matchLevel(), level);
        knight.speed = 1.0f;
        knight.angularVelocity = 0.0f;
        ai.update(*match.em, DT);
        EXPECT_EQ(knight.throttle, throttle);
        EXPECT_EQ(knight.steer, steer);

        ai.init(*match.em); // the next match plays at the stored level
        EXPECT_FLOAT_EQ(ai.matchLevel(), std::max(0.5f, level - 0.2f));
    }
}

// ---- Arena edge and walls ----

TEST_F(AISystem, AKnightBeyondTheEdgeDistanceGoesAfterATargetThatIsBeyondItToo) {
    const auto me = addOpponent(50, 0, 0, HALF_PI); // a spawn point, facing along the rim
    const auto other = addOpponent(35.36f, 35.36f); // the next spawn point, 50 from the centre too
    perceive(me);
    ai.update(*em, DT);
    EXPECT_NE(get<AI_CMP>(me).behaviourState, 2) << "not sent back to the centre";
    EXPECT_EQ(ai.targetOf(me), other);
    EXPECT_NE(get<AI_CMP>(me).targetPoint, (vec2{0, 0}));

    get<TransformCMP>(other) = {20, 0, 0}; // well inside: back to the centre first
    perceive(me);
    ai.update(*em, DT);
    EXPECT_EQ(get<AI_CMP>(me).behaviourState, 2);
}

// A wall 5 units ahead across the way to a knight that level 3 always charges at: the charge
// jumps it while there is room to clear a low one, and a knight that has reached it (its probe
// ahead blocked) breaks free instead of charging.
TEST_F(AISystem, AChargeAtAWallJumpsItInTimeOrGivesUpAndBreaksFree) {
    struct Case {
        std::string name;
        float speed;
        std::size_t blocked; // probe direction set; 20: none. The knight heads along direction 0.
        bool charges;
        float velocityZ;
        std::int32_t state;
    };
    const std::vector<Case> cases{
        {"far enough at speed 10: charges on", 10.0f, 20, true, 0.0f, 3},
        {"at speed 20 the wall is within a jump's reach: jumps, lance couched", 20.0f, 20, true, 7.0f, 3},
        {"blocked straight ahead: breaks free", 10.0f, 0, false, 0.0f, 1},
        {"blocked 18 degrees off the heading: breaks free", 10.0f, 19, false, 0.0f, 1},
        {"a wall at the side does not stop a charge", 10.0f, 5, true, 0.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        em = std::make_unique<vexil::EntityManager>();
        EnvironmentMeshCMP wall;
        mesh_fixtures::addWall(wall, 5, -20, 5, 20, 0, 8);
        em->addComponent<EnvironmentMeshCMP>(em->createEntity(), std::move(wall));
        const auto me = addOpponent(0, 0);
        addPlayer(30, 0); // straight ahead, beyond the wall
        perceive(me);
        KnightCMP& knight = get<KnightCMP>(me);
        knight.speed = c.speed;
        knight.onGround = true;
        knight.jumpsLeft = 2;
        if (c.blocked < EnvironmentProbeCMP::DIRECTIONS) get<EnvironmentProbeCMP>(me).blocked[c.blocked] = true;
        ai.update(*em, DT);
        EXPECT_EQ(knight.charging, c.charges);
        EXPECT_EQ(knight.velocityZ, c.velocityZ);
        EXPECT_EQ(get<AI_CMP>(me).behaviourState, c.state);
        EXPECT_EQ(ai.engagementOf(me).roll, c.charges ? AIEngagement::Roll::Won : AIEngagement::Roll::Unrolled)
            << "breaking free rolls no dice";
    }
}

TEST_F(AISystem, TheWayAheadIsTheProbeNearestTheHeadingAndItsTwoNeighbours) {
    EnvironmentProbeCMP probe{};
    probe.blocked[10] = true; // pi
    EXPECT_TRUE(AI_SYS::isWayAheadBlocked(probe, 3.1415927f));
    EXPECT_TRUE(AI_SYS::isWayAheadBlocked(probe, 2.9f));
    EXPECT_TRUE(AI_SYS::isWayAheadBlocked(probe, -2.9f));
    EXPECT_FALSE(AI_SYS::isWayAheadBlocked(probe, 2.5f));
    EXPECT_FALSE(AI_SYS::isWayAheadBlocked(probe, 0.0f));
    probe = {};
    probe.blocked[0] = true;
    EXPECT_TRUE(AI_SYS::isWayAheadBlocked(probe, 6.2f));
    EXPECT_TRUE(AI_SYS::isWayAheadBlocked(probe, -0.3f));
    EXPECT_FALSE(AI_SYS::isWayAheadBlocked(probe, NAN));
}

// ---- Items ----

struct ItemRule {
    ItemType item;
    std::int32_t state;
    float distance;
    std::uint8_t health;
    bool used;
};

TEST_F(AISystem, AHeldItemIsUsedWhenItsRuleHolds) {
    const std::vector<ItemRule> rules{
        {ItemType::SpeedBoost, 0, 50, 100, true},     {ItemType::SpeedBoost, 1, 50, 100, true},
        {ItemType::SpeedBoost, 3, 50, 100, false},    {ItemType::HealthRegen, 3, 50, 69, true},
        {ItemType::HealthRegen, 0, 5, 70, false},     {ItemType::LanceProjectile, 3, 29, 100, true},
        {ItemType::LanceProjectile, 3, 31, 100, false}, {ItemType::LanceProjectile, 0, 5, 100, false},
        {ItemType::Shield, 2, 19, 100, true},         {ItemType::Shield, 3, 21, 100, false},
        {ItemType::Spring, 1, 50, 100, true},         {ItemType::Spring, 3, 14, 100, true},
        {ItemType::Spring, 3, 16, 100, false},        {ItemType::Spring, 0, 5, 100, false},
        {ItemType::Scarecrow, 1, 50, 100, true},      {ItemType::Scarecrow, 0, 5, 100, false},
        {ItemType::KnockbackBoost, 3, 50, 100, true}, {ItemType::KnockbackBoost, 1, 5, 100, false},
        {ItemType::Dash, 3, 15, 100, true},           {ItemType::Dash, 3, 9, 100, false},
        {ItemType::Dash, 3, 26, 100, false},
    };
    const auto me = addOpponent(0, 0);
    for (const ItemRule& rule : rules) {
        items.uses.clear();
        KnightCMP& knight = get<KnightCMP>(me);
        knight.currentItem = rule.item;
        knight.health = rule.health;
        get<AI_CMP>(me).behaviourState = rule.state;
        get<AI_CMP>(me).targetPoint = {rule.distance, 0};
        ai.evaluateItemUsage(*em, entity(me), knight, get<TransformCMP>(me), get<AI_CMP>(me));
        EXPECT_EQ(items.uses.size(), rule.used ? 1u : 0u)
            << "item " << int(rule.item) << " state " << rule.state << " distance " << rule.distance;
    }
}

TEST_F(AISystem, ATargetedItemIsAimedAtTheChosenKnightFromWithin35Units) {
    for (const ItemType item : {ItemType::ControlLoss, ItemType::BootKick, ItemType::PositionSwap}) {
        em = std::make_unique<vexil::EntityManager>();
        items.uses.clear();
        const auto me = addOpponent(0, 0);
        const auto victim = addOpponent(34, 0);
        perceive(me);
        get<KnightCMP>(me).currentItem = item;
        ai.evaluateItemUsage(*em, entity(me), get<KnightCMP>(me), get<TransformCMP>(me), get<AI_CMP>(me));
        EXPECT_TRUE(items.uses.empty()) << "the spawned opponents' TargetingCMP is what makes aiming possible";

        em->addComponent<TargetingCMP>(entity(me));
        ai.evaluateItemUsage(*em, entity(me), get<KnightCMP>(me), get<TransformCMP>(me), get<AI_CMP>(me));
        ASSERT_EQ(items.uses.size(), 1u);
        EXPECT_EQ(get<TargetingCMP>(me).target, std::optional<std::uint64_t>{victim});
        EXPECT_TRUE(get<TargetingCMP>(me).hasTarget);

        get<KnightCMP>(me).currentItem = item;
        get<TransformCMP>(me).x = -1.5f; // 35.5 away now
        ai.evaluateItemUsage(*em, entity(me), get<KnightCMP>(me), get<TransformCMP>(me), get<AI_CMP>(me));
        EXPECT_EQ(items.uses.size(), 1u);
    }
}

TEST_F(AISystem, WhileHeadingForAPowerupEveryDistanceCountsAsZero) {
    const auto me = addOpponent(0, 0);
    addPowerup(ItemType::Dash, 25, 0);
    perceive(me);
    ASSERT_TRUE(ai.isTargetingItem(me));
    get<KnightCMP>(me).currentItem = ItemType::Shield;
    ai.evaluateItemUsage(*em, entity(me), get<KnightCMP>(me), get<TransformCMP>(me), get<AI_CMP>(me));
    EXPECT_EQ(items.uses.size(), 1u);
}

// ---- Jumps and side kicks ----

TEST_F(AISystem, AStuckKnightSometimesKicksSidewaysWithAJumpOfItsJumpsLeft) {
    struct Case {
        std::int32_t jumpsLeft;
        std::vector<int> draws;
        bool jumps;
        float velocityZ;
        float kickAngle; // from the heading
        int drawsMade;
    };
    for (const Case& c : {Case{2, {4, 1}, true, 7.0f, 1.57f, 2}, Case{1, {1004, 2}, true, 3.5f, 1.57f - 3.14f, 2},
                          Case{2, {5}, false, 0.0f, 0.0f, 1}, Case{0, {0, 0}, false, 0.0f, 0.0f, 0}}) {
        em = std::make_unique<vexil::EntityManager>();
        ScriptedRandom dice;
        for (int d : c.draws) dice.queue({d});
        vexil::ScopedService<IRandom> seam{dice};
        const auto me = addOpponent(0, 0, 0, 0.5f);
        get<AI_CMP>(me).targetPoint = {100, 0}; // far: no jump at the target
        KnightCMP& knight = get<KnightCMP>(me);
        knight.throttle = 3.0f;
        knight.speed = 0.5f;
        knight.jumpsLeft = c.jumpsLeft;
        ai.evaluateJumping(*em, entity(me), knight, get<TransformCMP>(me), get<AI_CMP>(me));
        EXPECT_EQ(dice.drawCount, c.drawsMade);
        EXPECT_EQ(knight.onGround, !c.jumps);
        EXPECT_EQ(knight.velocityZ, c.velocityZ);
        EXPECT_EQ(knight.jumpsLeft, c.jumps ? c.jumpsLeft - 1 : c.jumpsLeft);
        if (c.jumps) {
            EXPECT_NEAR(knight.velocity.x, 8.0f * std::cos(0.5f + c.kickAngle), 1e-5f);
            EXPECT_NEAR(knight.velocity.y, 8.0f * std::sin(0.5f + c.kickAngle), 1e-5f);
        }
    }
}

TEST_F(AISystem, AKnightCloseToAFastTargetSometimesDodgesSideways) {
    random.queue({3, 1});
    const auto me = addOpponent(0, 0);
    const auto fast = addOpponent(10, 0);
    get<KnightCMP>(fast).speed = -12.5f;
    perceive(me);
    KnightCMP& knight = get<KnightCMP>(me);
    ai.evaluateJumping(*em, entity(me), knight, get<TransformCMP>(me), get<AI_CMP>(me));
    EXPECT_EQ(knight.velocityZ, 7.0f);
    EXPECT_NEAR(knight.velocity.y, -8.0f, 1e-4f) << "an odd draw dodges to the right";
}

// ---- Rider clips ----

struct ClipStep {
    bool charging;
    bool onGround;
    float groundSpeed;
    std::string clip;
    std::uint8_t chargeClipStarted;
};

TEST_F(AISystem, TheRiderClipFollowsChargeAirAndGroundSpeed) {
    auto model = makeClipModel({{"Idle", 600}, {"Walk", 600}, {"JumpAndFall", 600}, {"Charge", 30}, {"Charging", 600}});
    const auto me = addOpponent(0, 0);
    get<Model3D_CMP>(me).model = model.get();
    const std::vector<ClipStep> steps{
        {false, true, 0.0f, "Idle", 0},   {false, true, 5.0f, "Walk", 0},      {true, true, 5.0f, "Charge", 1},
        {true, true, 5.0f, "Charge", 1},  {false, false, 5.0f, "JumpAndFall", 1}, {false, true, 0.05f, "Idle", 1},
        {true, false, 5.0f, "Charge", 1}, {false, true, 5.0f, "Walk", 0},
    };
    int n = 0;
    for (const ClipStep& step : steps) {
        KnightCMP& knight = get<KnightCMP>(me);
        knight.charging = step.charging;
        knight.onGround = step.onGround;
        knight.velocity = {step.groundSpeed, 0};
        ai.updateAIAnimations(*em, entity(me), knight);
        const Model3D_CMP& drawn = get<Model3D_CMP>(me);
        ASSERT_NE(drawn.animator.getCurrentAnimation(), nullptr);
        EXPECT_EQ(drawn.animator.getCurrentAnimation()->name, step.clip) << "step " << n;
        EXPECT_EQ(drawn.chargeClipStarted, step.chargeClipStarted) << "step " << n;
        EXPECT_EQ(drawn.wasCharging, step.charging ? 1 : 0);
        ++n;
    }
    // The 3D pass switches a finished "Charge" on to "Charging" by clearing the flag.
    get<KnightCMP>(me).charging = true;
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    get<Model3D_CMP>(me).chargeClipStarted = 0;
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    EXPECT_EQ(get<Model3D_CMP>(me).animator.getCurrentAnimation()->name, "Charging");
}

TEST_F(AISystem, AMissingClipLeavesTheAnimatorOnItsClip) {
    auto model = makeClipModel({{"Idle", 600}});
    const auto me = addOpponent(0, 0);
    get<Model3D_CMP>(me).model = model.get();
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    get<KnightCMP>(me).onGround = false;
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    EXPECT_EQ(get<Model3D_CMP>(me).animator.getCurrentAnimation()->name, "Idle");

    auto empty = makeClipModel({});
    get<Model3D_CMP>(me).model = empty.get();
    get<Model3D_CMP>(me).wasOnGround = 1;
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    EXPECT_EQ(get<Model3D_CMP>(me).wasOnGround, 1) << "a model without clips is left alone";
}

} // namespace
