#pragma once
// An offline match played to its end without a window or sound, every knight driven by the
// computer opponents' AI (the player's knight too), with the game's own systems in the match's
// frame order at a fixed frame time, powerup barrels and items included (the item key E works
// for the player's knight through the input service). For balancing and for the tests;
// torvane-sim runs it.
//
// Everything random follows from the seed: the installed IRandom draws and seeds, the standard
// rand() that the physics, fight and effects share, and the barrel spawner's engine. The
// difficulty is held in memory at
// the given level: "ai_config.dat" is neither read nor written.
//
// The caller provides the services the game reaches (a renderer and a GPU uploader that do
// nothing will do: models are loaded for the opponents' skins but never drawn).
#include <cstdint>
#include <memory>
#include <string>

#include "Camera.hpp"
#include "components/Components.hpp"
#include "systems/ItemSYS.hpp"

class HeadlessMatch {
public:
    static constexpr float FRAME_TIME = 1.0f / 60.0f; // seconds of match per frame
    static constexpr int ARENAS = 5;

    struct Result {
        bool ended{false};          // at most one knight was left within the time bound
        bool nonFinite{false};      // some knight's position, motion or heading became NaN or infinite
        std::string winner;         // display name of the last knight standing; "Nadie" when none
        std::string winnerRole;     // "player" or "opponent N" (N = 1..5 in spawn order); empty when none
        float seconds{0.0f};        // simulated time
        std::uint64_t frames{0};    // frames run
        ItemSYS::UseCounts itemUses{};   // items used with an effect in this match, by ItemType value
        ItemSYS::UseCounts playerItemUses{}; // of them, those of the player's knight
    };

    // arena: 0 to 4 (anything else gives arena 0, as the match does); level: the AI difficulty.
    HeadlessMatch(int arena, std::uint32_t seed, float level = 1.0f);
    ~HeadlessMatch();
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    // Plays frames until one knight is left or `maxSeconds` of match time have passed, or a value
    // becomes non-finite. A full component pool throws "No space left in the slotmap".
    Result play(float maxSeconds);
    // One frame of the match; returns whether the match has ended.
    bool step();

    // The collision mesh of an arena, as the match table names it.
    static const char* collisionPath(int arena);
    // "Speed Boost=3 Shield=1 ..." for every item, in ItemType order.
    static std::string describeItemUses(const ItemSYS::UseCounts& uses);

    // The camera the player's lock-on looks through: behind the player's knight, looking at it.
    vexil::Camera camera() const { return camera_; }

    vexil::EntityManager& store() { return *store_; }
    std::uint64_t playerId() const { return playerId_; }

private:
    void build(int arena);
    void deathPass();
    bool allFinite();
    void dropSoundsAndEffects();
    void followPlayer();
    std::uint64_t lastStanding(int& alive);

    std::unique_ptr<vexil::EntityManager> store_;
    std::uint64_t playerId_{0};
    std::uint64_t firstOpponentId_{0};
    std::uint64_t frames_{0};
    bool nonFinite_{false};
    vexil::Camera camera_{};
    ItemSYS::UseCounts usesAtStart_{};
    ItemSYS::UseCounts playerUsesAtStart_{};
};
