// The computer opponents bring their fights to an end: knights that meet across the garden's
// hedge get past it, and whole matches of computer knights end on every arena at the levels the
// adaptive difficulty reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "match/HeadlessMatch.hpp"
#include "match/HeadlessServices.hpp"
#include "save/AIConfigFile.hpp"
#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "system/SeededRandom.hpp"
#include "systems/ai/AI_SYS.hpp"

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

// A knight of the slowest level outside the garden's hedge ring, its target standing inside, held
// at the hedge some six units from the end of an arc, in each quadrant and with the gap on either
// hand: it rides round the near end of the arc, through the gap, and reaches its target in about
// the time the way takes it. Going round the far end of the arc, some thirty units along the
// hedge, or back and forth along it, takes it far longer.
TEST(OpponentsFinish, AKnightHeldAtTheGardenHedgeRingRidesRoundTheNearEndOfTheArcInEveryQuadrant) {
    ASSERT_TRUE(std::filesystem::exists(GARDEN)) << GARDEN;
    constexpr float DEGREE = PI / 180.0f;
    constexpr float ARC_HALF_SPAN = 33.75f * DEGREE; // the arcs are centred on the diagonals
    constexpr float INTO_THE_ARC = 12.0f * DEGREE;   // the gap's edge some six units along the hedge
    constexpr float BOUND = 30.0f;                   // seconds
    constexpr float REACHED = 6.0f;                  // the critical distance: it attacks from here
    for (int quadrant = 0; quadrant < 4; ++quadrant) {
        for (const float hand : {1.0f, -1.0f}) { // the gap on the knight's right, then on its left
            const float arcCentre = PI / 4.0f + static_cast<float>(quadrant) * PI / 2.0f;
            // Facing the centre, the knight's right hand is anticlockwise round the ring.
            const float bearing = arcCentre + hand * (ARC_HALF_SPAN - INTO_THE_ARC);
            SCOPED_TRACE("quadrant " + std::to_string(quadrant) + (hand > 0.0f ? ", gap on the right" : ", gap on the left"));
            EnvironmentMeshCMP garden;
            EnvironmentSYS::instance().loadEnvironmentOBJ(GARDEN, garden);
            KnightWorld world{std::move(garden)};
            HeldLevel level{0.5f};
            vexil::SeededRandom random{29};
            vexil::ScopedService<IRandom> seam{random};

            // The target stands inside the ring on the axis through that gap; the way straight to it
            // crosses the arc next to the knight.
            const float axis = arcCentre + hand * PI / 4.0f;
            const float tx = 14.0f * std::cos(axis), ty = 14.0f * std::sin(axis);
            const float kx = 32.0f * std::cos(bearing), ky = 32.0f * std::sin(bearing);
            const auto target = world.addKnight<PlayerTag>(tx, ty, 0.0f, axis);
            const auto knight = world.addKnight<AITag>(kx, ky, 0.0f, std::atan2(ty - ky, tx - kx));
            AI_SYS::instance().initEntity(world.component<AI_CMP>(knight));

            float seconds = 0.0f;
            bool reached = false;
            while (seconds < BOUND && !reached) {
                AI_SYS::instance().update(world.store(), KnightWorld::FRAME);
                world.step();
                seconds += KnightWorld::FRAME;
                ASSERT_TRUE(world.has(knight) && world.has(target));
                world.knight(target).health = KnightCMP::MAX_HEALTH; // it only stands there
                const TransformCMP& from = world.at(knight);
                const TransformCMP& to = world.at(target);
                reached = std::hypot(to.x - from.x, to.y - from.y) < REACHED;
            }
            EXPECT_TRUE(reached) << "still " << std::hypot(world.at(target).x - world.at(knight).x,
                                                           world.at(target).y - world.at(knight).y)
                                 << " units from its target after " << BOUND << " s, at radius "
                                 << radius(world.at(knight));
        }
    }
}

// Two computer knights that meet side by side, riding opposite ways, track each other with their
// lances couched and circle about each other, mirror images, without ever lining a lance up. One of
// them must break off within a few seconds (ride out, come back at a charge) so that lances land:
// no stretch at close range without a hit lasts long.
TEST(OpponentsFinish, TwoKnightsCirclingEachOtherAtCloseRangeComeToBlowsWithinAFewSeconds) {
    for (const float level : {1.0f, 2.0f}) {
        SCOPED_TRACE("level " + std::to_string(level));
        EnvironmentMeshCMP field; // room enough that a chase never leaves it
        mesh_fixtures::addFloor(field, -150.0f, -150.0f, 150.0f, 150.0f, 0.0f, 30.0f);
        KnightWorld world{std::move(field)};
        HeldLevel held{level};
        vexil::SeededRandom random{7011};
        vexil::ScopedService<IRandom> seam{random};
        const auto a = world.addKnight<AITag>(-2.0f, 0.0f, 0.0f, PI / 2.0f);
        const auto b = world.addKnight<AITag>(2.0f, 0.0f, 0.0f, -PI / 2.0f);
        for (const auto id : {a, b}) AI_SYS::instance().initEntity(world.component<AI_CMP>(id));

        float quiet = 0.0f, longestQuiet = 0.0f;
        int hits = 0;
        for (int frame = 0; frame < 60 * 40; ++frame) {
            AI_SYS::instance().update(world.store(), KnightWorld::FRAME);
            world.step();
            ASSERT_TRUE(world.has(a) && world.has(b));
            KnightCMP& ka = world.knight(a);
            KnightCMP& kb = world.knight(b);
            const bool struck = ka.hitCooldown > 0.0f || kb.hitCooldown > 0.0f;
            hits += (ka.hitCooldown == FightSYS::HIT_COOLDOWN ? 1 : 0) + (kb.hitCooldown == FightSYS::HIT_COOLDOWN ? 1 : 0);
            const float apart = std::hypot(world.at(a).x - world.at(b).x, world.at(a).y - world.at(b).y);
            quiet = struck || apart > 12.0f ? 0.0f : quiet + KnightWorld::FRAME;
            longestQuiet = std::max(longestQuiet, quiet);
            ka.health = kb.health = KnightCMP::MAX_HEALTH; // the fight goes on for the whole run
        }
        EXPECT_GE(hits, 4) << "lances landed in 40 s";
        EXPECT_LT(longestQuiet, 8.0f) << "at close range without a hit for that long";
    }
}

// Whole matches of six computer knights, several seeds per arena and level, at the levels that
// the adaptive difficulty reaches from its first-start level: each ends with one knight left, and
// in a time a player would sit through. The slowest knights, at the lowest level, are the ones that
// get stuck on scenery and chase what they cannot reach; the seeds are enough that a match hangs on
// that somewhere when the knights do not get free.
TEST(OpponentsFinish, MatchesOfComputerKnightsEndOnEveryArenaAtLowMiddleAndTopLevels) {
    HeadlessServices services;
    struct Level {
        float level;
        float bound; // seconds
    };
    constexpr int SEEDS = 3;
    for (const Level level : {Level{0.5f, 600.0f}, Level{1.0f, 300.0f}, Level{3.0f, 300.0f}}) {
        for (int arena = 0; arena < HeadlessMatch::ARENAS; ++arena) {
            for (int k = 0; k < SEEDS; ++k) {
                const std::uint32_t seed = 3 + static_cast<std::uint32_t>(arena + HeadlessMatch::ARENAS * k);
                SCOPED_TRACE("level " + std::to_string(level.level) + ", arena " + std::to_string(arena) + ", seed " +
                             std::to_string(seed));
                vexil::SeededRandom random{seed};
                vexil::ScopedService<IRandom> seam{random};
                HeadlessMatch match{arena, seed, level.level};
                const HeadlessMatch::Result result = match.play(level.bound);
                EXPECT_TRUE(result.ended) << "not over after " << result.seconds << " s";
                EXPECT_FALSE(result.nonFinite);
            }
        }
    }
    g_config = AIConfigData{};
    isConfigLoaded = false;
}

} // namespace
