/*
 * Checks the barrel spawner singleton on five points: a seeded engine repeats its first interval
 * and its barrels' kinds and places; barrels come at the drawn interval but not while eight wait
 * uncollected; a new barrel falls to its ground height; on each arena's collision mesh, barrels
 * land only on reachable floor clear of walls; and init keeps the spawn timer. SetUp seeds 7 and
 * resets before each test. update drives both the timer and the fall, while spawnRandomItem places
 * one barrel at once. wallDistance measures wall clearance independently of the spawner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "match/HeadlessMatch.hpp"
#include "match/HeadlessServices.hpp"
#include "support/ItemWorld.hpp"
#include "systems/EnvironmentSYS.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSpawnSYS.hpp"

namespace {

struct ItemSpawnSYSTest : ::testing::Test {
    HeadlessServices services; // the barrel model comes from the run directory
    ItemWorld world;
    // Shared from test to test, which is why SetUp seeds and resets it and the seed test reseeds
    // for each run.
    ItemSpawnSYS& spawner = ItemSpawnSYS::instance();

    void SetUp() override {
        spawner.seed(7);
        spawner.reset();
    }
    // Counts every PowerupTag entity, including collected barrels that are still in the store.
    int barrels() { return world.tagged<PowerupTag>(); }
};

// Each run seeds a fresh world. Two runs with 42 must match barrel by barrel, 43 must differ in
// the first place, and the 20 barrels must show at least five kinds.
TEST_F(ItemSpawnSYSTest, ASeededEngineGivesTheSameFirstIntervalTypesAndPlaces) {
    struct Barrel {
        ItemType type;
        float x, y;
    };
    auto run = [&](std::uint32_t seed) {
        ItemWorld w;
        spawner.seed(seed);
        spawner.reset();
        // init draws the first interval, which is expected in [5, 10).
        spawner.init();
        const float first = spawner.spawnInterval;
        for (int i = 0; i < 20; ++i) spawner.spawnRandomItem(w.store());
        std::vector<Barrel> made;
        // The runs are compared by index, which relies on foreach visiting the barrels in the same
        // order in two fresh worlds built the same way.
        w.store().foreach<vexil::TypeList<TransformCMP, ItemCMP, Model3D_CMP>, vexil::TypeList<PowerupTag>>(
            [&](auto&, TransformCMP& t, ItemCMP& item, Model3D_CMP& model) {
                made.push_back({item.type, t.x, t.y});
                // Every new barrel starts at height 20, falling at 3, with groundZ 1.5 and a model
                // at scale 2.
                EXPECT_FLOAT_EQ(t.z, 20.0f);
                EXPECT_LT(std::hypot(t.x, t.y), 50.0f);
                EXPECT_EQ(item.name, itemCatalogue::displayName(item.type));
                EXPECT_TRUE(item.falling);
                EXPECT_FLOAT_EQ(item.fallSpeed, 3.0f);
                EXPECT_FLOAT_EQ(item.groundZ, 1.5f);
                EXPECT_NE(model.model, nullptr);
                EXPECT_FLOAT_EQ(model.scale, 2.0f);
            });
        EXPECT_GE(first, 5.0f);
        EXPECT_LT(first, 10.0f);
        return std::make_pair(first, made);
    };
    const auto a = run(42);
    const auto b = run(42);
    const auto c = run(43);
    EXPECT_EQ(a.first, b.first);
    ASSERT_EQ(a.second.size(), 20u);
    std::set<ItemType> kinds;
    for (std::size_t i = 0; i < a.second.size(); ++i) {
        EXPECT_EQ(a.second[i].type, b.second[i].type);
        EXPECT_EQ(a.second[i].x, b.second[i].x);
        kinds.insert(a.second[i].type);
    }
    EXPECT_GE(kinds.size(), 5u);
    EXPECT_NE(a.second[0].x, c.second[0].x);
}

// With interval 6, a 5.9 s step does not spawn, but the 0.1 s step that reaches 6 does; the timer
// returns to 0 and the next queued value sets 5 s. Once eight barrels are uncollected, the attempt
// at 5 s spawns nothing but still draws the next interval.
TEST_F(ItemSpawnSYSTest, SpawnsAtTheIntervalAndNeverWithEightWaiting) {
    world.random.queue({0, 1 << 30}); // next intervals: 5 s, then 7.5 s
    spawner.spawnInterval = 6.0f;
    spawner.update(world.store(), 5.9f);
    EXPECT_EQ(barrels(), 0);
    spawner.update(world.store(), 0.1f);
    EXPECT_EQ(barrels(), 1);
    EXPECT_FLOAT_EQ(spawner.spawnTimer, 0.0f);
    EXPECT_FLOAT_EQ(spawner.spawnInterval, 5.0f);
    for (int i = 0; i < 7; ++i) world.addBarrel(ItemType::Shield, 100.0f + i, 0.0f);
    spawner.update(world.store(), 5.0f);
    EXPECT_EQ(barrels(), 8) << "eight uncollected: the attempt makes nothing";
    EXPECT_FLOAT_EQ(spawner.spawnInterval, 7.5f) << "and the next comes one interval later";
    // Marks every Shield barrel collected, at least the seven added here, leaving fewer than eight
    // uncollected.
    world.store().foreach<vexil::TypeList<ItemCMP>>([](auto&, ItemCMP& item) {
        if (item.type == ItemType::Shield) item.collected = true;
    });
    spawner.update(world.store(), 7.5f);
    EXPECT_EQ(barrels(), 9) << "collected barrels no longer count, though still in the store";
}

// A barrel built at height 20 falls 3 per second within the same update, so after the 1 s step it
// is at 17. Ten more seconds would take it below its groundZ of 1.5, so it stops there, stops
// falling and takes 1.5 as its base.
TEST_F(ItemSpawnSYSTest, BarrelsFallFromTheFrameTheyAreBuiltUntilTheirGroundHeight) {
    spawner.spawnInterval = 1.0f;
    spawner.update(world.store(), 1.0f);
    ASSERT_EQ(barrels(), 1);
    float z = 0.0f;
    world.store().foreach<vexil::TypeList<TransformCMP, ItemCMP>>([&](auto&, TransformCMP& t, ItemCMP&) { z = t.z; });
    EXPECT_FLOAT_EQ(z, 17.0f);
    // Pushes the next spawn out of reach, so only the one barrel is checked.
    spawner.spawnInterval = 1000.0f;
    for (int i = 0; i < 10; ++i) spawner.update(world.store(), 1.0f);
    world.store().foreach<vexil::TypeList<TransformCMP, ItemCMP>>([&](auto&, TransformCMP& t, ItemCMP& item) {
        EXPECT_FLOAT_EQ(t.z, 1.5f);
        EXPECT_FALSE(item.falling);
        EXPECT_FLOAT_EQ(item.baseZ, 1.5f);
    });
}

// Ground distance from (x, y) to the walls of `mesh` at height z, where a knight's wall probes
// look: to the pieces of wall triangles that the plane at that height cuts, over every triangle.
float wallDistance(const EnvironmentMeshCMP& mesh, float x, float y, float z) {
    using vec3 = vexil::vec3D<float>;
    // Projects the point onto segment ab, clamping the parameter to [0, 1]; a zero-length segment
    // uses a. For a = (0, 0), b = (10, 0) and the point (12, 3), s = 120/100 = 1.2 clamps to 1,
    // and the distance is hypot(-2, -3) ≈ 3.61.
    const auto toSegment = [x, y](const vec3& a, const vec3& b) {
        const float dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        const float s = length2 > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(a.x + s * dx - x, a.y + s * dy - y);
    };
    // Stays infinite when no wall triangle reaches height z, which passes any reach check.
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t t = 0; t < mesh.isWall.size(); ++t) {
        if (!mesh.isWall[t]) continue;
        // Wall flags are kept per triangle and triangles holds three vertices for each, so
        // triangle t starts at index 3t.
        const vec3* c = &mesh.triangles[3 * t];
        std::vector<vec3> cut; // where the triangle's edges meet the plane
        for (int e = 0; e < 3; ++e) {
            const vec3& a = c[e];
            const vec3& b = c[(e + 1) % 3];
            // A vertex on the plane is added only as the start of its edge; the strict tests below
            // skip the edge that ends on it, so it is never added twice.
            if (a.z == z) cut.push_back(a);
            if ((a.z < z && b.z > z) || (a.z > z && b.z < z)) {
                // The fraction of the way from a to b at which the edge reaches z: a.z = 0, b.z =
                // 4 and z = 1 give 0.25.
                const float s = (z - a.z) / (b.z - a.z);
                cut.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), z});
            }
        }
        // j starts at i, so a triangle that touches the plane at a single point is still measured,
        // as a zero-length segment.
        for (std::size_t i = 0; i < cut.size(); ++i)
            for (std::size_t j = i; j < cut.size(); ++j) nearest = std::min(nearest, toSegment(cut[i], cut[j]));
    }
    return nearest;
}

// Wherever they are drawn, barrels land on floor that knights ride up to: never inside or on top
// of the garden's hedges or the house's crates, never inside the park's platform (on it, where its
// ramp leads, they rest on its top), and never so close to a wall that a knight's wall probes stop
// it short of the barrel. They still fall all over the arena, inside the hedge ring too.
TEST_F(ItemSpawnSYSTest, BarrelsLandOnlyWhereKnightsRideUpToThem) {
    struct Arena {
        int index;
        float highestFloor; // of the floor knights ride on
    };
    // Arena 3 allows floor up to 2, the platform top that the comment above lets barrels rest on;
    // the others allow floor up to 0.
    for (const Arena arena : {Arena{0, 0.0f}, Arena{1, 0.0f}, Arena{2, 0.0f}, Arena{3, 2.0f}, Arena{4, 0.0f}}) {
        SCOPED_TRACE(HeadlessMatch::collisionPath(arena.index));
        ItemWorld w;
        EnvironmentMeshCMP& mesh = w.store().addComponent<EnvironmentMeshCMP>(w.store().createEntity());
        // An empty string means the mesh loaded.
        ASSERT_EQ(EnvironmentSYS::instance().loadEnvironmentOBJ(HeadlessMatch::collisionPath(arena.index), mesh), "");
        // Each arena gets its own seed and 500 barrels.
        spawner.seed(9000 + static_cast<std::uint32_t>(arena.index));
        for (int i = 0; i < 500; ++i) spawner.spawnRandomItem(w.store());
        int inner = 0, outer = 0, checked = 0;
        w.store().foreach<vexil::TypeList<TransformCMP, ItemCMP>, vexil::TypeList<PowerupTag>>(
            [&](auto&, TransformCMP& t, ItemCMP& item) {
                ++checked;
                // Ground is looked up below the drop height, where the barrel starts, and must
                // exist under every barrel.
                const auto ground = EnvironmentSYS::instance().groundAt({&mesh}, t.x, t.y, ItemSpawnSYS::DROP_HEIGHT);
                ASSERT_TRUE(ground.found) << t.x << ", " << t.y;
                EXPECT_LE(ground.height, arena.highestFloor + 1e-3f) << t.x << ", " << t.y;
                EXPECT_FLOAT_EQ(item.groundZ, ground.height + 1.5f) << t.x << ", " << t.y;
                // Walls are measured at the probe height above that floor, so every barrel must
                // lie at least a probe's reach from any wall there.
                EXPECT_GE(wallDistance(mesh, t.x, t.y, ground.height + EnvironmentSYS::PROBE_HEIGHT),
                          EnvironmentSYS::PROBE_REACH)
                    << t.x << ", " << t.y;
                const float r = std::hypot(t.x, t.y);
                EXPECT_LT(r, ItemSpawnSYS::ARENA_RADIUS);
                inner += r < 20.0f;
                outer += r > 35.0f;
            });
        EXPECT_EQ(checked, 500);
        // More than 100 of the 500 barrels must fall inside r = 20 and more than 100 beyond r =
        // 35, so they spread over both the centre and the rim.
        EXPECT_GT(inner, 100);
        EXPECT_GT(outer, 100);
    }
}

// After 7 s of an 8 s interval, init for the next match leaves the timer at 7 instead of starting
// it again.
TEST_F(ItemSpawnSYSTest, TheTimerCarriesIntoTheNextMatch) {
    spawner.spawnInterval = 8.0f;
    spawner.update(world.store(), 7.0f);
    spawner.init();
    EXPECT_FLOAT_EQ(spawner.spawnTimer, 7.0f);
}

} // namespace
