/*
 * Checks the collision pass on knights standing on a flat floor. Each test builds a fresh
 * KnightWorld and places knights in it. It sets which lance boxes are live, runs one
 * CollisionSYS::update over the store, and then reads the hit flags and the other knight each
 * CollisionCMP reports. The push-apart tests go one step further: they hand the same store to
 * PhysicsSYS and read the velocities it gives, or they step the whole world for a few seconds.
 * Both systems are reached through their instance() singletons, so per-test state lives only in
 * the world's components.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"

namespace {

// Every test shares this one instance. Results are read back from the components of each test's
// own world, not from the system.
CollisionSYS& collisions() { return CollisionSYS::instance(); }

// The floor is built from the fixture's corner arguments -20,-20 and 20,20 and height 0, so every
// knight placed near the origin stands on it.
EnvironmentMeshCMP ground() {
    EnvironmentMeshCMP mesh;
    mesh_fixtures::addFloor(mesh, -20, -20, 20, 20, 0);
    return mesh;
}

// Lances raised on every knight except those charging.
void armLances(KnightWorld& world) {
    world.store().foreach<vexil::TypeList<KnightCMP, CollisionCMP>>(
        [](const vexil::EntityManager::EntityNew&, KnightCMP& k, CollisionCMP& c) { c.boxes[1].active = k.charging; });
}

TEST(CollisionSYS, BodiesBumpWhenTheirSquaresAndHeightsOverlap) {
    struct Case {
        float distance, height;
        bool bump;
    };
    for (const Case k : {Case{0.9f, 0.0f, true}, Case{1.1f, 0.0f, false}, Case{0.9f, 1.5f, false},
                         Case{1.0f, 0.0f, false}}) {
        KnightWorld world{ground()};
        const auto a = world.addKnight<AITag>(0, 0, 0, 0.0f);
        // The second knight faces about pi, turned toward the first, so its raised lance points at
        // it. The lance stays inactive because it is not charging.
        const auto b = world.addKnight<AITag>(k.distance, 0, k.height, 3.1415927f);
        armLances(world);
        collisions().update(world.store());
        EXPECT_EQ(world.collision(a).characterHit, k.bump) << k.distance << " " << k.height;
        EXPECT_EQ(world.collision(b).characterHit, k.bump) << k.distance << " " << k.height;
        // otherKnight reports the partner of a bump and returns null when nothing was hit.
        EXPECT_EQ(collisions().otherKnight(world.store(), a, world.collision(a)), k.bump ? &world.knight(b) : nullptr);
        EXPECT_EQ(collisions().otherKnight(world.store(), b, world.collision(b)), k.bump ? &world.knight(a) : nullptr);
    }
}

TEST(CollisionSYS, OnlyACouchedLanceStrikesAndNeverItsOwnKnight) {
    for (const bool couched : {true, false}) {
        KnightWorld world{ground()};
        // The attacker stands 2 behind on heading 0 with the target ahead. The bodies are too far
        // apart to bump, so a lance hit can only come from the couched lance box.
        const auto attacker = world.addKnight<AITag>(-2.0f, 0, 0, 0.0f);
        const auto target = world.addKnight<AITag>(0, 0, 0, 0.0f);
        world.knight(attacker).charging = couched;
        armLances(world);
        collisions().update(world.store());
        EXPECT_EQ(world.collision(target).lanceHit, couched);
        EXPECT_FALSE(world.collision(attacker).lanceHit);
        EXPECT_EQ(collisions().otherKnight(world.store(), target, world.collision(target)),
                  couched ? &world.knight(attacker) : nullptr);
        EXPECT_FALSE(world.collision(target).characterHit);
    }
}

TEST(CollisionSYS, StaggeredKnightIsNeitherBumpedNorLanced) {
    KnightWorld world{ground()};
    const auto attacker = world.addKnight<AITag>(-1.5f, 0, 0, 0.0f);
    const auto target = world.addKnight<AITag>(0, 0, 0, 0.0f);
    world.knight(attacker).charging = true;
    armLances(world);
    // Turning off the target's body box stands for a stagger. The preset lanceHit proves that
    // update clears old flags and the other pointer before testing.
    world.collision(target).boxes[0].active = false;
    world.collision(target).lanceHit = true; // stale results are cleared by the pass
    collisions().update(world.store());
    EXPECT_FALSE(world.collision(target).lanceHit);
    EXPECT_FALSE(world.collision(target).characterHit);
    EXPECT_EQ(world.collision(target).other, nullptr);
}

TEST(CollisionSYS, SeparatingAxisTestFindsTheSmallestOverlapAndItsContactCorner) {
    using OBB = CollisionSYS::OBB_2D;
    // Two squares with half extents 0.5 at 0.8 apart overlap by 0.2 along x. The reported contact
    // (0.5, 0.5) is a corner of the first square that lies inside the second square.
    const auto r = collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{0.8f, 0, 0.5f, 0.5f, 0});
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.contactPoint, (vexil::vec3D<float>{0.5f, 0.5f, 0.0f}));
    EXPECT_FALSE(collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{1.0f, 0, 0.5f, 0.5f, 0}).hit)
        << "edge to edge is apart";
    // Turned 45 degrees, a unit square reaches 0.707 along x: at 1.1 it touches the other's face.
    EXPECT_TRUE(collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{1.1f, 0, 0.5f, 0.5f, 0.7853982f}).hit);
    // Turned 45 degrees, the second square reaches 0.707 toward the first. At 1.3 its near corner
    // is at 0.593, past the first square's face at 0.5, so the two are apart.
    EXPECT_FALSE(collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{1.3f, 0, 0.5f, 0.5f, 0.7853982f}).hit);
}

// However deep two knights stand in each other, even on one spot, a bump pushes them apart:
// pushed the same way they would stay together, each staggered and so neither able to be hurt.
TEST(CollisionSYS, BumpedKnightsArePushedApartEvenOnOneSpot) {
    struct Case {
        float x, y;               // where the second knight stands; the first stands at the origin
        float headingA, headingB;
    };
    // The first three cases stack both knights on one spot with different headings, where no
    // offset gives a direction to push along. The rest test small, diagonal and almost touching
    // offsets.
    for (const Case k : {Case{0.0f, 0.0f, 0.0f, 0.0f}, Case{0.0f, 0.0f, 1.0f, -2.5f}, Case{0.0f, 0.0f, 3.0f, 3.0f},
                         Case{0.3f, 0.0f, 0.0f, 0.0f}, Case{0.05f, -0.02f, 0.4f, 0.4f}, Case{-0.2f, 0.35f, 0.0f, 2.0f},
                         Case{0.9f, 0.0f, 0.0f, 3.1415927f}, Case{0.6f, 0.6f, 0.7f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << k.x << " " << k.y << " " << k.headingA << " " << k.headingB);
        KnightWorld world{ground()};
        const auto a = world.addKnight<AITag>(0, 0, 0, k.headingA);
        const auto b = world.addKnight<AITag>(k.x, k.y, 0, k.headingB);
        armLances(world);
        collisions().update(world.store());
        ASSERT_TRUE(world.collision(a).characterHit);
        ASSERT_TRUE(world.collision(b).characterHit);
        // A single physics collision step turns the bump into velocities, and each knight must be
        // moving faster than 1.
        PhysicsSYS::instance().updateCollisions(world.store(), KnightWorld::FRAME);
        const auto& va = world.knight(a).velocity;
        const auto& vb = world.knight(b).velocity;
        EXPECT_GT(std::hypot(va.x, va.y), 1.0f);
        EXPECT_GT(std::hypot(vb.x, vb.y), 1.0f);
        // Deep in each other, a shared push would carry both along together.
        if (std::hypot(k.x, k.y) < 0.5f) {
            EXPECT_LT(va.x * vb.x + va.y * vb.y, 0.0f) << "pushed in opposite directions";
        }
        if (k.x != 0.0f || k.y != 0.0f) {
            // Example: with the second knight at (0.3, 0), the first must move toward negative x
            // and the second toward positive x.
            EXPECT_GT((vb.x - va.x) * k.x + (vb.y - va.y) * k.y, 0.0f) << "each away from the other";
            EXPECT_LT(va.x * k.x + va.y * k.y, 0.0f) << "the first away from the second";
            EXPECT_GT(vb.x * k.x + vb.y * k.y, 0.0f) << "the second away from the first";
        }
    }
}

// Two knights on one spot are apart, and neither staggered, once their stagger is over.
TEST(CollisionSYS, KnightsOnOneSpotComeApartAndRecover) {
    KnightWorld world{ground()};
    const auto a = world.addKnight<AITag>(0, 0, 0, 0.5f);
    const auto b = world.addKnight<AITag>(0, 0, 0, 0.5f);
    // The world is stepped 300 times, and then both position and stagger state are checked.
    for (int frame = 0; frame < 5 * 60; ++frame) world.step();
    const TransformCMP& pa = world.at(a);
    const TransformCMP& pb = world.at(b);
    EXPECT_GT(std::hypot(pa.x - pb.x, pa.y - pb.y), 1.0f);
    EXPECT_FALSE(world.knight(a).staggered);
    EXPECT_FALSE(world.knight(b).staggered);
}

TEST(CollisionSYS, KnightWithoutBoxesTakesNoPart) {
    KnightWorld world{ground()};
    const auto a = world.addKnight<AITag>(0, 0, 0);
    const auto b = world.addKnight<AITag>(0.5f, 0, 0);
    // With a box count of 0 the second knight is skipped entirely. The first knight, 0.5 away,
    // would otherwise bump it as in the 0.9 case, and the stale flag must still be cleared.
    world.collision(b).boxCount = 0;
    world.collision(b).characterHit = true;
    collisions().update(world.store());
    EXPECT_FALSE(world.collision(a).characterHit);
    EXPECT_FALSE(world.collision(b).characterHit);
}

TEST(CollisionSYS, AddingABoxBeyondTheEighthStopsTheProgram) {
    CollisionCMP c;
    // Eight boxes fill the component. The ninth must end the process with a message containing "at
    // most 8 boxes".
    for (int i = 0; i < 8; ++i) collisions().addCollisionBox(c, {});
    EXPECT_DEATH(collisions().addCollisionBox(c, {}), "at most 8 boxes");
}

} // namespace
