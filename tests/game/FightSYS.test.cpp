/*
 * Tests FightSYS::update in a KnightWorld standing on a flat floor at height 0. LanceHit places a
 * victim at the origin and a charging attacker at x = −2, then runs CollisionSYS once so the
 * victim records a lance hit. After that, fight() runs the fight pass and returns its died flag.
 * The cases cover damage and knock-back against attacker speed, post-hit immunity, the one-hit
 * shield, a player's death, and the boot kick's single launch and timer.
 */
#include <gtest/gtest.h>

#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"

namespace {

// One frame's time step, used as the default for fight().
constexpr float DT = KnightWorld::FRAME;

EnvironmentMeshCMP ground() {
    EnvironmentMeshCMP mesh;
    mesh_fixtures::addFloor(mesh, -20, -20, 20, 20, 0);
    return mesh;
}

// A victim whose lance-hit result names an attacker moving at `speed`, as the collision pass
// leaves it: the attacker's couched lance reaches the victim's body.
struct LanceHit {
    KnightWorld world{ground()};
    std::uint64_t victim;
    std::uint64_t attacker;

    LanceHit(bool victimIsPlayer, std::uint8_t health, float speed) {
        victim = victimIsPlayer ? world.addKnight<PlayerTag>(0, 0, 0) : world.addKnight<AITag>(0, 0, 0);
        attacker = world.addKnight<AITag>(-2.0f, 0, 0);
        world.knight(victim).health = health;
        world.knight(attacker).speed = speed;
        world.knight(attacker).charging = true;
        // boxes[1] of the victim is switched off before the collision pass; the constructor then
        // requires that a lance hit was recorded.
        world.collision(victim).boxes[1].active = false;
        CollisionSYS::instance().update(world.store());
        // Fails the test at setup if no hit was recorded, since every later check depends on it.
        EXPECT_TRUE(world.collision(victim).lanceHit);
    }
    bool fight(float dt = DT) {
        bool died = false;
        FightSYS::instance().update(world.store(), died, dt);
        return died;
    }
};

TEST(FightSYS, LanceDamageFollowsTheAttackersSpeedUpToTheCap) {
    struct Case {
        float speed;
        std::uint8_t health, left;
        float intensity, push;
    };
    // The rows fit damage 8 + 1.5·|speed| capped at 30; speed 10 leaves 77 and −10 leaves the
    // same. Push is 20 + 0.05·speed, signed and uncapped, so 40 gives 22. Intensity equals damage
    // / 12.5 but is at least 1. Speed 4.33 deals 14.5, and 50 leaves 36. Health 8 dies to the
    // minimum hit, while 9 survives with 1.
    const Case cases[] = {
        {0.0f, 100, 92, 1.0f, 20.0f},    {10.0f, 100, 77, 1.84f, 20.5f}, {-10.0f, 100, 77, 1.84f, 19.5f},
        {14.67f, 100, 70, 2.4f, 20.7335f}, {40.0f, 100, 70, 2.4f, 22.0f}, {4.3333333f, 50, 36, 1.16f, 20.216666f},
        {0.0f, 8, 0, 1.0f, 20.0f},       {0.0f, 9, 1, 1.0f, 20.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << k.speed << " health " << int{k.health});
        LanceHit hit{false, k.health, k.speed};
        const auto& p = hit.world.collision(hit.victim).lanceHitPoint;
        // The victim sits at the origin, so the hit point's x and y are its offset from the
        // victim. Knock-back points the opposite way, scaled by the push.
        const float l = std::hypot(p.x, p.y);
        hit.fight();
        EXPECT_EQ(hit.world.store().getSingletonComponent<MatchTallyCMP>().lanceHits, 1u);
        if (k.left == 0) {
            EXPECT_FALSE(hit.world.has(hit.victim)) << "a computer knight killed by a lance leaves at once";
            EXPECT_EQ(hit.world.sounds("event:/test/death"), 1);
            EXPECT_EQ(hit.world.sounds("event:/test/kill"), 1);
            continue;
        }
        const KnightCMP& v = hit.world.knight(hit.victim);
        EXPECT_EQ(v.health, k.left);
        EXPECT_NEAR(v.hitIntensity, k.intensity, 1e-3f);
        EXPECT_NEAR(v.velocity.x, -p.x / l * k.push, 1e-3f);
        EXPECT_NEAR(v.velocity.y, -p.y / l * k.push, 1e-3f);
        EXPECT_FLOAT_EQ(v.velocityZ, 1.5f);
        EXPECT_EQ(v.hitCooldown, 0.5f);
        EXPECT_EQ(hit.world.sounds("event:/test/hit"), 1);
        EXPECT_EQ(hit.world.sounds("event:/test/death"), 0);
    }
}

TEST(FightSYS, ImmunityIgnoresFurtherHitsUntilItRunsOut) {
    LanceHit hit{false, 100, 0.0f};
    hit.fight();
    EXPECT_EQ(hit.world.knight(hit.victim).health, 92);
    // Twenty 0.02 s steps make 0.4 s, still inside the 0.5 s cooldown. Collision runs again each
    // step so the hit keeps being detected and then ignored.
    for (int i = 0; i < 20; ++i) {
        CollisionSYS::instance().update(hit.world.store());
        hit.fight(0.02f);
    }
    EXPECT_EQ(hit.world.knight(hit.victim).health, 92) << "0.4 s later the knight is still immune";
    EXPECT_EQ(hit.world.sounds("event:/test/hit"), 1);
    EXPECT_EQ(hit.world.store().getSingletonComponent<MatchTallyCMP>().lanceHits, 1u) << "an ignored hit is not counted";
    // Ten more steps reach 0.6 s, past the cooldown, so the next detected hit deals 8 more damage.
    for (int i = 0; i < 10; ++i) {
        CollisionSYS::instance().update(hit.world.store());
        hit.fight(0.02f);
    }
    EXPECT_EQ(hit.world.knight(hit.victim).health, 84);
    EXPECT_EQ(hit.world.store().getSingletonComponent<MatchTallyCMP>().lanceHits, 2u);
}

TEST(FightSYS, ShieldAbsorbsExactlyOneHit) {
    LanceHit hit{false, 100, 20.0f};
    hit.world.knight(hit.victim).shieldUp = true;
    hit.fight();
    const KnightCMP& v = hit.world.knight(hit.victim);
    EXPECT_EQ(v.health, 100);
    EXPECT_TRUE(v.shieldBroken);
    EXPECT_EQ(v.hitCooldown, 0.5f);
    EXPECT_FLOAT_EQ(v.velocityZ, 1.5f) << "the knock-back still happens";
    EXPECT_EQ(hit.world.sounds("event:/test/hit"), 1);
    // Clears the cooldown by hand so the second hit is not ignored by immunity.
    hit.world.knight(hit.victim).hitCooldown = 0.0f;
    CollisionSYS::instance().update(hit.world.store());
    hit.fight();
    // Speed 20 is past the cap, so the unshielded hit deals the full 30.
    EXPECT_EQ(hit.world.knight(hit.victim).health, 70) << "a broken shield lets the next hit through";
}

TEST(FightSYS, PlayerKilledByALanceStaysWithNoHealthAndIsReported) {
    // 20 health against the capped 30 damage kills, and fight reports it through the died flag.
    LanceHit hit{true, 20, 30.0f};
    EXPECT_TRUE(hit.fight());
    ASSERT_TRUE(hit.world.has(hit.victim));
    EXPECT_EQ(hit.world.knight(hit.victim).health, 0);
    EXPECT_FALSE(hit.world.knight(hit.victim).dead) << "the match scene marks the dead";
    EXPECT_EQ(hit.world.sounds("event:/test/death"), 1);
    EXPECT_EQ(hit.world.sounds("event:/test/kill"), 1);
}

TEST(FightSYS, BootKickLaunchesAwayFromTheKickerOnce) {
    struct Case {
        float x, y;
        bool moved;
    };
    // (3, 4) lies 5 from the kick point, giving the unit direction (0.6, 0.8) that becomes (30,
    // 40). At 0.05 the knight is too close to be launched, yet the kick still counts as applied.
    for (const Case k : {Case{3, 4, true}, Case{0.05f, 0, false}}) {
        KnightWorld world{ground()};
        const auto id = world.addKnight<AITag>(k.x, k.y, 0);
        world.knight(id).charging = true;
        world.store().addComponent<BootKickCMP>(*world.store().getEntityById(id), BootKickCMP{0.3f, 0.3f, false, false, {0, 0}});
        bool died = false;
        FightSYS::instance().update(world.store(), died, 0.1f);
        const KnightCMP& knight = world.knight(id);
        const BootKickCMP& kick = world.component<BootKickCMP>(id);
        EXPECT_TRUE(kick.applied);
        if (k.moved) {
            EXPECT_FLOAT_EQ(knight.velocity.x, 30.0f);
            EXPECT_FLOAT_EQ(knight.velocity.y, 40.0f);
            EXPECT_EQ(knight.velocityZ, 10.0f);
            EXPECT_TRUE(knight.staggered);
            EXPECT_EQ(knight.staggerTimer, 0.3f);
            EXPECT_FALSE(knight.onGround);
            EXPECT_FALSE(knight.charging);
        } else {
            EXPECT_EQ(knight.velocity.x, 0.0f);
            EXPECT_FALSE(knight.staggered);
            EXPECT_TRUE(knight.charging);
        }
        // A second launch would reset velocityZ to 10. An extra +1 that survives the next update
        // shows the kick is not given again.
        world.knight(id).velocityZ += 1.0f;
        FightSYS::instance().update(world.store(), died, 0.1f);
        EXPECT_EQ(world.knight(id).velocityZ, k.moved ? 11.0f : 1.0f) << "the kick is given once";
        EXPECT_FALSE(world.component<BootKickCMP>(id).done);
        // The steps add up to 0.31 s, past the kick's 0.3 s, so only now is it done.
        FightSYS::instance().update(world.store(), died, 0.11f);
        EXPECT_TRUE(world.component<BootKickCMP>(id).done);
    }
}

} // namespace
