#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "HeadlessServices.hpp"
#include "support/ItemWorld.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSpawnSYS.hpp"

namespace {

struct ItemSpawnSYSTest : ::testing::Test {
    HeadlessServices services; // the barrel model comes from the run directory
    ItemWorld world;
    ItemSpawnSYS& spawner = ItemSpawnSYS::instance();

    void SetUp() override {
        spawner.seed(7);
        spawner.reset();
    }
    int barrels() { return world.tagged<PowerupTag>(); }
};

TEST_F(ItemSpawnSYSTest, ASeededEngineGivesTheSameFirstIntervalTypesAndPlaces) {
    struct Barrel {
        ItemType type;
        float x, y;
    };
    auto run = [&](std::uint32_t seed) {
        ItemWorld w;
        spawner.seed(seed);
        spawner.reset();
        spawner.init();
        const float first = spawner.spawnInterval;
        for (int i = 0; i < 20; ++i) spawner.spawnRandomItem(w.store());
        std::vector<Barrel> made;
        w.store().foreach<vexil::TypeList<TransformCMP, ItemCMP, Model3D_CMP>, vexil::TypeList<PowerupTag>>(
            [&](auto&, TransformCMP& t, ItemCMP& item, Model3D_CMP& model) {
                made.push_back({item.type, t.x, t.y});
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
    world.store().foreach<vexil::TypeList<ItemCMP>>([](auto&, ItemCMP& item) {
        if (item.type == ItemType::Shield) item.collected = true;
    });
    spawner.update(world.store(), 7.5f);
    EXPECT_EQ(barrels(), 9) << "collected barrels no longer count, though still in the store";
}

TEST_F(ItemSpawnSYSTest, BarrelsFallFromTheFrameTheyAreBuiltUntilTheirGroundHeight) {
    spawner.spawnInterval = 1.0f;
    spawner.update(world.store(), 1.0f);
    ASSERT_EQ(barrels(), 1);
    float z = 0.0f;
    world.store().foreach<vexil::TypeList<TransformCMP, ItemCMP>>([&](auto&, TransformCMP& t, ItemCMP&) { z = t.z; });
    EXPECT_FLOAT_EQ(z, 17.0f);
    spawner.spawnInterval = 1000.0f;
    for (int i = 0; i < 10; ++i) spawner.update(world.store(), 1.0f);
    world.store().foreach<vexil::TypeList<TransformCMP, ItemCMP>>([&](auto&, TransformCMP& t, ItemCMP& item) {
        EXPECT_FLOAT_EQ(t.z, 1.5f);
        EXPECT_FALSE(item.falling);
        EXPECT_FLOAT_EQ(item.baseZ, 1.5f);
    });
}

TEST_F(ItemSpawnSYSTest, TheTimerCarriesIntoTheNextMatch) {
    spawner.spawnInterval = 8.0f;
    spawner.update(world.store(), 7.0f);
    spawner.init();
    EXPECT_FLOAT_EQ(spawner.spawnTimer, 7.0f);
}

} // namespace
