#pragma once
// A match store for tests of the computer opponents: knights placed by hand, the difficulty held
// in memory at a chosen level (nothing read from or written to the run directory), scripted dice
// and a recording item system. Puts the difficulty and the live tuning back afterwards.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "support/ScriptedRandom.hpp"
#include "support/TemporaryWorkingDirectory.hpp"
#include "systems/IItemSYS.hpp"

class RecordingItems final : public IItemSYS {
public:
    struct Use {
        std::uint64_t user;
        ItemType item;
    };
    std::vector<Use> uses;
    void forceUseItem(vexil::EntityManager&, vexil::EntityManager::EntityNew& user, TransformCMP&,
                      KnightCMP& knight) override {
        uses.push_back({user.id, knight.currentItem});
        knight.currentItem = ItemType::None;
    }
};

class AIMatchFixture {
public:
    explicit AIMatchFixture(float level = 3.0f);
    ~AIMatchFixture();
    AIMatchFixture(const AIMatchFixture&) = delete;
    AIMatchFixture& operator=(const AIMatchFixture&) = delete;

    // A computer knight at (x, y, z), facing `heading`, its steering values from the level.
    std::uint64_t addOpponent(float x, float y, float z = 0.0f, float heading = 0.0f);
    // The local player's knight at (x, y, z).
    std::uint64_t addPlayer(float x, float y, float z = 0.0f);
    // A powerup barrel on the ground at (x, y, z).
    std::uint64_t addPowerup(ItemType type, float x, float y, float z = 0.0f);

    vexil::EntityManager::EntityNew& entity(std::uint64_t id) { return *em->getEntityById(id); }
    template <typename Component>
    Component& get(std::uint64_t id) {
        return em->getComponent<Component>(entity(id));
    }
    // Runs the AI's perception for one opponent now, whatever its timer says.
    void perceive(std::uint64_t id);

    TemporaryWorkingDirectory directory;
    std::unique_ptr<vexil::EntityManager> em = std::make_unique<vexil::EntityManager>();
    ScriptedRandom random;
    vexil::ScopedService<IRandom> randomSeam{random};
    RecordingItems items;
    vexil::ScopedService<IItemSYS> itemSeam{items};
};
