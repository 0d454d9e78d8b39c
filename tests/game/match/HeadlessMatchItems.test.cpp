#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "ServiceSeam.hpp"
#include "components/EntityFactory.hpp"
#include "match/HeadlessMatch.hpp"
#include "match/HeadlessServices.hpp"
#include "support/RecordingRenderer.hpp"
#include "support/ScriptedInput.hpp"
#include "system/SeededRandom.hpp"
#include "systems/ItemCatalogue.hpp"
#include "systems/ItemSYS.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;
constexpr float LEVEL = 2.0f;

// A seeded offline match with barrels and items, in which the player also presses E twice a
// second. To have every item used by both sides within one match, once a second each knight that
// holds nothing finds a barrel of its next item (1 to 11 in turn) at its feet, the spawner's own
// barrels falling as well, the player's knight is healed to full health every frame and no knight falls to 0. Lock-on sees every
// knight at the screen's centre, so the player's targeted items always have a target.
TEST(HeadlessMatchItems, TheAIAndThePlayerUseEveryItemWithNoCrashOrNaN) {
    HeadlessServices services;
    RecordingRenderer renderer;
    renderer.worldToScreen = {640.0f, 360.0f};
    vexil::ScopedService<IRenderer> rendererSeam{renderer};
    ScriptedInput input;
    vexil::ScopedService<IInputManager> inputSeam{input};
    constexpr std::uint32_t seed = 5;
    vexil::SeededRandom random{seed};
    vexil::ScopedService<IRandom> randomSeam{random};

    HeadlessMatch match{0, seed, LEVEL};
    vexil::EntityManager& em = match.store();
    const ItemSYS::UseCounts usesBefore = ItemSYS::instance().useCounts();
    std::map<std::uint64_t, int> next;
    bool ended = false;
    std::uint64_t frame = 0;
    for (; frame < 60 * 240 && !ended; ++frame) {
        if (frame % 60 == 0) {
            std::vector<std::pair<std::uint64_t, TransformCMP>> feet;
            em.foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](auto& e, TransformCMP& t, KnightCMP& k) {
                if (!k.dead && k.currentItem == ItemType::None && !k.rolling) feet.emplace_back(e.id, t);
            });
            for (const auto& [id, t] : feet) {
                ItemCMP item;
                item.type = static_cast<ItemType>(next[id]++ % itemCatalogue::ITEM_KINDS + 1);
                item.name = std::string{itemCatalogue::displayName(item.type)};
                EntityFactory<PowerupTag>::create(em, t, item);
            }
        }
        // Nobody is put out, so the match lasts the whole four minutes (a match that ends early
        // leaves the player too few barrels to have held every item); the opponents may still be
        // wounded enough to heal, but never below what one hit or a fall takes.
        em.foreach<vexil::TypeList<KnightCMP>>([](Entity&, KnightCMP& knight) {
            if (knight.health < 40) knight.health = 60;
        });
        if (Entity* player = em.getEntityById(match.playerId())) em.getComponent<KnightCMP>(*player).health = 100;
        if (frame % 30 == 0) input.press(KEY_E);
        if (frame % 30 == 15) input.release(KEY_E);
        ended = match.step();
        input.update();
        ASSERT_FALSE(match.play(0.0f).nonFinite) << "frame " << frame;
    }
    const HeadlessMatch::Result result = match.play(0.0f);
    EXPECT_FALSE(result.nonFinite);
    for (int i = 1; i <= itemCatalogue::ITEM_KINDS; ++i) {
        const auto item = static_cast<std::size_t>(i);
        const std::uint64_t all = result.itemUses[item];
        const std::uint64_t player = result.playerItemUses[item];
        EXPECT_EQ(all, ItemSYS::instance().useCounts()[item] - usesBefore[item]);
        EXPECT_GE(player, 1u) << "the player never used " << itemCatalogue::displayName(static_cast<ItemType>(i));
        EXPECT_GE(all - player, 1u) << "the AI never used " << itemCatalogue::displayName(static_cast<ItemType>(i));
    }
}

TEST(HeadlessMatchItems, DescribesItemUsesByDisplayName) {
    ItemSYS::UseCounts uses{};
    uses[1] = 3;
    uses[4] = 1;
    uses[11] = 12;
    EXPECT_EQ(HeadlessMatch::describeItemUses(uses),
              "Speed Boost=3 Health Regen=0 Lance Projectile=0 Shield=1 Spring=0 Scarecrow=0 Knockback Boost=0 "
              "Dash=0 Control Loss=0 Boot Kick=0 Position Swap=12");
}

} // namespace
