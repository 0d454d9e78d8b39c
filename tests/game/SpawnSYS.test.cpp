/*
 * Checks that starting a match puts opponent knights on distinct spawn points, each with a skin, a
 * drawn name, a mount, AI tuning and collision boxes taken from the game content, without a GPU.
 * SpawnSYS is a singleton, so every test and every loop pass makes a fresh entity store and calls
 * reset before init; the fixture also resets the spawner and the global AI config when it is built
 * and destroyed, and restores the opponent count, so no state carries into the next test. Random
 * draws come from a scripted source installed through a service seam, so the tests choose what the
 * spawner draws. Opponents are read back by querying AITag entities.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/Animation.hpp"
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "content/GameContent.hpp"
#include "save/AIConfigFile.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/ScriptedRandom.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "systems/SpawnSYS.hpp"
#include "systems/ai/OpponentSkins.hpp"
#include "types/Model.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;

// One opponent as the tests compare it: position, skin row and name. The defaulted == lets two
// whole matches be compared as vectors.
struct Spawned {
    float x, y;
    std::int32_t skin;
    std::string name;
    bool operator==(const Spawned&) const = default;
};

// Opponent spawning in a match store, with content from the run directory and no GPU.
struct SpawnTest : ::testing::Test {
    HeadlessFrontEnd services;
    ScriptedRandom random;
    // While this seam lives, the spawner's IRandom requests reach `random`. Members are destroyed
    // in reverse order, so the seam goes before the source it points at.
    vexil::ScopedService<IRandom> randomSeam{random};
    std::unique_ptr<vexil::EntityManager> em = std::make_unique<vexil::EntityManager>();
    // The reference reaches a singleton that outlives each test, so the constructor and destructor
    // must reset it.
    SpawnSYS& spawner = SpawnSYS::instance();

    SpawnTest() {
        spawner.reset();
        g_config = AIConfigData{};
        // Level 2 tuning is what the first test checks, as a steering time constant of 0.15 / 2.
        g_config.setTuningFromLevel(2.0f);
    }
    ~SpawnTest() override {
        spawner.reset();
        // One test changes the opponent count, so it is put back here for the tests that follow.
        spawner.opponents = SpawnSYS::OPPONENTS;
        g_config = AIConfigData{};
    }

    std::vector<Spawned> opponents() {
        std::vector<Spawned> found;
        // Only entities tagged AITag that have all three components are listed, in the order the
        // store walks them.
        em->foreach<vexil::TypeList<TransformCMP, KnightCMP, AISkinCMP>, vexil::TypeList<AITag>>(
            [&](Entity&, TransformCMP& t, KnightCMP& k, AISkinCMP& s) { found.push_back({t.x, t.y, s.skinIndex, k.name}); });
        return found;
    }
};

TEST_F(SpawnTest, FiveOpponentsStandOnDistinctPointsDressedInTheirSkins) {
    vexil::ResourceManager& cache = vexil::ResourceManager::instance();
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        em = std::make_unique<vexil::EntityManager>();
        spawner.reset();
        random.seedValue = seed;
        // The fifth queued value follows 18 + 19 × seed, so it changes with each seed: 37 for seed
        // 1 and 246 for seed 12.
        random.queue({0, 1, 2, 3, 18 + 19 * static_cast<int>(seed)});
        spawner.init(*em);

        std::set<std::pair<float, float>> points;
        int count = 0;
        // AI_CMP and Model3D_CMP are required here too, so an opponent missing either is not
        // counted and the count of five fails.
        em->foreach<vexil::TypeList<TransformCMP, KnightCMP, Model3D_CMP, AISkinCMP, AI_CMP>, vexil::TypeList<AITag>>(
            [&](Entity& e, TransformCMP& t, KnightCMP& k, Model3D_CMP& m, AISkinCMP& s, AI_CMP& ai) {
                ++count;
                points.insert({t.x, t.y});
                EXPECT_TRUE(std::any_of(SpawnSYS::SPAWN_POINTS.begin(), SpawnSYS::SPAWN_POINTS.end(),
                                        [&](const TransformCMP& p) { return p.x == t.x && p.y == t.y && p.z == t.z; }));
                // ASSERT only leaves this lambda, but it keeps the OPPONENT_SKINS lookup below in
                // range.
                ASSERT_GE(s.skinIndex, 0);
                ASSERT_LT(s.skinIndex, 8);
                const OpponentSkin& skin = OPPONENT_SKINS[static_cast<std::size_t>(s.skinIndex)];
                EXPECT_EQ(m.model, cache.getModel(skin.model));
                EXPECT_EQ(m.color, skin.color);
                EXPECT_EQ(m.scale, 1.0f);
                EXPECT_EQ(m.rotation, 0.0f);
                EXPECT_EQ(m.wasOnGround, 1);
                ASSERT_NE(m.animator.getCurrentAnimation(), nullptr);
                EXPECT_EQ(m.animator.getCurrentAnimation()->name, "Idle");
                EXPECT_EQ(s.icon, cache.getTexture(skin.portrait));
                EXPECT_EQ(k.jumpEvent, skin.voices->jump);
                EXPECT_EQ(k.chargeVoiceEvent, skin.voices->chargeVoice);
                EXPECT_EQ(k.victoryEvent, skin.voices->victory);
                // Only the first DRAWN_NAMES rows count; a name from a later row fails this check.
                const auto drawn = std::find(OPPONENT_NAMES.begin(), OPPONENT_NAMES.begin() + DRAWN_NAMES, k.name);
                EXPECT_NE(drawn, OPPONENT_NAMES.begin() + DRAWN_NAMES) << k.name;
                EXPECT_EQ(ai.steerTimeConstant, 0.15f / 2.0f) << "steering values from the level";
                EXPECT_EQ(em->getComponent<CollisionCMP>(e).boxCount, 2u) << "body and lance boxes";
                EXPECT_TRUE(e.hasComponent<TargetingCMP>());
                EXPECT_FALSE(em->getComponent<TargetingCMP>(e).hasTarget);

                ASSERT_TRUE(e.hasComponent<MountCMP>());
                const MountCMP& mount = em->getComponent<MountCMP>(e);
                EXPECT_EQ(mount.model, cache.getModel(OPPONENT_MOUNT_MODEL));
                EXPECT_EQ(mount.clipCount, static_cast<std::int32_t>(mount.model->animations.size()));
                EXPECT_EQ(mount.heightOffset, 0.1f);
                EXPECT_EQ(mount.scale, 1.0f);
                // Each colour channel of the mount must be at least 80.
                for (std::uint8_t channel : {mount.color.r, mount.color.g, mount.color.b}) EXPECT_GE(channel, 80);
                EXPECT_EQ(mount.color.a, 255);
                ASSERT_NE(mount.animator.getCurrentAnimation(), nullptr);
                EXPECT_EQ(mount.animator.getCurrentAnimation()->name, "Idle");
            });
        EXPECT_EQ(count, 5);
        EXPECT_EQ(points.size(), 5u);
    }
}

// Each opponent's draw picks among the drawable names the match has not given yet, so five draws
// give five different names, even when the draws repeat.
TEST_F(SpawnTest, NamesComeFromTheDrawsOverTheNamesNotYetGivenAndOnlyFromTheDrawableOnes) {
    struct Case {
        const char* what;
        std::vector<int> draws;
        std::vector<std::size_t> names; // rows of OPPONENT_NAMES
    };
    // The second row's expected names fit each draw taken modulo the names still left, with 19 at
    // first: 0 gives row 0; 18 of 18 left wraps to row 1; 19 mod 17 = 2 gives row 4; 37 mod 16 = 5
    // gives row 8; 2147483647 mod 15 = 7 gives row 11.
    const Case cases[] = {
        {"the same draw five times", {0, 0, 0, 0, 0}, {0, 1, 2, 3, 4}},
        {"draws that once named two pairs alike", {0, 18, 19, 37, 2147483647}, {0, 1, 4, 8, 11}},
        {"the last drawable name each time", {18, 17, 16, 15, 14}, {18, 17, 16, 15, 14}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        em = std::make_unique<vexil::EntityManager>();
        spawner.reset();
        // One queued call per draw, in the order the opponents are spawned.
        for (int draw : row.draws) random.queue({draw});
        spawner.init(*em);
        std::vector<std::string> names;
        for (const Spawned& s : opponents()) names.push_back(s.name);
        std::vector<std::string> expected;
        for (std::size_t name : row.names) expected.emplace_back(OPPONENT_NAMES[name]);
        EXPECT_EQ(names, expected);
    }
}

// The seed alone decides the match. Rerunning seed 77 in a fresh store after a reset must rebuild
// the same opponents, and seed 78 must give a different match.
TEST_F(SpawnTest, TheSameSeedSpawnsTheSameMatch) {
    random.seedValue = 77;
    spawner.init(*em);
    const std::vector<Spawned> first = opponents();
    em = std::make_unique<vexil::EntityManager>();
    spawner.reset();
    spawner.init(*em);
    EXPECT_EQ(opponents(), first);

    em = std::make_unique<vexil::EntityManager>();
    spawner.reset();
    random.seedValue = 78;
    spawner.init(*em);
    EXPECT_NE(opponents(), first);
}

TEST_F(SpawnTest, AMatchSpawnsOnceUntilItIsReset) {
    EXPECT_FALSE(spawner.checkAllAIsDead(*em)) << "nothing spawned yet";
    spawner.init(*em);
    // A second init before any reset spawns nothing more, as the count of five shows.
    spawner.init(*em);
    EXPECT_EQ(opponents().size(), 5u);
    EXPECT_FALSE(spawner.checkAllAIsDead(*em));

    std::vector<std::uint64_t> ids;
    // The ids are gathered first and removed after the walk, so the store is not changed while it
    // is being walked.
    em->foreach<vexil::TypeList<>, vexil::TypeList<AITag>>([&](Entity& e) { ids.push_back(e.id); });
    for (std::uint64_t id : ids) em->removeEntityById(id);
    EXPECT_TRUE(spawner.checkAllAIsDead(*em));

    spawner.reset();
    spawner.init(*em);
    EXPECT_EQ(opponents().size(), 5u);
}

TEST_F(SpawnTest, ADeveloperStartMayAskForFewerOpponentsButNeverMore) {
    // Asking for 9 still gives 5; asking for 0 gives none.
    for (const auto& [asked, spawned] : {std::pair<std::size_t, std::size_t>{0, 0}, {1, 1}, {5, 5}, {9, 5}}) {
        em = std::make_unique<vexil::EntityManager>();
        spawner.reset();
        spawner.opponents = asked;
        spawner.init(*em);
        EXPECT_EQ(opponents().size(), spawned) << asked << " asked for";
        EXPECT_EQ(spawner.checkAllAIsDead(*em), spawned == 0) << "with none, the match is won at once";
    }
}

TEST_F(SpawnTest, AnOpponentModelThatCannotBeLoadedStopsTheGameNamingTheFile) {
    // The loading image is fetched before the death block, so only the missing opponent model can
    // be the file that fails.
    vexil::ResourceManager::instance().getTexture(std::string{GameContent::loadingImg}); // shown while loading
    // The death statement runs in a child process, so the temporary working directory leaves the
    // parent's content paths alone. The regex matches any knight model file under ./assets/glb.
    EXPECT_DEATH(
        {
            TemporaryWorkingDirectory empty; // no content here
            spawner.init(*em);
        },
        "cannot load \\./assets/glb/k_[a-z]+\\.glb: file not found");
}

TEST_F(SpawnTest, AKnightThatHasAMountKeepsIt) {
    auto& knight = em->createEntity();
    MountCMP own{};
    own.scale = 2.0f;
    em->addComponent<MountCMP>(knight, own);
    // The knight already has a mount, so its scale of 2 stays and no model is filled in.
    spawner.addMountToAI(*em, knight);
    EXPECT_EQ(em->getComponent<MountCMP>(knight).scale, 2.0f);
    EXPECT_EQ(em->getComponent<MountCMP>(knight).model, nullptr);
}

} // namespace
