#include <gtest/gtest.h>

#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"

namespace {

CollisionSYS& collisions() { return CollisionSYS::instance(); }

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
        const auto b = world.addKnight<AITag>(k.distance, 0, k.height, 3.1415927f);
        armLances(world);
        collisions().update(world.store());
        EXPECT_EQ(world.collision(a).characterHit, k.bump) << k.distance << " " << k.height;
        EXPECT_EQ(world.collision(b).characterHit, k.bump) << k.distance << " " << k.height;
        EXPECT_EQ(collisions().otherKnight(world.store(), a, world.collision(a)), k.bump ? &world.knight(b) : nullptr);
        EXPECT_EQ(collisions().otherKnight(world.store(), b, world.collision(b)), k.bump ? &world.knight(a) : nullptr);
    }
}

TEST(CollisionSYS, OnlyACouchedLanceStrikesAndNeverItsOwnKnight) {
    for (const bool couched : {true, false}) {
        KnightWorld world{ground()};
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
    world.collision(target).boxes[0].active = false;
    world.collision(target).lanceHit = true; // stale results are cleared by the pass
    collisions().update(world.store());
    EXPECT_FALSE(world.collision(target).lanceHit);
    EXPECT_FALSE(world.collision(target).characterHit);
    EXPECT_EQ(world.collision(target).other, nullptr);
}

TEST(CollisionSYS, SeparatingAxisTestFindsTheSmallestOverlapAndItsContactCorner) {
    using OBB = CollisionSYS::OBB_2D;
    const auto r = collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{0.8f, 0, 0.5f, 0.5f, 0});
    EXPECT_TRUE(r.hit);
    EXPECT_EQ(r.contactPoint, (vexil::vec3D<float>{0.5f, 0.5f, 0.0f}));
    EXPECT_FALSE(collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{1.0f, 0, 0.5f, 0.5f, 0}).hit)
        << "edge to edge is apart";
    // Turned 45 degrees, a unit square reaches 0.707 along x: at 1.1 it touches the other's face.
    EXPECT_TRUE(collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{1.1f, 0, 0.5f, 0.5f, 0.7853982f}).hit);
    EXPECT_FALSE(collisions().checkOBBCollision(OBB{0, 0, 0.5f, 0.5f, 0}, OBB{1.3f, 0, 0.5f, 0.5f, 0.7853982f}).hit);
}

TEST(CollisionSYS, KnightWithoutBoxesTakesNoPart) {
    KnightWorld world{ground()};
    const auto a = world.addKnight<AITag>(0, 0, 0);
    const auto b = world.addKnight<AITag>(0.5f, 0, 0);
    world.collision(b).boxCount = 0;
    world.collision(b).characterHit = true;
    collisions().update(world.store());
    EXPECT_FALSE(world.collision(a).characterHit);
    EXPECT_FALSE(world.collision(b).characterHit);
}

TEST(CollisionSYS, AddingABoxBeyondTheEighthStopsTheProgram) {
    CollisionCMP c;
    for (int i = 0; i < 8; ++i) collisions().addCollisionBox(c, {});
    EXPECT_DEATH(collisions().addCollisionBox(c, {}), "at most 8 boxes");
}

} // namespace
