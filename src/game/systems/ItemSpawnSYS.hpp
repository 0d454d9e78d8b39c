#pragma once
// Powerup barrels of a match the game runs itself (never in one connected to a server): every 5 to
// 10 s a barrel of a random item appears 20 units above a random point within 50 units of the
// arena's centre, unless 8 uncollected barrels already wait, and falls at 3 units per second to
// its ground height of 1.5, where the item pass takes it over.
//
// The first interval of each match, and the type and place of every barrel, come from the
// spawner's own engine, seeded once from IRandom::instance().seed() on first use (std::random_device
// in the game) or by seed(); the intervals after the first come from IRandom's draws, the game's
// rand(). The timer is kept across matches.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "components/Components.hpp"

class ItemSpawnSYS {
public:
    static constexpr float DROP_HEIGHT = 20.0f;
    static constexpr float ARENA_RADIUS = 50.0f;   // barrels fall within this distance of the centre
    static constexpr int MAX_WAITING = 8;          // no barrel is added while this many are uncollected
    static constexpr const char* BARREL_MODEL = "./assets/glb/barrel.glb";

    static ItemSpawnSYS& instance();

    ItemSpawnSYS(const ItemSpawnSYS&) = delete;
    ItemSpawnSYS& operator=(const ItemSpawnSYS&) = delete;

    // Draws the first interval of a new match, in [5, 10) s; the timer is not reset.
    void init();
    // Timer, a spawn attempt when the interval is reached, and the fall of falling barrels.
    void update(vexil::EntityManager& em, float dt);
    // Builds one barrel of a random item at a random place. A full pool throws "No space left in
    // the slotmap" and leaves no half-built barrel.
    void spawnRandomItem(vexil::EntityManager& em);

    // Reseeds the spawner's engine (the headless match and tests replay a run from one seed).
    void seed(std::uint32_t value) { rng.emplace(value); }
    // Puts the timer and interval back as a new run starts them.
    void reset();

    float spawnTimer{0.0f};     // seconds since the last attempt
    float spawnInterval{10.0f}; // seconds between attempts
    std::vector<ItemType> spawnableItems{ItemType::SpeedBoost, ItemType::HealthRegen, ItemType::LanceProjectile,
                                         ItemType::Shield,     ItemType::Spring,      ItemType::Scarecrow,
                                         ItemType::KnockbackBoost, ItemType::BootKick, ItemType::Dash,
                                         ItemType::ControlLoss, ItemType::PositionSwap};

private:
    ItemSpawnSYS() = default;
    std::mt19937& engine();

    std::optional<std::mt19937> rng;
};
