// The computer opponents bring their fights to an end: knights that meet across the garden's
// hedge get past it, and whole matches of computer knights end on every arena at the levels the
// adaptive difficulty reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessMatch.hpp"
#include "HeadlessServices.hpp"
#include "ServiceSeam.hpp"
#include "support/KnightWorld.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "system/SeededRandom.hpp"
#include "systems/AIConfigFile.hpp"
#include "systems/AI_SYS.hpp"

namespace {

constexpr float PI = 3.1415927f;
constexpr const char* GARDEN = "./assets/collisions/garden_collisions.obj";
constexpr float HEDGE_INNER = 28.0f, HEDGE_OUTER = 29.5f, HEDGE_TOP = 1.5f;

// The difficulty held in memory at one level for the test, and put back afterwards.
struct HeldLevel {
    explicit HeldLevel(float level) {
        g_config = AIConfigData{};
        g_config.setTuningFromLevel(level);
        isConfigLoaded = true;
        AI_SYS::instance().resetDebugParams();
    }
    ~HeldLevel() {
        g_config = AIConfigData{};
        isConfigLoaded = false;
        AI_SYS::instance().resetDebugParams();
    }
    TemporaryWorkingDirectory directory; // nothing the AI saves reaches the run directory
};

float radius(const TransformCMP& at) { return std::hypot(at.x, at.y); }

// At level 3 every roll is won: two knights facing each other across a hedge couch their lances
// at once. A charge that rams the hedge for ever never reaches the other side; the knights must
// jump it or give up the charge and find their way round, and so come to blows.
TEST(OpponentsFinish, TwoKnightsFacingEachOtherAcrossTheGardenHedgeAtLevelThreeGetPastIt) {
    ASSERT_TRUE(std::filesystem::exists(GARDEN)) << GARDEN;
    for (const float bearing : {PI / 4.0f, PI / 4.0f + 0.3f}) {
        SCOPED_TRACE("bearing " + std::to_string(bearing));
        EnvironmentMeshCMP garden;
        EnvironmentSYS::instance().loadEnvironmentOBJ(GARDEN, garden);
        KnightWorld world{std::move(garden)};
        HeldLevel level{3.0f}; // from here on in a directory of its own
        vexil::SeededRandom random{11};
        vexil::ScopedService<IRandom> seam{random};

        const float c = std::cos(bearing), s = std::sin(bearing);
        const auto hedge = EnvironmentSYS::instance().groundAt(EnvironmentSYS::instance().meshes(world.store()),
                                                               28.75f * c, 28.75f * s, 0.0f);
        ASSERT_TRUE(hedge.found);
        ASSERT_NEAR(hedge.height, HEDGE_TOP, 0.01f) << "the hedge stands between the two knights";

        const auto inside = world.addKnight<AITag>(22.0f * c, 22.0f * s, 0.0f, bearing);
        const auto outside = world.addKnight<AITag>(36.0f * c, 36.0f * s, 0.0f, bearing + PI);
        for (const auto id : {inside, outside}) AI_SYS::instance().initEntity(world.component<AI_CMP>(id));

        bool crossed = false, struck = false;
        for (int frame = 0; frame < 60 * 30 && !(crossed || struck); ++frame) {
            AI_SYS::instance().update(world.store(), KnightWorld::FRAME);
            world.step();
            if (!world.has(inside) || !world.has(outside)) {
                struck = true;
                break;
            }
            struck = world.knight(inside).health < KnightCMP::MAX_HEALTH ||
                     world.knight(outside).health < KnightCMP::MAX_HEALTH;
            const float in = radius(world.at(inside)), out = radius(world.at(outside));
            crossed = (in > HEDGE_OUTER && out > HEDGE_OUTER) || (in < HEDGE_INNER && out < HEDGE_INNER);
        }
        EXPECT_TRUE(crossed || struck) << "still on either side of the hedge after 30 s";
    }
}

// Whole matches of six computer knights, one seed per arena and level, at the levels that the
// adaptive difficulty reaches from its first-start level: each ends with one knight left.
TEST(OpponentsFinish, MatchesOfComputerKnightsEndOnEveryArenaAtLowMiddleAndTopLevels) {
    HeadlessServices services;
    for (const float level : {0.5f, 1.0f, 3.0f}) {
        for (int arena = 0; arena < HeadlessMatch::ARENAS; ++arena) {
            SCOPED_TRACE("level " + std::to_string(level) + ", arena " + std::to_string(arena));
            const std::uint32_t seed = 3 + static_cast<std::uint32_t>(arena);
            vexil::SeededRandom random{seed};
            vexil::ScopedService<IRandom> seam{random};
            HeadlessMatch match{arena, seed, level};
            const HeadlessMatch::Result result = match.play(600.0f);
            EXPECT_TRUE(result.ended) << "not over after " << result.seconds << " s";
            EXPECT_FALSE(result.nonFinite);
        }
    }
    g_config = AIConfigData{};
    isConfigLoaded = false;
}

} // namespace
