#pragma once
// The item pass of a match, once per frame in every kind of match: landed barrels bob, spin and
// sparkle; a knight riding through a barrel collects it and a 1.5 s roulette hands it the barrel's
// item; the timed effects of used items run down (speed, regeneration, shield, knock-back, the
// delayed position swap); the local player uses the held item on a press of E, and the computer
// knights through forceUseItem. Collected barrels are removed after the pass.
//
// Knights that are out (dead flag, or 0 health) neither collect barrels nor use items, and no
// timed effect heals them. A targeted item acts only on a consistent target: the user's
// TargetingCMP has its flag and its id, and that id names a knight with a transform in this store;
// anything else leaves the item held. Online the targets are the server's ids (see serverTargets).
#include <array>
#include <cstdint>
#include <vector>

#include "components/Components.hpp"
#include "systems/IItemSYS.hpp"

namespace vexil {
class ModelNew;
}

class ItemSYS final : public IItemSYS {
public:
    using Entity = vexil::EntityManager::EntityNew;
    // Items used with an effect (the item spent), by ItemType value; index 0 is unused.
    using UseCounts = std::array<std::uint64_t, 12>;

    static constexpr float ROULETTE_SECONDS = 1.5f;   // pick-up to held item
    static constexpr float ROULETTE_STEP = 0.1f;      // seconds between the roulette's random values
    static constexpr float DASH_REACH = 20.0f;        // longest dash, world units
    static constexpr float DASH_WALL_GAP = 1.5f;      // a dash stops this short of a wall
    static constexpr float SWAP_DELAY = 1.0f;         // seconds from use to the exchange of places

    static ItemSYS& instance();

    ItemSYS(const ItemSYS&) = delete;
    ItemSYS& operator=(const ItemSYS&) = delete;

    vexil::ModelNew* lanceModel{nullptr};     // thrown lance; owned by the resource cache, set by the match set-up
    vexil::ModelNew* scarecrowModel{nullptr}; // scarecrow trap; likewise
    // Set while the match is connected to a game server: the TargetingCMP ids then come from the
    // server's snapshot and name the server's entities, so targeted items are never resolved here
    // (the server applies them from the item key it receives).
    bool serverTargets{false};

    // Whether the player's keys reach the match this frame. They do not while the player is away
    // from it (an overlay covers it, or the player only watches): a key pressed in the pause must
    // not use the item, nor travel to the server.
    enum class PlayerKeys { Read, Ignored };

    // The whole item pass: bobbing, pick-up, roulette and effects, the item key (unless ignored),
    // then removal of the collected barrels. dt in seconds.
    void update(vexil::EntityManager& em, float dt, PlayerKeys keys);
    void checkItemPickup(vexil::EntityManager& em);
    void updateActiveEffects(vexil::EntityManager& em, float dt);
    // Uses the held item of every player knight on a press of E (InputKey KEY_E), and adds the key
    // to NetSharedCMP::keys in every frame it is held.
    void handleItemUse(vexil::EntityManager& em);

    void forceUseItem(vexil::EntityManager& em, Entity& user, TransformCMP& userTransform,
                      KnightCMP& userKnight) override;

    // --- the effects; each spends the item unless said otherwise ---
    void useSpeedBoost(KnightCMP& knight);
    void useHealthRegen(KnightCMP& knight);
    void useShield(KnightCMP& knight);
    void useSpring(KnightCMP& knight);
    void useKnockbackBoost(KnightCMP& knight);
    void useDash(vexil::EntityManager& em, KnightCMP& knight, TransformCMP& transform);
    // The targeted items keep the item when the user has no consistent target.
    void useControlLoss(vexil::EntityManager& em, KnightCMP& knight, Entity& user);
    void useBootKick(vexil::EntityManager& em, KnightCMP& knight, TransformCMP& transform, Entity& user);
    void usePositionSwap(vexil::EntityManager& em, KnightCMP& knight, Entity& user);
    // The lance and the trap keep the item when their entity cannot be created (a full pool).
    void useScarecrow(vexil::EntityManager& em, Entity& user, const TransformCMP& transform, KnightCMP& knight);
    void useLanceProjectile(vexil::EntityManager& em, Entity& user, const TransformCMP& transform, KnightCMP& knight);

    // How far a dash from here would go: up to DASH_REACH, stopping DASH_WALL_GAP short of a wall.
    float dashDistance(vexil::EntityManager& em, const TransformCMP& from, float heading) const;
    // Items used with an effect since the start of the run, by every knight and by player knights
    // (for torvane-sim and its tests).
    const UseCounts& useCounts() const { return uses; }
    const UseCounts& playerUseCounts() const { return playerUses; }

private:
    ItemSYS() = default;

    void bobBarrels(vexil::EntityManager& em, float dt);
    void updateKnightEffects(vexil::EntityManager& em, Entity& entity, TransformCMP& transform, KnightCMP& knight,
                             float dt);
    void finishSwap(vexil::EntityManager& em, TransformCMP& userTransform, KnightCMP& user);
    void dispatch(vexil::EntityManager& em, Entity& user, TransformCMP& transform, KnightCMP& knight);
    // The knight the user's TargetingCMP names, when the lock is consistent; else null.
    Entity* resolveTarget(vexil::EntityManager& em, const Entity& user) const;

    std::vector<std::uint64_t> toDestroy; // collected barrels, removed at the end of the pass
    bool itemKeyWasDown{false};           // E in the previous call: only a press uses items
    UseCounts uses{};
    UseCounts playerUses{};
};
