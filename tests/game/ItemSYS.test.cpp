/*
 * Exercises the shared item system through an ItemWorld fixture: barrel pick-up reach, the
 * roulette that runs before an item is handed over, bobbing of landed barrels, timed effects and
 * health regen, the dash landing preview and the delayed position swap. Tests either advance whole
 * frames through update or call one pass, such as checkItemPickup or updateActiveEffects, on its
 * own so that only that pass acts. ItemSYS keeps its state from test to test, so SetUp clears
 * serverTargets and records a frame with no key down. Cases that must not share entities build
 * their own local ItemWorld.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/ItemWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "systems/AudioConfig.hpp"
#include "systems/ItemSYS.hpp"

namespace {

// One frame at 60 Hz; the swap test counts 59 of them to stay just short of its one-second delay.
constexpr float FRAME = 1.0f / 60.0f;

struct ItemSYSTest : ::testing::Test {
    ItemWorld world;
    // A reference to the singleton: whatever one test sets on it, such as serverTargets, stays set
    // for the next unless SetUp puts it back.
    ItemSYS& items = ItemSYS::instance();

    void SetUp() override {
        // False makes targeted items resolve their lock in the local store, which the swap tests
        // rely on.
        items.serverTargets = false;
        items.handleItemUse(world.store()); // no key down: the next press is a press
    }
    // Runs one full update of dt seconds; every timer below is expressed as a count of these
    // steps.
    void frame(float dt = FRAME) { items.update(world.store(), dt, ItemSYS::PlayerKeys::Read); }
};

// Reach is a ground radius of 1, strict, plus up to 1 above the barrel, inclusive, and any
// distance below. So 0.99 collects but 1.0 does not, the diagonal (0.8, 0.8) is out at hypot ≈
// 1.13, 1.0 above collects but 1.01 does not, and 18.5 below still collects. A collect marks the
// barrel, starts the roulette, and makes one ITEM sound and one ItemPickup emitter.
TEST_F(ItemSYSTest, PickUpReachIsStrictOnTheGroundAndInclusiveInHeight) {
    struct Case {
        const char* name;
        float dx, dy, dz; // knight minus barrel
        bool collects;
    };
    const Case cases[] = {
        {"at the barrel", 0.0f, 0.0f, 0.0f, true},
        {"just inside the radius", 0.99f, 0.0f, 0.0f, true},
        {"exactly at the radius", 1.0f, 0.0f, 0.0f, false},
        {"diagonal outside", 0.8f, 0.8f, 0.0f, false},
        {"exactly the height above", 0.0f, 0.0f, 1.0f, true},
        {"just over the height above", 0.0f, 0.0f, 1.01f, false},
        {"far below (under a falling barrel)", 0.0f, 0.0f, -18.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case, so a barrel collected in one case is never the one measured in
        // the next.
        ItemWorld local;
        const std::uint64_t barrel = local.addBarrel(ItemType::Shield, 10.0f, 10.0f, 20.0f, true);
        const std::uint64_t knight = local.addKnight<AITag>(10.0f + c.dx, 10.0f + c.dy, 20.0f + c.dz);
        // Runs the pick-up pass alone rather than a frame, so nothing else in update adds to the
        // counts below.
        items.checkItemPickup(local.store());
        EXPECT_EQ(local.component<ItemCMP>(barrel).collected, c.collects);
        EXPECT_EQ(local.knight(knight).rolling, c.collects);
        EXPECT_EQ(local.sounds(AudioConfig::Events::ITEM), c.collects ? 1 : 0);
        EXPECT_EQ(local.emitters(ParticleType::ItemPickup), c.collects ? 1 : 0);
    }
}

// Both barrels lie 0.2 to either side of the player knight, inside reach, so one frame collects
// both and removes them from the store. The pending item is the Dash of the barrel added second,
// while the shown name stays "Rolling..." during the roulette. The AI knight, also in reach, comes
// later in the store and finds nothing left.
TEST_F(ItemSYSTest, OneKnightCollectsEveryBarrelInReachAndKeepsTheLastOnesItem) {
    const std::uint64_t first = world.addBarrel(ItemType::Shield, 0.2f, 0.0f);
    const std::uint64_t second = world.addBarrel(ItemType::Dash, -0.2f, 0.0f);
    const std::uint64_t knight = world.addKnight<PlayerTag>(0.0f, 0.0f, 1.5f);
    const std::uint64_t later = world.addKnight<AITag>(0.0f, 0.1f, 1.5f);
    frame();
    EXPECT_FALSE(world.has(first));
    EXPECT_FALSE(world.has(second));
    EXPECT_EQ(world.knight(knight).pendingItem, ItemType::Dash);
    EXPECT_EQ(world.knight(knight).pendingItemName, "barrel 8");
    EXPECT_EQ(world.knight(knight).currentItemName, "Rolling...");
    EXPECT_FALSE(world.knight(later).rolling) << "knights later in the store find the barrels taken";
    EXPECT_EQ(world.soundsFollowing(AudioConfig::Events::ITEM, knight), 2);
}

// A knight is out by its dead flag or by health 0, and either one stops it from collecting a
// barrel it stands on.
TEST_F(ItemSYSTest, KnightsThatAreOutCollectNothing) {
    for (const bool byFlag : {true, false}) {
        SCOPED_TRACE(byFlag ? "dead flag" : "0 health");
        ItemWorld local;
        const std::uint64_t barrel = local.addBarrel(ItemType::Shield, 0.0f, 0.0f);
        const std::uint64_t knight = local.addKnight<AITag>(0.0f, 0.0f, 1.5f);
        if (byFlag) local.knight(knight).dead = true;
        else local.knight(knight).health = 0;
        items.checkItemPickup(local.store());
        EXPECT_FALSE(local.component<ItemCMP>(barrel).collected);
        EXPECT_FALSE(local.knight(knight).rolling);
    }
}

TEST_F(ItemSYSTest, RouletteShowsScriptedValuesUntilItsTimeRunsOutThenTheBarrelsItem) {
    world.addBarrel(ItemType::Spring, 0.0f, 0.0f);
    const std::uint64_t knight = world.addKnight<AITag>(0.0f, 0.0f, 1.5f);
    // Thirteen values are queued but only twelve are drawn: with 1/16 s frames the draws fall on
    // frames 1, 3, …, 23, and the roulette ends on frame 24 before a thirteenth.
    world.random.queue({8, 9, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Frames of 1/16 s: the pick-up frame draws at once; the tick is set back to 0.1 s after a
    // draw, so the next comes two frames later.
    constexpr float dt = 0.0625f;
    // Each draw is shown for two frames, so every value appears twice in a row here except the
    // last, whose second frame falls in the loop below.
    const ItemType expected[] = {ItemType::ControlLoss, ItemType::ControlLoss, ItemType::BootKick,
                                 ItemType::BootKick,    ItemType::PositionSwap, ItemType::PositionSwap,
                                 ItemType::SpeedBoost};
    for (ItemType shown : expected) {
        frame(dt);
        ASSERT_TRUE(world.knight(knight).rolling);
        EXPECT_EQ(world.knight(knight).currentItem, shown);
        EXPECT_EQ(world.knight(knight).currentItemName, "Rolling...");
    }
    // Frames 8 to 23 bring the total to 23 frames, 23/16 = 1.4375 s, and the roulette is still
    // running.
    for (int f = 7; f < 23; ++f) frame(dt);
    EXPECT_TRUE(world.knight(knight).rolling) << "23/16 s into the roulette";
    // The 24th frame reaches 1.5 s: the roulette stops, and the knight takes the barrel's Spring
    // and the barrel's name in place of the last drawn value.
    frame(dt);
    EXPECT_FALSE(world.knight(knight).rolling);
    EXPECT_EQ(world.knight(knight).currentItem, ItemType::Spring);
    EXPECT_EQ(world.knight(knight).currentItemName, "barrel 5");
    EXPECT_EQ(world.random.drawCount, 12);
}

// A landed barrel with baseZ 0 takes its height, 4, as its base. After one 0.5 s frame it sits at
// 4 + 2·sin(0.75) and has turned 1.25. The falling barrel is left at 12 by this update; its fall
// comes from ItemSpawnSYS::update, as the spawn tests show. It also gets no sparks.
TEST_F(ItemSYSTest, LandedBarrelsBobAboutTheirBaseAndSpin) {
    const std::uint64_t barrel = world.addBarrel(ItemType::Shield, 5.0f, 5.0f, 4.0f);
    world.component<ItemCMP>(barrel).baseZ = 0.0f; // takes its current height
    const std::uint64_t falling = world.addBarrel(ItemType::Shield, -5.0f, 5.0f, 12.0f, true);
    frame(0.5f);
    const ItemCMP& item = world.component<ItemCMP>(barrel);
    EXPECT_FLOAT_EQ(item.baseZ, 4.0f);
    EXPECT_FLOAT_EQ(world.at(barrel).z, 4.0f + 2.0f * std::sin(0.75f));
    EXPECT_FLOAT_EQ(world.component<Model3D_CMP>(barrel).rotation, 1.25f);
    EXPECT_FLOAT_EQ(world.at(falling).z, 12.0f);
    EXPECT_EQ(world.emitters(ParticleType::Sparks), 1) << "sparks only around the landed barrel";
}

// Speed boost multiplies speed by ten at use, 3 to 30. With 0.25 s frames the checks land on each
// timer's end: regen at 5 s after 20 frames, knockback at 8 s after 32, and speed boost and shield
// at 10 s after 40.
TEST_F(ItemSYSTest, TimedEffectsRunDownAndHealthRegenStopsAtFullHealth) {
    const std::uint64_t knight = world.addKnight<AITag>(0.0f, 0.0f);
    KnightCMP& k = world.knight(knight);
    k.health = 87;
    k.speed = 3.0f;
    items.useHealthRegen(k);
    items.useSpeedBoost(k);
    items.useShield(k);
    items.useKnockbackBoost(k);
    EXPECT_FLOAT_EQ(k.speed, 30.0f);

    // The regen tick starts at 0, so the first effects step heals. The next heal comes four 0.25 s
    // steps later, giving 87, 92, 97 and then 100.
    frame(0.25f);
    EXPECT_EQ(k.health, 92) << "the first +5 comes in the next effects step";
    for (int i = 0; i < 3; ++i) frame(0.25f);
    EXPECT_EQ(k.health, 92);
    frame(0.25f);
    EXPECT_EQ(k.health, 97);
    for (int i = 0; i < 4; ++i) frame(0.25f);
    EXPECT_EQ(k.health, 100) << "97 + 5 stops at 100";
    for (int i = 0; i < 11; ++i) frame(0.25f); // 5.0 s
    EXPECT_FALSE(k.regen);
    EXPECT_TRUE(k.knockbackBoost);
    for (int i = 0; i < 12; ++i) frame(0.25f); // 8.0 s
    EXPECT_FALSE(k.knockbackBoost);
    EXPECT_TRUE(k.speedBoost);
    EXPECT_TRUE(k.shieldUp);
    for (int i = 0; i < 8; ++i) frame(0.25f); // 10.0 s
    EXPECT_FALSE(k.speedBoost);
    EXPECT_FALSE(k.shieldUp);
    EXPECT_FLOAT_EQ(k.speed, 30.0f) << "the end of the speed flag changes no speed";
}

// A shieldBroken set from outside ends the shield in the next effects step, long before its 10 s
// timer, and the flag is cleared with it.
TEST_F(ItemSYSTest, ABrokenShieldEndsInTheNextEffectsStep) {
    const std::uint64_t knight = world.addKnight<AITag>(0.0f, 0.0f);
    KnightCMP& k = world.knight(knight);
    items.useShield(k);
    frame();
    k.shieldBroken = true;
    frame();
    EXPECT_FALSE(k.shieldUp);
    EXPECT_FALSE(k.shieldBroken);
}

// Six 1 s steps pass the 5 s regen timer, so regen also ends. A dead knight with 40 health and a
// knight at 0 health both keep their health throughout.
TEST_F(ItemSYSTest, RegenNeverHealsAKnightThatIsOut) {
    for (const bool byFlag : {true, false}) {
        SCOPED_TRACE(byFlag ? "dead flag" : "0 health");
        ItemWorld local;
        const std::uint64_t knight = local.addKnight<AITag>(0.0f, 0.0f);
        KnightCMP& k = local.knight(knight);
        items.useHealthRegen(k);
        if (byFlag) {
            k.dead = true;
            k.health = 40;
        } else {
            k.health = 0;
        }
        const std::uint8_t before = k.health;
        for (int i = 0; i < 6; ++i) items.updateActiveEffects(local.store(), 1.0f);
        EXPECT_EQ(k.health, before);
        EXPECT_FALSE(k.regen);
    }
}

// A wall at x = 10 spans y from -5 to 5 in front of a knight at the origin with heading 0, facing
// +x. The dash reaches 20 in open space but stops 1.5 short of the wall, at 8.5, the same rule
// ItemUse's wall cases check.
TEST_F(ItemSYSTest, DashPreviewMarksTheLandingPointOnlyWhileADashIsHeld) {
    EnvironmentMeshCMP mesh;
    mesh_fixtures::addWall(mesh, 10.0f, -5.0f, 10.0f, 5.0f, -1.0f, 5.0f);
    world.addMesh(std::move(mesh));
    const std::uint64_t knight = world.addKnight<AITag>(0.0f, 0.0f, 0.0f, 0.0f);
    world.knight(knight).currentItem = ItemType::Dash;
    world.knight(knight).rolling = true;
    world.knight(knight).rollTime = 1.0f;
    // A roll tick of 1 s keeps the roulette from drawing during the single 1/60 s frame that
    // follows.
    world.knight(knight).rollTick = 1.0f;
    frame();
    EXPECT_EQ(world.emitters(ParticleType::DashPreview), 0) << "not while the roulette shows 8";
    world.knight(knight).rolling = false;
    frame();
    EXPECT_EQ(world.emitters(ParticleType::DashPreview), 1);
    EXPECT_NEAR(items.dashDistance(world.store(), world.at(knight), 0.0f), 8.5f, 1e-4f);
}

// The user is at the origin with heading 0.5; the target is at (30, 5, 2) with heading 2 and speed
// 12. The use makes two beam emitters at once, but the knights trade places, and with them heading
// and speed, only after a second of frames. Health stays with each knight.
TEST_F(ItemSYSTest, PositionSwapExchangesPlaceAndMotionOneSecondLater) {
    const std::uint64_t user = world.addKnight<AITag>(0.0f, 0.0f, 0.0f, 0.5f);
    const std::uint64_t target = world.addKnight<AITag>(30.0f, 5.0f, 2.0f, 2.0f);
    world.knight(user).health = 40;
    world.knight(target).speed = 12.0f;
    world.give(user, ItemType::PositionSwap);
    world.lock(user, target);
    items.forceUseItem(world.store(), world.entity(user), world.at(user), world.knight(user));
    EXPECT_EQ(world.emitters(ParticleType::SwapBeam), 2);
    for (int i = 0; i < 59; ++i) frame();
    EXPECT_FLOAT_EQ(world.at(user).x, 0.0f);
    // A double step puts the total at 61/60 s, past the 1 s swap timer whatever rounding the sum
    // of 59 steps carries.
    frame(2.0f * FRAME);
    EXPECT_FLOAT_EQ(world.at(user).x, 30.0f);
    EXPECT_FLOAT_EQ(world.at(user).z, 2.0f);
    EXPECT_FLOAT_EQ(world.at(target).x, 0.0f);
    EXPECT_FLOAT_EQ(world.knight(user).heading, 2.0f);
    EXPECT_FLOAT_EQ(world.knight(user).speed, 12.0f);
    EXPECT_EQ(world.knight(user).health, 40) << "health stays with its knight";
    EXPECT_EQ(world.emitters(ParticleType::PositionSwapBurst), 2);
}

// One 1.5 s step, past the 1 s timer, finds the target gone from the store or dead. The user stays
// in place, swapPending is cleared and the item is still spent.
TEST_F(ItemSYSTest, ASwapWhoseTargetLeftOrIsOutIsCancelled) {
    for (const bool removed : {true, false}) {
        SCOPED_TRACE(removed ? "target removed" : "target dead");
        ItemWorld local;
        const std::uint64_t user = local.addKnight<AITag>(0.0f, 0.0f);
        const std::uint64_t target = local.addKnight<AITag>(30.0f, 0.0f);
        local.give(user, ItemType::PositionSwap);
        local.lock(user, target);
        items.forceUseItem(local.store(), local.entity(user), local.at(user), local.knight(user));
        if (removed) local.store().removeEntityById(target);
        else local.knight(target).dead = true;
        items.updateActiveEffects(local.store(), 1.5f);
        EXPECT_FLOAT_EQ(local.at(user).x, 0.0f);
        EXPECT_FALSE(local.knight(user).swapPending);
        EXPECT_EQ(local.knight(user).currentItem, ItemType::None) << "the item is spent";
    }
}

} // namespace
