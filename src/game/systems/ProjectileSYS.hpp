#pragma once
// Thrown lances: each flies straight over the ground plane at its speed, hits the first knight
// (not its thrower, not one that is out or still in its hit cooldown) that comes within 3 units on
// the ground plane, and is gone after its lifetime. A hit on a raised, unbroken shield breaks the
// shield and costs no health. Spent lances, and computer knights a hit killed, are removed after
// the pass. Runs in every kind of match.
#include <cstdint>
#include <vector>

#include "components/Components.hpp"
#include "systems/DefeatedKnights.hpp"

class ProjectileSYS {
public:
    static constexpr float HIT_REACH = 3.0f;     // ground-plane units, strictly closer hits
    static constexpr float HIT_COOLDOWN = 0.5f;  // seconds a struck knight cannot be hit again

    static ProjectileSYS& instance();

    ProjectileSYS(const ProjectileSYS&) = delete;
    ProjectileSYS& operator=(const ProjectileSYS&) = delete;

    // Movement and expiry, hits, then removal of the spent lances and the killed knights.
    void update(vexil::EntityManager& em, float dt);
    void updateProjectileMovement(vexil::EntityManager& em, float dt);
    void checkProjectileCollisions(vexil::EntityManager& em);

private:
    ProjectileSYS() = default;

    std::vector<std::uint64_t> toDestroy; // spent lances of this update
    DefeatedKnights defeated;
};
