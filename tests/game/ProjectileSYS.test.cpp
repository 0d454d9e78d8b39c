/*
 * Tests ProjectileSYS's flight, expiry and hit rules on an ItemWorld store. A lance moves along +x
 * by speed × dt each update and is removed once elapsed reaches its lifetime. It hits only a
 * knight under 3 units away that is alive, above 0 health, out of hit cooldown and not its
 * thrower. A hit deals the lance's damage, or breaks a raised shield instead, and sets a 0.5 s
 * cooldown. Any lance that hits is removed, while one that finds no target flies on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/ItemWorld.hpp"
#include "systems/ProjectileSYS.hpp"

namespace {

struct ProjectileSYSTest : ::testing::Test {
    ItemWorld world;
    ProjectileSYS& projectiles = ProjectileSYS::instance();

    // A lance at (x, 0, 1) flying along +x, thrown by `owner`.
    std::uint64_t addLance(float x, std::uint64_t owner, float elapsed = 0.0f) {
        ProjectileCMP p;
        p.speed = 40.0f;
        p.lifetime = 3.0f;
        p.elapsed = elapsed;
        p.ownerId = owner;
        p.damage = 50;
        return EntityFactory<ProjectileTag>::create(world.store(), TransformCMP{x, 0.0f, 1.0f}, p).id;
    }
};

TEST_F(ProjectileSYSTest, FliesStraightAndExpiresWithoutMovingInItsLastUpdate) {
    const std::uint64_t lance = addLance(0.0f, 0);
    projectiles.update(world.store(), 0.5f);
    EXPECT_FLOAT_EQ(world.at(lance).x, 20.0f);
    EXPECT_FLOAT_EQ(world.at(lance).z, 1.0f);
    // Elapsed 2.9 plus 0.1 reaches the 3 s lifetime in this update. The lance, unmoved, still hits
    // the knight 2 units ahead (100 - 50 = 50) and is then removed.
    const std::uint64_t last = addLance(0.0f, 0, 2.9f);
    const std::uint64_t knight = world.addKnight<AITag>(2.0f, 0.0f);
    projectiles.update(world.store(), 0.1f);
    EXPECT_FALSE(world.has(last));
    EXPECT_EQ(world.knight(knight).health, 50) << "an expiring lance still hits in its last update";
    // 0.5 + 2.5 = 3 s brings the first lance to its lifetime.
    projectiles.update(world.store(), 2.5f);
    EXPECT_FALSE(world.has(lance));
}

TEST_F(ProjectileSYSTest, HitSelection) {
    struct Knight {
        float x;
        std::uint8_t health;
        float cooldown;
        bool shield;
        bool dead;
    };
    struct Case {
        const char* name;
        std::vector<Knight> knights; // in store order
        int hitIndex;                // -1: nobody
        std::uint8_t healthAfter;
        bool shieldBroken;
    };
    const Case cases[] = {
        {"first in store order within reach", {{2.5f, 100, 0, false, false}, {0.5f, 100, 0, false, false}}, 0, 50,
         false},
        {"exactly at 3 is out of reach", {{3.0f, 100, 0, false, false}}, -1, 100, false},
        {"passes a knight in cooldown", {{1.0f, 100, 0.2f, false, false}, {2.0f, 100, 0, false, false}}, 1, 50, false},
        {"passes a dead knight", {{1.0f, 100, 0, false, true}, {2.0f, 100, 0, false, false}}, 1, 50, false},
        {"passes a knight at 0 health", {{1.0f, 0, 0, false, false}, {2.0f, 100, 0, false, false}}, 1, 50, false},
        {"a raised shield breaks and absorbs", {{1.0f, 100, 0, true, false}}, 0, 100, true},
        {"damage equal to the health kills", {{1.0f, 50, 0, false, false}}, 0, 0, false},
    };
    // Each case builds its own ItemWorld so knights from earlier cases cannot be hit. Knights sit
    // on the x axis at the given distance from a lance at the origin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemWorld w;
        std::vector<std::uint64_t> ids;
        for (const Knight& k : c.knights) {
            const std::uint64_t id = w.addKnight<PlayerTag>(k.x, 0.0f, 40.0f); // heights are not compared
            KnightCMP& knight = w.knight(id);
            knight.health = k.health;
            knight.hitCooldown = k.cooldown;
            knight.shieldUp = k.shield;
            knight.dead = k.dead;
            ids.push_back(id);
        }
        ProjectileCMP p;
        p.damage = 50;
        const std::uint64_t lance = EntityFactory<ProjectileTag>::create(w.store(), TransformCMP{0, 0, 1}, p).id;
        // dt 0 keeps the lance in place, so only target choice is tested. A lance that hits is
        // gone; one that misses remains.
        projectiles.update(w.store(), 0.0f);
        EXPECT_EQ(w.has(lance), c.hitIndex < 0);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const KnightCMP& k = w.knight(ids[i]);
            if (static_cast<int>(i) == c.hitIndex) {
                EXPECT_EQ(k.health, c.healthAfter);
                EXPECT_FLOAT_EQ(k.hitCooldown, 0.5f);
                EXPECT_EQ(k.shieldBroken, c.shieldBroken);
            } else {
                EXPECT_EQ(k.health, c.knights[i].health);
            }
        }
    }
}

// The first lance at 0.5 is 0.5 from both knights. The thrower is skipped and the victim drops to
// 50. The second lance reaches the victim in the same update, but the fresh 0.5 s cooldown lets it
// pass, so it is kept.
TEST_F(ProjectileSYSTest, TheThrowerIsNeverHitAndTwoLancesDoNotHitOneKnightInOneFrame) {
    const std::uint64_t thrower = world.addKnight<AITag>(0.0f, 0.0f);
    const std::uint64_t victim = world.addKnight<AITag>(1.0f, 0.0f);
    const std::uint64_t first = addLance(0.5f, thrower);
    const std::uint64_t second = addLance(0.6f, thrower);
    projectiles.update(world.store(), 0.0f);
    EXPECT_EQ(world.knight(thrower).health, 100);
    EXPECT_EQ(world.knight(victim).health, 50);
    EXPECT_FALSE(world.has(first));
    EXPECT_TRUE(world.has(second)) << "the cooldown lets the second fly on";
}

TEST_F(ProjectileSYSTest, AComputerKnightKilledIsRemovedWithItsDeathVoiceAndThePlayerIsLeftAtZero) {
    // The AI knight at 20 health dies from 50 damage and is removed, with one death sound. The
    // player knight 100 units away is hit only by the second lance. It stays in the store with
    // health stopped at 0 rather than wrapping the unsigned byte.
    const std::uint64_t ai = world.addKnight<AITag>(1.0f, 0.0f);
    world.knight(ai).health = 20;
    addLance(0.0f, 0);
    const std::uint64_t player = world.addKnight<PlayerTag>(100.0f, 0.0f);
    world.knight(player).health = 20;
    addLance(100.0f, 0);
    projectiles.update(world.store(), 0.0f);
    EXPECT_FALSE(world.has(ai));
    EXPECT_EQ(world.sounds("event:/test/death"), 1);
    ASSERT_TRUE(world.has(player));
    EXPECT_EQ(world.knight(player).health, 0) << "for the match's death sequence";
}

} // namespace
