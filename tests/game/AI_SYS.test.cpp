/*
 * Tests AI_SYS, reached through its instance(), on knights, players and powerup barrels spawned by
 * AIMatchFixture. The areas covered are perception choosing what to chase, a full update turning
 * that choice into throttle, steering and charging, the rules for using a held item, jumps and
 * sideways kicks decided by queued random draws, and the rider animation clip. Most tests spawn
 * entities, call perceive to fill AI_CMP, run one AI_SYS step and read the result back from the
 * components. Looped tests rebuild the EntityManager on each pass, so entities from an earlier
 * case never enter perception.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Graphics/Animation.hpp"
#include "support/AIMatchFixture.hpp"
#include "support/ClipModel.hpp"
#include "systems/AI_SYS.hpp"

namespace {

// One frame at 60 frames per second.
constexpr float DT = 1.0f / 60.0f;
constexpr float HALF_PI = 1.5707964f;

using vec2 = vexil::vec2D<float>;

struct AISystem : ::testing::Test, AIMatchFixture {
    // A reference to the one instance, so every test drives the same AI_SYS object.
    AI_SYS& ai = AI_SYS::instance();
};

// ---- Perception: which knight or powerup an opponent goes for ----

TEST_F(AISystem, ThePlayerCountsAsNearerThanItIs) {
    // The opponent 10 away is nearer than the player 20 away, yet the player must be chosen.
    const auto me = addOpponent(0, 0);
    const auto player = addPlayer(20, 0);
    addOpponent(10, 0);
    get<KnightCMP>(player).velocity = {5, 0};
    perceive(me);
    EXPECT_EQ(ai.targetOf(me), player);
    // Going by the message, the player's squared distance of 400 counts as 0.2 × 400 = 80, below
    // the 100 of the opponent ten units away. That makes the player the pick, and being under the
    // ten-unit mark it is aimed at where it stands rather than ahead.
    EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{20, 0})) << "0.2 x 400 = 80: near enough not to be led";
    EXPECT_TRUE(get<AI_CMP>(me).hasTarget);
    EXPECT_FALSE(ai.isTargetingItem(me));
}

TEST_F(AISystem, KnightsBeyondTenUnitsAreAimedAtWhereTheyWillBeInAFifthOfASecond) {
    struct Case {
        float distance;
        vec2 aim;
    };
    // At 9 units the aim is the knight itself. At 11 units it moves by velocity 5 × 0.2 s = 1
    // along y. Both knights sit at y = 100, which is why the expected point adds 100.
    for (const Case c : {Case{9, {9, 0}}, Case{11, {11, 1}}}) {
        const auto me = addOpponent(0, 100);
        const auto other = addOpponent(c.distance, 100);
        get<KnightCMP>(other).velocity = {0, 5};
        perceive(me);
        EXPECT_EQ(ai.targetOf(me), other);
        EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{c.aim.x, c.aim.y + 100})) << c.distance;
        // Both entities are removed so the next case perceives only its own pair.
        em->removeEntityById(me);
        em->removeEntityById(other);
    }
}

TEST_F(AISystem, DeadKnightsAndKnightsOnAnotherLevelAreNotTargets) {
    const auto me = addOpponent(0, 0);
    const auto dead = addOpponent(2, 0);
    get<KnightCMP>(dead).dead = true;
    // The third argument places this knight differently from the far one at 7.5; it must not be
    // picked even though it is nearer.
    addOpponent(3, 0, 8.5f);
    const auto far = addOpponent(30, 0, 7.5f);
    perceive(me);
    EXPECT_EQ(ai.targetOf(me), far);
}

// One perception case: the opponent's health and held item, an optional knight placed up the y
// axis, a barrel of a given type placed along the x axis, whether that barrel is falling, and
// whether the barrel should win.
struct ItemChoice {
    std::string name;
    std::uint8_t health;
    ItemType held;
    float knightDistance; // 0: no other knight
    ItemType barrel;
    float barrelDistance;
    bool falling;
    bool goesForItem;
};

TEST_F(AISystem, APowerupWinsOnlyWhenClearlyNearerThanAFarKnight) {
    const std::vector<ItemChoice> cases{
        {"wounded: healing 25 away beats a knight 12 away", 40, ItemType::None, 12, ItemType::HealthRegen, 25, false, true},
        {"healthy: the same healing barrel does not", 60, ItemType::None, 12, ItemType::HealthRegen, 25, false, false},
        {"a barrel near a knight within 10 units does not", 100, ItemType::None, 9.9f, ItemType::Shield, 1, false, false},
        {"a barrel much nearer than a far knight does", 100, ItemType::None, 20, ItemType::Shield, 5, false, true},
        {"a barrel beyond 30 units is not seen", 100, ItemType::None, 0, ItemType::Shield, 30.5f, false, false},
        {"a falling barrel is not seen", 100, ItemType::None, 0, ItemType::Shield, 5, true, false},
        {"without knights any barrel in range is gone for", 100, ItemType::None, 0, ItemType::Dash, 29, false, true},
        {"holding an item, no barrel is sought", 100, ItemType::Dash, 20, ItemType::Shield, 1, false, false},
    };
    for (const ItemChoice& c : cases) {
        SCOPED_TRACE(c.name);
        em = std::make_unique<vexil::EntityManager>();
        const auto me = addOpponent(0, 0);
        get<KnightCMP>(me).health = c.health;
        get<KnightCMP>(me).currentItem = c.held;
        if (c.knightDistance > 0) addOpponent(0, c.knightDistance);
        const auto barrel = addPowerup(c.barrel, c.barrelDistance, 0);
        get<ItemCMP>(barrel).falling = c.falling;
        perceive(me);
        EXPECT_EQ(ai.isTargetingItem(me), c.goesForItem);
        // Heading for the barrel means aiming at it; otherwise the aim is the knight on the y
        // axis.
        const vec2 expected = c.goesForItem ? vec2{c.barrelDistance, 0} : vec2{0, c.knightDistance};
        // With neither a knight nor a chosen barrel, no target point is expected, so it is
        // compared only when one of them exists.
        if (c.goesForItem || c.knightDistance > 0) {
            EXPECT_EQ(get<AI_CMP>(me).targetPoint, expected);
        }
        EXPECT_EQ(get<AI_CMP>(me).hasTarget, c.goesForItem || c.knightDistance > 0);
    }
}

TEST_F(AISystem, PerceptionWaitsForItsIntervalToPassStrictly) {
    const auto me = addOpponent(0, 0);
    addOpponent(5, 0);
    AI_CMP& state = get<AI_CMP>(me);
    state.targetPoint = {-1, -1};
    // A timer exactly equal to the interval must not run perception, so the planted point (-1, -1)
    // survives.
    state.perceptionTimer = state.perceptionInterval;
    ai.updatePerception(*em, entity(me), get<TransformCMP>(me), get<KnightCMP>(me), state, 0);
    EXPECT_EQ(state.targetPoint, (vec2{-1, -1}));
    // One float step past the interval runs perception, which targets the knight at (5, 0) and
    // resets the timer to 0.
    state.perceptionTimer = std::nextafter(state.perceptionInterval, 1.0f);
    ai.updatePerception(*em, entity(me), get<TransformCMP>(me), get<KnightCMP>(me), state, 0);
    EXPECT_EQ(state.targetPoint, (vec2{5, 0}));
    EXPECT_EQ(state.perceptionTimer, 0.0f);
}

// ---- One frame: from the tree's requests to the knight's inputs ----

TEST_F(AISystem, AloneInTheArenaAKnightSteersForTheCentre) {
    const auto me = addOpponent(10, 0); // facing away from the centre
    perceive(me);
    // The lone knight at (10, 0) has no target after perception; only the update supplies the
    // arena centre.
    EXPECT_FALSE(get<AI_CMP>(me).hasTarget);
    ai.update(*em, DT);
    EXPECT_EQ(get<AI_CMP>(me).targetPoint, (vec2{0, 0}));
    EXPECT_TRUE(get<AI_CMP>(me).hasTarget);
    // The steering comes out at 150, the message's 15 × 10 × 1.
    EXPECT_EQ(get<KnightCMP>(me).steer, 15.0f * 10.0f) << "a full turn: 15 x steer 10 x skill 1";
}

TEST_F(AISystem, AKnightThatDoesNotChargeAlwaysAsksForSomeThrottle) {
    const auto me = addOpponent(0, 0);
    addOpponent(0, 30); // to the left: approach, no charge
    perceive(me);
    // A speed of 45 is above the 40 the message mentions, so a plain difference would be negative.
    get<KnightCMP>(me).speed = 45.0f;
    ai.update(*em, DT);
    EXPECT_FALSE(get<KnightCMP>(me).charging);
    // behaviourState 0 is what this approach produces; the charge test below expects 3.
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
        // Below 70 the charge throttle is 25. At 80 it drops to 0 while the knight keeps charging.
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
    // Each case stops the knight for a different reason.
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
        // Throttle, steer, charging and a held shield are all set beforehand, with the player
        // close ahead. The update must clear the driving fields, use no item, add no vertical
        // velocity and draw no random number.
        knight.throttle = knight.steer = 5.0f;
        knight.charging = true;
        knight.currentItem = ItemType::Shield;
        // The draw counter is reset so that any draw during this update shows.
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
    // The stun lasts 0.04 s with a slide velocity of 10 along x.
    stun.duration = stun.remaining = 0.04f;
    stun.slideVelocity = {10, 0};
    em->addComponent<StunCMP>(entity(me), stun);

    ai.update(*em, 0.02f);
    KnightCMP& knight = get<KnightCMP>(me);
    // After one 0.02 s update the knight moves at 1.5 along x with no throttle.
    EXPECT_EQ(knight.velocity, (vec2{1.5f, 0}));
    EXPECT_EQ(knight.throttle, 0.0f);
    // The trap system's own countdown later in the frame ends it.
    StunCMP& held = get<StunCMP>(me);
    // This repeats the trap system's countdown. The AI's update of 0.02 and this 0.02 together use
    // up 0.04, so done is set after one frame instead of two.
    held.remaining -= 0.02f;
    held.done = held.remaining <= 0.0f;
    ASSERT_TRUE(held.done);

    ai.update(*em, 0.02f);
    EXPECT_GT(knight.throttle, 0.0f) << "free in the next frame";
}

// ---- Items ----

struct ItemRule {
    // One row: the held item, the behaviourState, the distance to the target point along x, the
    // health, and whether exactly one use is expected.
    ItemType item;
    std::int32_t state;
    float distance;
    std::uint8_t health;
    bool used;
};

TEST_F(AISystem, AHeldItemIsUsedWhenItsRuleHolds) {
    // Neighbouring rows bracket each threshold: health 69 against 70 for HealthRegen, distance 29
    // against 31 for LanceProjectile, 19 against 21 for Shield, and 14 against 16 for Spring. Dash
    // is used at 15 but not at 9 or 26.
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
    // One opponent serves every row; each row resets the recorded uses and overwrites the item,
    // health, state and target point.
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

        // Once a TargetingCMP is present, the victim 34 units away becomes its target and the item
        // is used.
        em->addComponent<TargetingCMP>(entity(me));
        ai.evaluateItemUsage(*em, entity(me), get<KnightCMP>(me), get<TransformCMP>(me), get<AI_CMP>(me));
        ASSERT_EQ(items.uses.size(), 1u);
        EXPECT_EQ(get<TargetingCMP>(me).target, std::optional<std::uint64_t>{victim});
        EXPECT_TRUE(get<TargetingCMP>(me).hasTarget);

        // The item is given again, so that only the distance decides the third call.
        get<KnightCMP>(me).currentItem = item;
        // The victim stays at 34, so the gap becomes 35.5, just past 35, and no second use is
        // recorded.
        get<TransformCMP>(me).x = -1.5f; // 35.5 away now
        ai.evaluateItemUsage(*em, entity(me), get<KnightCMP>(me), get<TransformCMP>(me), get<AI_CMP>(me));
        EXPECT_EQ(items.uses.size(), 1u);
    }
}

TEST_F(AISystem, WhileHeadingForAPowerupEveryDistanceCountsAsZero) {
    const auto me = addOpponent(0, 0);
    // With no other knight present, the Dash barrel 25 units away becomes the target.
    addPowerup(ItemType::Dash, 25, 0);
    perceive(me);
    ASSERT_TRUE(ai.isTargetingItem(me));
    get<KnightCMP>(me).currentItem = ItemType::Shield;
    ai.evaluateItemUsage(*em, entity(me), get<KnightCMP>(me), get<TransformCMP>(me), get<AI_CMP>(me));
    // The Shield is used even though its target point is 25 units off, since distance counts as
    // zero while heading for a powerup.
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
    // With 2 jumps left, draws 4 and 1 give a jump at vertical speed 7 and a kick 1.57 rad to one
    // side. With 1 jump left, draws 1004 and 2 give 3.5 and the opposite side. A single draw of 5
    // gives no jump, and with no jumps left nothing is drawn.
    for (const Case& c : {Case{2, {4, 1}, true, 7.0f, 1.57f, 2}, Case{1, {1004, 2}, true, 3.5f, 1.57f - 3.14f, 2},
                          Case{2, {5}, false, 0.0f, 0.0f, 1}, Case{0, {0, 0}, false, 0.0f, 0.0f, 0}}) {
        em = std::make_unique<vexil::EntityManager>();
        ScriptedRandom dice;
        for (int d : c.draws) dice.queue({d});
        vexil::ScopedService<IRandom> seam{dice};
        // The fourth argument sets the heading of 0.5 that the kick angles are added to.
        const auto me = addOpponent(0, 0, 0, 0.5f);
        // The target is placed far away, so a jump can only come from being stuck.
        get<AI_CMP>(me).targetPoint = {100, 0}; // far: no jump at the target
        KnightCMP& knight = get<KnightCMP>(me);
        // A throttle of 3 with a speed of only 0.5 is the stuck situation this test sets up.
        knight.throttle = 3.0f;
        knight.speed = 0.5f;
        knight.jumpsLeft = c.jumpsLeft;
        ai.evaluateJumping(*em, entity(me), knight, get<TransformCMP>(me), get<AI_CMP>(me));
        EXPECT_EQ(dice.drawCount, c.drawsMade);
        EXPECT_EQ(knight.onGround, !c.jumps);
        EXPECT_EQ(knight.velocityZ, c.velocityZ);
        EXPECT_EQ(knight.jumpsLeft, c.jumps ? c.jumpsLeft - 1 : c.jumpsLeft);
        if (c.jumps) {
            // The kick moves at speed 8 in the direction of the heading plus the kick angle.
            EXPECT_NEAR(knight.velocity.x, 8.0f * std::cos(0.5f + c.kickAngle), 1e-5f);
            EXPECT_NEAR(knight.velocity.y, 8.0f * std::sin(0.5f + c.kickAngle), 1e-5f);
        }
    }
}

TEST_F(AISystem, AKnightCloseToAFastTargetSometimesDodgesSideways) {
    // Draws 3 and 1 are queued for the dodge.
    random.queue({3, 1});
    const auto me = addOpponent(0, 0);
    const auto fast = addOpponent(10, 0);
    // The target 10 away moves at -12.5, which this test treats as fast.
    get<KnightCMP>(fast).speed = -12.5f;
    perceive(me);
    KnightCMP& knight = get<KnightCMP>(me);
    ai.evaluateJumping(*em, entity(me), knight, get<TransformCMP>(me), get<AI_CMP>(me));
    EXPECT_EQ(knight.velocityZ, 7.0f);
    // The dodge goes sideways at speed 8 toward negative y, with vertical speed 7.
    EXPECT_NEAR(knight.velocity.y, -8.0f, 1e-4f) << "an odd draw dodges to the right";
}

// ---- Rider clips ----

struct ClipStep {
    // One step: the charging, ground and speed inputs, the clip expected to play, and the expected
    // chargeClipStarted flag.
    bool charging;
    bool onGround;
    float groundSpeed;
    std::string clip;
    std::uint8_t chargeClipStarted;
};

TEST_F(AISystem, TheRiderClipFollowsChargeAirAndGroundSpeed) {
    // Charge is the only clip with a short duration; the others are long.
    auto model = makeClipModel({{"Idle", 600}, {"Walk", 600}, {"JumpAndFall", 600}, {"Charge", 30}, {"Charging", 600}});
    const auto me = addOpponent(0, 0);
    get<Model3D_CMP>(me).model = model.get();
    // Starting a charge sets chargeClipStarted to 1, and it stays set through the jump and the
    // idle step after it. A ground speed of 0.05 counts as standing. Charging in the air still
    // shows Charge. The flag is cleared at the final walking step.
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
        // wasCharging mirrors the charging input at every step.
        EXPECT_EQ(drawn.wasCharging, step.charging ? 1 : 0);
        ++n;
    }
    // The 3D pass switches a finished "Charge" on to "Charging" by clearing the flag.
    get<KnightCMP>(me).charging = true;
    // The first call starts the charge clip again.
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    get<Model3D_CMP>(me).chargeClipStarted = 0;
    // After the flag is cleared, this call must switch to the long Charging clip.
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    EXPECT_EQ(get<Model3D_CMP>(me).animator.getCurrentAnimation()->name, "Charging");
}

TEST_F(AISystem, AMissingClipLeavesTheAnimatorOnItsClip) {
    auto model = makeClipModel({{"Idle", 600}});
    const auto me = addOpponent(0, 0);
    get<Model3D_CMP>(me).model = model.get();
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    // Going airborne asks for JumpAndFall, which this model lacks, so the animator stays on Idle.
    get<KnightCMP>(me).onGround = false;
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    EXPECT_EQ(get<Model3D_CMP>(me).animator.getCurrentAnimation()->name, "Idle");

    auto empty = makeClipModel({});
    get<Model3D_CMP>(me).model = empty.get();
    // Set by hand while the knight is still in the air; a model without clips must leave the flag
    // as it is.
    get<Model3D_CMP>(me).wasOnGround = 1;
    ai.updateAIAnimations(*em, entity(me), get<KnightCMP>(me));
    EXPECT_EQ(get<Model3D_CMP>(me).wasOnGround, 1) << "a model without clips is left alone";
}

} // namespace
