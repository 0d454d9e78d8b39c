#pragma once
// Scarecrow traps and the stun they give. A trap springs out of the ground (a damped bounce of its
// model's scale over 1.5 s), stands for its lifetime, and fires when a knight other than its owner
// comes strictly within its radius on the ground plane: every knight in reach loses 15 health and,
// the first time in its life, is stunned for 2.5 s (a StunCMP, never removed) and skids on at 15%
// of its velocity, decaying by 0.95 per update. Knights that are out neither fire traps nor are
// caught. Fired and expired traps, and computer knights a trap killed, are removed after the pass.
#include <cstdint>
#include <vector>

#include "components/Components.hpp"
#include "systems/DefeatedKnights.hpp"

class TrapSYS {
public:
    static constexpr float GROW_SECONDS = 1.5f;   // the pop-up animation's length
    static constexpr float FULL_SCALE = 8.0f;     // the model's scale once grown
    static constexpr std::uint8_t DAMAGE = 15;
    static constexpr float STUN_SECONDS = 2.5f;
    static constexpr float STUN_SLIDE = 0.15f;    // share of the velocity kept as the skid
    static constexpr float SLIDE_DECAY = 0.95f;   // per update, whatever the frame time

    static TrapSYS& instance();

    TrapSYS(const TrapSYS&) = delete;
    TrapSYS& operator=(const TrapSYS&) = delete;

    // Lifetimes, triggers, stuns, then removal of the spent traps and the killed knights.
    void update(vexil::EntityManager& em, float dt);
    void updateTrapLifetimes(vexil::EntityManager& em, float dt);
    void checkTrapCollisions(vexil::EntityManager& em);
    void updateStunnedEntities(vexil::EntityManager& em, float dt);

    // The model's scale `t` seconds after the trap was placed.
    static float growScale(float t);

private:
    TrapSYS() = default;

    std::vector<std::uint64_t> toDestroy; // fired or expired traps of this update
    DefeatedKnights defeated;
};
