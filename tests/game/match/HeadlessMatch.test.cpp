#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "match/HeadlessMatch.hpp"
#include "ServiceSeam.hpp"
#include "TestPaths.hpp"
#include "match/HeadlessServices.hpp"
#include "save/AIConfigFile.hpp"
#include "scenes/GameScene.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "system/SeededRandom.hpp"
#include "systems/ItemSpawnSYS.hpp"
#include "systems/ai/HeldAIConfig.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;
using enum MatchStep;

constexpr float MAX_SECONDS = 1200.0f;
constexpr float LEVEL = 2.0f;

std::string names(const std::vector<MatchStep>& steps) {
    std::string text;
    for (MatchStep step : steps) text += std::string{matchStepName(step)} + " ";
    return text;
}

// Whole offline matches on the generated arenas, with content from the run directory and no
// window, sound or GPU; the difficulty file is never touched (checked in a directory of their own).
struct HeadlessMatchTest : ::testing::Test {
    TemporaryWorkingDirectory directory;
    HeadlessServices services;
    AIConfigData keptConfig{g_config};

    HeadlessMatchTest() {
        for (const char* shared : {"assets", "shaders"})
            std::filesystem::create_directory_symlink(std::filesystem::path{TORVANE_RUN_DIR} / shared, shared);
    }
    ~HeadlessMatchTest() override {
        g_config = keptConfig;
        GameScene::selectedLevelIndex = 0;
    }

    HeadlessMatch::Result play(int arena, std::uint32_t seed, HeadlessMatch::Player player = HeadlessMatch::Player::AI,
                               float level = LEVEL) {
        vexil::SeededRandom random{seed};
        vexil::ScopedService<IRandom> seam{random};
        HeadlessMatch match{arena, seed, level, player};
        const HeadlessMatch::Result result = match.play(MAX_SECONDS);
        // Whatever the match made and removed along the way, no pool came near its end.
        EXPECT_LT(match.store().componentCount<ParticleCMP>(), 900u);
        EXPECT_LT(match.store().entityCount(), 900u);
        return result;
    }
};

TEST_F(HeadlessMatchTest, SixKnightsFightToTheLastOneOnEveryArenaAndASeedReplaysTheMatch) {
    for (int arena = 0; arena < HeadlessMatch::ARENAS; ++arena) {
        SCOPED_TRACE("arena " + std::to_string(arena));
        const std::uint32_t seed = 20 + static_cast<std::uint32_t>(arena);
        const HeadlessMatch::Result first = play(arena, seed);
        EXPECT_TRUE(first.ended) << "not over after " << first.seconds << " s";
        EXPECT_FALSE(first.nonFinite);
        EXPECT_FALSE(first.winner.empty());
        EXPECT_GT(first.lanceHits, 0u) << "nobody is put out of a match without being hit";

        const HeadlessMatch::Result again = play(arena, seed);
        EXPECT_EQ(again.winner, first.winner);
        EXPECT_EQ(again.winnerRole, first.winnerRole);
        EXPECT_EQ(again.frames, first.frames);
        EXPECT_EQ(again.lanceHits, first.lanceHits);
        EXPECT_EQ(again.fallsOffArena, first.fallsOffArena);
    }
    EXPECT_FALSE(std::filesystem::exists(AI_CONFIG_FILE)) << "the held difficulty reads and writes no file";
}

// A player who never touches the keys: the knight is not steered by the AI and never drives
// itself, while the opponents play on around it.
TEST_F(HeadlessMatchTest, AnIdlePlayersKnightIsNeverDrivenAndTheOpponentsPlayOn) {
    vexil::SeededRandom random{3};
    vexil::ScopedService<IRandom> seam{random};
    HeadlessMatch match{1, 3, 3.0f, HeadlessMatch::Player::Idle};
    Entity& player = *match.store().getEntityById(match.playerId());
    EXPECT_FALSE(player.hasComponent<AI_CMP>());
    bool opponentsMoved = false;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        match.step();
        Entity* knight = match.store().getEntityById(match.playerId());
        ASSERT_NE(knight, nullptr);
        const KnightCMP& rider = match.store().getComponent<KnightCMP>(*knight);
        ASSERT_EQ(rider.throttle, 0.0f) << "frame " << frame;
        ASSERT_FALSE(rider.charging) << "frame " << frame;
        match.store().foreach<vexil::TypeList<KnightCMP>, vexil::TypeList<AITag>>(
            [&](Entity&, KnightCMP& opponent) { opponentsMoved = opponentsMoved || opponent.throttle != 0.0f; });
    }
    EXPECT_TRUE(opponentsMoved);
}

// A run of several matches in one process plays each as if it were the first: nothing a match
// leaves behind (the effects' cadences draw from the rand() the fight and physics share) may
// reach the next one, or a seed would not replay its match. The seed is one whose result moved
// with what was played before it.
TEST_F(HeadlessMatchTest, AMatchPlaysTheSameAloneAsAfterOtherMatchesInTheProcess) {
    constexpr int ARENA = 3;
    constexpr std::uint32_t SEED = 6;
    constexpr float QUICK_LEVEL = 3.0f; // half a minute of match

    const HeadlessMatch::Result first = play(ARENA, SEED, HeadlessMatch::Player::Idle, QUICK_LEVEL);
    ASSERT_TRUE(first.ended);
    for (const std::uint32_t earlier : {SEED - 1, SEED - 2}) {
        SCOPED_TRACE("after seed " + std::to_string(earlier));
        play(ARENA, earlier, HeadlessMatch::Player::Idle, QUICK_LEVEL);
        const HeadlessMatch::Result again = play(ARENA, SEED, HeadlessMatch::Player::Idle, QUICK_LEVEL);
        EXPECT_EQ(again.winnerRole, first.winnerRole);
        EXPECT_EQ(again.frames, first.frames);
        EXPECT_EQ(again.lanceHits, first.lanceHits);
        EXPECT_EQ(again.fallsOffArena, first.fallsOffArena);
        EXPECT_EQ(again.itemUses, first.itemUses);
    }
}

// The simulation is the match scene's own frame, not a copy of it: from the first frame after
// loading, a headless match with an idle player runs the same steps, and moves the knights to
// the same places, as the scene driven frame by frame with nobody at the keys.
TEST_F(HeadlessMatchTest, RunsTheMatchScenesOwnOfflineFrameStepForStep) {
    constexpr std::uint32_t seed = 9;
    constexpr int FRAMES = 60 * 12; // the countdown, the start delay and some fighting

    auto knightsOf = [](vexil::EntityManager& store) {
        std::vector<float> places;
        store.foreach<vexil::TypeList<KnightCMP, TransformCMP>>([&](Entity&, KnightCMP& knight, TransformCMP& at) {
            places.insert(places.end(), {at.x, at.y, at.z, static_cast<float>(knight.health)});
        });
        return places;
    };

    std::vector<MatchStep> simulated;
    std::vector<float> simulatedKnights;
    {
        vexil::SeededRandom random{seed};
        vexil::ScopedService<IRandom> seam{random};
        HeadlessMatch match{3, seed, LEVEL, HeadlessMatch::Player::Idle};
        match.setFrameTrace(&simulated);
        for (int frame = 0; frame < FRAMES; ++frame) match.step();
        match.setFrameTrace(nullptr);
        simulatedKnights = knightsOf(match.store());
    }

    std::vector<MatchStep> played;
    std::vector<float> playedKnights;
    {
        vexil::SeededRandom random{seed};
        vexil::ScopedService<IRandom> seam{random};
        HeldAIConfig level{LEVEL};
        vexil::ScopedService<IAIConfigStore> levelSeam{level};
        std::srand(seed);
        ItemSpawnSYS::instance().seed(seed);
        ItemSpawnSYS::instance().reset();
        GameScene::selectedLevelIndex = 3;
        GameScene scene;
        scene.onEnter();
        while (scene.isLoading()) scene.update();
        scene.store().getComponent<KnightCMP>(*scene.store().getEntityById(
            scene.store().getSingletonComponent<PlayerSharedCMP>().playerEntity)).name = "Jugador";
        scene.setFrameTrace(&played);
        for (int frame = 0; frame < FRAMES; ++frame) scene.update();
        scene.setFrameTrace(nullptr);
        playedKnights = knightsOf(scene.store());
        scene.teardown();
    }
    ASSERT_FALSE(simulated.empty());
    EXPECT_EQ(names(simulated), names(played));
    EXPECT_EQ(simulatedKnights, playedKnights);

    // And the frames are the scene's offline ones: the countdown first, then the whole match order.
    const std::vector<MatchStep> counting{Countdown,  Physics,   Environment, DamageNumbers, DeathPass,
                                          MatchState, Voices,    Items,       Particles,     Targeting,
                                          Projectiles, Collision, Camera,     Audio,         PreRender};
    const std::vector<MatchStep> playing{PlayerControl, Physics,   Environment, DamageNumbers, DeathPass,
                                         MatchState,    AI,        Fight,       Voices,        Items,
                                         Particles,     Targeting, Projectiles, Collision,     ItemSpawns,
                                         Traps,         Camera,    Audio,       PreRender};
    const std::vector<MatchStep> firstFrame(simulated.begin(), simulated.begin() + static_cast<long>(counting.size()));
    EXPECT_EQ(names(firstFrame), names(counting));
    const std::vector<MatchStep> lastFrame(simulated.end() - static_cast<long>(playing.size()), simulated.end());
    EXPECT_EQ(names(lastFrame), names(playing));
}

} // namespace
