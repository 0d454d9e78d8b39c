#include <gtest/gtest.h>

#include <string>

#include "HeadlessMatch.hpp"
#include "HeadlessServices.hpp"
#include "ServiceSeam.hpp"
#include "system/SeededRandom.hpp"

namespace {

constexpr float MAX_SECONDS = 1200.0f;
constexpr float LEVEL = 2.0f; // at level 1 the last two AI knights rarely finish each other off

// Whole AI-versus-AI matches on the generated arenas, with content from the run directory and no
// window, sound or GPU.
struct HeadlessMatchTest : ::testing::Test {
    HeadlessServices services;

    HeadlessMatch::Result play(int arena, std::uint32_t seed) {
        vexil::SeededRandom random{seed};
        vexil::ScopedService<IRandom> seam{random};
        HeadlessMatch match{arena, seed, LEVEL};
        const HeadlessMatch::Result result = match.play(MAX_SECONDS);
        // Whatever the match made and removed along the way, no pool came near its end.
        EXPECT_LT(match.store().componentCount<ParticleCMP>(), 900u);
        EXPECT_LT(match.store().entityCount(), 900u);
        return result;
    }
};

TEST_F(HeadlessMatchTest, SixAIKnightsFightToTheLastOneOnEveryArenaAndASeedReplaysTheMatch) {
    for (int arena = 0; arena < HeadlessMatch::ARENAS; ++arena) {
        SCOPED_TRACE("arena " + std::to_string(arena));
        const std::uint32_t seed = 20 + static_cast<std::uint32_t>(arena);
        const HeadlessMatch::Result first = play(arena, seed);
        EXPECT_TRUE(first.ended) << "not over after " << first.seconds << " s";
        EXPECT_FALSE(first.nonFinite);
        EXPECT_FALSE(first.winner.empty());

        const HeadlessMatch::Result again = play(arena, seed);
        EXPECT_EQ(again.winner, first.winner);
        EXPECT_EQ(again.winnerRole, first.winnerRole);
        EXPECT_EQ(again.frames, first.frames);
    }
}

} // namespace
