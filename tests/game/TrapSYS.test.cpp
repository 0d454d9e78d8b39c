/*
 * Exercises the trap system. A trap grows in along growScale and fires once on every live knight
 * strictly inside its radius except its owner. It hurts and stuns those knights and is removed,
 * and a trap that never fires is removed once its lifetime passes. addTrap makes a trap of radius
 * 2 and lifetime 60 with a model whose scale the update sets. Stun state lives in a StunCMP on the
 * knight, which later updates use to slide it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/ItemWorld.hpp"
#include "systems/TrapSYS.hpp"

namespace {

struct TrapSYSTest : ::testing::Test {
    ItemWorld world;
    TrapSYS& traps = TrapSYS::instance();

    std::uint64_t addTrap(float x, float y, std::uint64_t owner) {
        TrapCMP trap;
        trap.radius = 2.0f;
        trap.ownerId = owner;
        trap.lifetime = 60.0f;
        Model3D_CMP model;
        return EntityFactory<TrapTag>::create(world.store(), TransformCMP{x, y, 0.0f}, trap, model).id;
    }
};

TEST_F(TrapSYSTest, GrowsInWithADampedBounceAndSettlesAtEight) {
    struct Case {
        float t;
        float scale;
    };
    // Overshoots to about 10.4 at 0.18 s, dips to about 7.3 at 0.39 s and holds exactly 8 from 1.5
    // s on, each within 0.15.
    const Case cases[] = {{0.0f, 0.0f}, {0.18f, 10.4f}, {0.39f, 7.3f}, {1.49f, 8.0f}, {1.5f, 8.0f}, {30.0f, 8.0f}};
    for (const Case& c : cases) EXPECT_NEAR(TrapSYS::growScale(c.t), c.scale, 0.15f) << "t = " << c.t;
    EXPECT_FLOAT_EQ(TrapSYS::growScale(1.5f), 8.0f);
    const std::uint64_t trap = addTrap(0, 0, 0);
    // One update of 0.18 s sets the model's scale to growScale of the trap's age.
    traps.update(world.store(), 0.18f);
    EXPECT_NEAR(world.component<Model3D_CMP>(trap).scale, 10.4f, 0.15f);
}

TEST_F(TrapSYSTest, FiresOnEveryKnightStrictlyInsideItsRadiusButItsOwnerAndKnightsThatAreOut) {
    const std::uint64_t owner = world.addKnight<AITag>(0.0f, 0.0f);
    // At exactly the radius of 2 the knight is outside, because firing needs a distance strictly
    // below it.
    const std::uint64_t edge = world.addKnight<AITag>(2.0f, 0.0f);
    const std::uint64_t dead = world.addKnight<AITag>(0.5f, 0.0f);
    world.knight(dead).dead = true;
    const std::uint64_t trap = addTrap(0, 0, owner);
    // 100 steps of 1/60 s, about 1.7 s, well inside the 60 s lifetime.
    for (int i = 0; i < 100; ++i) traps.update(world.store(), 1.0f / 60.0f);
    EXPECT_TRUE(world.has(trap)) << "the owner, a knight at exactly 2 and a dead knight leave it armed";

    // At (1,1) this knight is about 1.41 away on the ground; its height of 30 does not keep it
    // out.
    const std::uint64_t a = world.addKnight<PlayerTag>(1.0f, 1.0f, 30.0f);
    const std::uint64_t b = world.addKnight<AITag>(-1.0f, 0.0f);
    const std::uint64_t c = world.addKnight<AITag>(0.0f, -1.9f);
    world.knight(a).velocity = {10.0f, 0.0f};
    world.knight(a).speed = 10.0f;
    world.knight(a).charging = true;
    world.knight(c).health = 10;
    traps.update(world.store(), 1.0f / 60.0f);
    EXPECT_FALSE(world.has(trap));
    // Each knight hit loses 15 of its 100.
    EXPECT_EQ(world.knight(a).health, 85);
    EXPECT_EQ(world.knight(b).health, 85);
    EXPECT_FALSE(world.has(c)) << "a computer knight brought to 0 by the trap is out at once";
    EXPECT_EQ(world.knight(owner).health, 100);
    EXPECT_EQ(world.knight(edge).health, 100);
    // One explosion emitter for each knight hit: a, b and c.
    EXPECT_EQ(world.emitters(ParticleType::ScarecrowExplosion), 3);
    EXPECT_FALSE(world.knight(a).charging);
    ASSERT_TRUE(world.hasComponent<StunCMP>(a));
    // Stunned in the trigger step and slid in the stun step of the same update.
    EXPECT_FLOAT_EQ(world.knight(a).velocity.x, 10.0f * 0.15f * 0.95f);
    EXPECT_FLOAT_EQ(world.knight(a).speed, 10.0f * 0.15f * 0.95f);
}

TEST_F(TrapSYSTest, AKnightIsStunnedOnceInItsLifeAndTheSkidDecaysPerUpdate) {
    const std::uint64_t knight = world.addKnight<AITag>(0.0f, 0.0f);
    world.knight(knight).velocity = {0.0f, 20.0f};
    addTrap(0, 0, 0);
    traps.update(world.store(), 0.5f);
    ASSERT_TRUE(world.hasComponent<StunCMP>(knight));
    StunCMP& stun = world.component<StunCMP>(knight);
    // The triggering update leaves two full seconds of stun, even with a step of 0.5.
    EXPECT_FLOAT_EQ(stun.remaining, 2.0f);
    const float afterFirst = stun.slideVelocity.y;
    // A tiny step still multiplies the slide by 0.95.
    traps.update(world.store(), 0.001f);
    EXPECT_FLOAT_EQ(stun.slideVelocity.y, afterFirst * 0.95f) << "0.95 per update whatever the frame time";
    world.knight(knight).throttle = 1.0f;
    traps.update(world.store(), 0.5f);
    EXPECT_FLOAT_EQ(world.knight(knight).throttle, 0.0f);
    // After the 2.0 left by the first update, the steps 0.001, 0.5 and 1.5 add up to 2.001, so the
    // stun is over.
    traps.update(world.store(), 1.5f);
    EXPECT_TRUE(stun.done);
    EXPECT_FLOAT_EQ(world.knight(knight).velocity.y, stun.slideVelocity.y) << "left as it was on the last frame";

    world.knight(knight).velocity = {0.0f, 20.0f};
    world.knight(knight).charging = true;
    addTrap(0, 0, 0);
    traps.update(world.store(), 0.1f);
    EXPECT_EQ(world.knight(knight).health, 70) << "a second trap still hurts";
    EXPECT_TRUE(world.knight(knight).charging) << "but stuns no more";
    EXPECT_FLOAT_EQ(world.knight(knight).velocity.y, 20.0f);
}

TEST_F(TrapSYSTest, ATrapFiredInItsLastFrameStillHurtsAndAnExpiredOneIsRemoved) {
    const std::uint64_t lasting = addTrap(50, 50, 0);
    const std::uint64_t last = addTrap(0, 0, 0);
    // 59.99 + 0.02 passes the 60 s lifetime in this very update, yet the knight 0.5 away still
    // takes its 15.
    world.component<TrapCMP>(last).elapsed = 59.99f;
    const std::uint64_t knight = world.addKnight<AITag>(0.5f, 0.0f);
    traps.update(world.store(), 0.02f);
    EXPECT_FALSE(world.has(last));
    EXPECT_EQ(world.knight(knight).health, 85);
    // The far trap never fired, and it is removed once its age passes the lifetime.
    world.component<TrapCMP>(lasting).elapsed = 59.99f;
    traps.update(world.store(), 0.02f);
    EXPECT_FALSE(world.has(lasting));
}

} // namespace
