#pragma once
// Powerup barrels of a match the game runs itself (never in one connected to a server): every 5 to
// 10 s a barrel of a random item appears 20 units above a random point within 50 units of the
// arena's centre, unless 8 uncollected barrels already wait, and falls at 3 units per second to
// its ground height, 1.5 above the floor under it, where the item pass takes it over.
//
// A barrel lands only where knights can ride up to it (ReachableFloor: floor they reach from the
// spawn points, clear of walls), never inside or on top of scenery they cannot climb: a point
// elsewhere is drawn again, up to MAX_DRAWS times, and then the nearest such spot is taken. With
// no arena mesh in the store (or one without such floor) the first point is taken, at ground
// height 1.5.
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

class ReachableFloor;

class ItemSpawnSYS {
public:
    static constexpr float DROP_HEIGHT = 20.0f;
    static constexpr float ARENA_RADIUS = 50.0f;   // barrels fall within this distance of the centre
    static constexpr int MAX_WAITING = 8;          // no barrel is added while this many are uncollected
    static constexpr float GROUND_LIFT = 1.5f;     // a landed barrel's centre height above the floor
    static constexpr int MAX_DRAWS = 32;           // points drawn for one barrel before the nearest good spot is taken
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

    // The floor barrels may land on in the arena of `mesh`, worked out now when the mesh has none
    // or the one it has describes other triangles (a match loading its arena asks for it, so that
    // no frame of the match pays for it). Kept in the mesh, shared with copies made after.
    static const ReachableFloor& floorOf(EnvironmentMeshCMP& mesh);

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
