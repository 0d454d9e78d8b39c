// Whole-simulation runs: knights driven through many frames of physics, probes, fight and box
// collision, on a built stand-in arena and on every generated arena collision mesh found under
// ./assets/collisions/.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>
#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"

namespace {

constexpr float PI = std::numbers::pi_v<float>;

struct Arena {
    std::string name;
    EnvironmentMeshCMP mesh;
};

std::vector<Arena> arenas() {
    std::vector<Arena> all;
    all.push_back({"stand-in", mesh_fixtures::syntheticArena(2000)});
    const std::filesystem::path folder{"./assets/collisions"};
    std::error_code ignored;
    if (!std::filesystem::is_directory(folder, ignored)) return all;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".obj") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        Arena arena{file.filename().string(), {}};
        EnvironmentSYS::instance().loadEnvironmentOBJ(file.string(), arena.mesh);
        all.push_back(std::move(arena));
    }
    return all;
}

// The opponents' spawn points, world x and y.
constexpr float SPAWNS[8][2] = {{50, 0}, {35, 35}, {0, 50}, {-35, 35}, {-50, 0}, {-35, -35}, {0, -50}, {35, -35}};

// A couched charge from (-10, 0) at an opponent standing couched at (10, 0), facing it. The lances
// meet the bodies in the same frame: the charger, past speed 14.67, deals the 30 cap; the one
// standing still deals the 8 of a lance at rest. The charger stops pressing once it is hit.
struct Joust {
    std::uint8_t chargerHealth, standingHealth;
    TransformCMP chargerAt, standingAt;
};

Joust joust(const EnvironmentMeshCMP& mesh) {
    KnightWorld world{mesh};
    const auto charger = world.addKnight<PlayerTag>(-10, 0, 0, 0.0f);
    const auto standing = world.addKnight<AITag>(10, 0, 0, PI);
    for (int frame = 0; frame < 240; ++frame) {
        KnightCMP& c = world.knight(charger);
        const bool pressing = c.health == KnightCMP::MAX_HEALTH && !c.staggered;
        c.charging = pressing;
        c.throttle = pressing ? 40.0f : 0.0f;
        KnightCMP& s = world.knight(standing);
        s.charging = s.health == KnightCMP::MAX_HEALTH && !s.staggered;
        world.step();
    }
    return {world.knight(charger).health, world.knight(standing).health, world.at(charger), world.at(standing)};
}

TEST(KnightScenario, ChargerAtSpeedTakesTheOpponentsHealthAndLosesTheBluntHit) {
    for (const Arena& arena : arenas()) {
        SCOPED_TRACE(arena.name);
        const Joust first = joust(arena.mesh);
        EXPECT_EQ(first.standingHealth, 70);
        EXPECT_EQ(first.chargerHealth, 92);
        // Same frames, same result, to the bit.
        const Joust again = joust(arena.mesh);
        EXPECT_EQ(first.chargerHealth, again.chargerHealth);
        EXPECT_EQ(first.standingHealth, again.standingHealth);
        for (const auto& [a, b] : {std::pair{first.chargerAt, again.chargerAt}, std::pair{first.standingAt, again.standingAt}}) {
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.z, b.z);
        }
    }
}

TEST(KnightScenario, KnightsDroppedAtTheSpawnPointsLandAtHeightZero) {
    for (const Arena& arena : arenas()) {
        SCOPED_TRACE(arena.name);
        KnightWorld world{arena.mesh};
        std::vector<std::uint64_t> knights;
        for (const auto& spawn : SPAWNS) knights.push_back(world.addKnight<AITag>(spawn[0], spawn[1], 1.0f));
        knights.push_back(world.addKnight<PlayerTag>(0, 0, 15.0f)); // where fallen knights come back
        for (int frame = 0; frame < 180; ++frame) world.step();
        for (const auto id : knights) {
            ASSERT_TRUE(world.has(id));
            EXPECT_EQ(world.at(id).z, 0.0f) << world.at(id).x << " " << world.at(id).y;
            EXPECT_TRUE(world.knight(id).onGround);
            EXPECT_EQ(world.knight(id).health, 100);
        }
    }
}

// Driven straight out from the centre, a knight is either stopped by a wall and stays on the
// arena's floor, or falls out of the arena (there is no floor outside the walls to be stuck on).
TEST(KnightScenario, KnightsDrivenOutwardsAreStoppedByWallsOrFallOut) {
    for (const Arena& arena : arenas()) {
        SCOPED_TRACE(arena.name);
        int stopped = 0, fell = 0;
        for (int d = 0; d < 16; ++d) {
            const float heading = static_cast<float>(d) * PI / 8.0f;
            KnightWorld world{arena.mesh};
            const auto id = world.addKnight<AITag>(std::cos(heading) * 8.0f, std::sin(heading) * 8.0f, 0.0f, heading);
            bool out = false;
            for (int frame = 0; frame < 900 && !out; ++frame) {
                world.knight(id).throttle = 10.0f;
                world.step();
                out = world.knight(id).health < 100;
            }
            if (out) {
                ++fell;
                EXPECT_EQ(world.knight(id).health, 70) << "heading " << heading;
            } else {
                ++stopped;
                const auto meshes = EnvironmentSYS::instance().meshes(world.store());
                const TransformCMP& at = world.at(id);
                const auto ground = EnvironmentSYS::instance().groundAt(meshes, at.x, at.y, at.z);
                EXPECT_TRUE(ground.found && ground.height == at.z) << "heading " << heading << ": stopped on the floor";
            }
        }
        EXPECT_EQ(stopped + fell, 16);
    }
}

} // namespace
