#pragma once
// Turns lance hits into damage: counts each knight's hit immunity down, applies a lance hit's
// damage and knock-back (a raised shield takes one hit instead), plays the hit, death and kill
// voices, shows the sparks, reports the death of the player's knight and removes computer
// knights a lance killed. Also launches knights hit by the boot kick. Stateless.
//
// The lance-hit results are those CollisionSYS wrote at the end of the previous frame; the
// attacker is resolved by entity id (CollisionSYS::otherKnight), and a hit whose attacker is
// unknown or gone does nothing here.
#include <cstdint>
#include <vector>
#include "components/Components.hpp"

class FightSYS {
public:
    static constexpr float HIT_COOLDOWN = 0.5f;        // seconds of immunity after a hit
    static constexpr float DAMAGE_BASE = 8.0f;         // damage = min(|attacker speed| * 1.5 + 8, 30)
    static constexpr float DAMAGE_PER_SPEED = 1.5f;
    static constexpr float DAMAGE_CAP = 30.0f;
    static constexpr float KNOCKBACK_BASE = 20.0f;     // push = 20 + 0.05 * attacker's signed speed
    static constexpr float KNOCKBACK_PER_SPEED = 0.05f;
    static constexpr float KNOCKBACK_LIFT = 1.5f;
    static constexpr float PUSH_DEAD_ZONE = 0.001f;    // contact this close on the ground plane: no push
    static constexpr float KICK_SPEED = 50.0f;
    static constexpr float KICK_LIFT = 10.0f;
    static constexpr float KICK_STAGGER = 0.3f;
    static constexpr float KICK_DEAD_ZONE = 0.1f;      // a knight this close to the kicker is not moved

    static const FightSYS& instance();

    // One fight step; `playerDied` tells whether the player's knight was killed by a lance in it.
    void update(vexil::EntityManager& store, bool& playerDied, float dt) const;
    void processLanceHit(vexil::EntityManager& store, const vexil::EntityManager::EntityNew& entity,
                         CollisionCMP& collision, KnightCMP& knight, TransformCMP& transform, bool& playerDied,
                         std::vector<std::uint64_t>& toRemove) const;
    // Does nothing for an entity without a BootKickCMP.
    void updateBootKick(const vexil::EntityManager::EntityNew& entity, vexil::EntityManager& store, KnightCMP& knight,
                        TransformCMP& transform, float dt) const;
    void updateHitTimer(KnightCMP& knight, float dt) const;

    // The damage of a lance hit from an attacker at `attackerSpeed`, before the shield.
    static float lanceDamage(float attackerSpeed);

private:
    FightSYS() = default;
};
