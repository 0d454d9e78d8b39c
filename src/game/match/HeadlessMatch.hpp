#pragma once
// An offline match played to its end without a window or sound: the match scene itself, every
// frame of it but the drawing (countdown, start delay, the systems in the scene's own order),
// with the player's knight driven by the computer opponents' AI or left standing. When the
// player's knight is out, its death sequence plays and the match goes on under the spectator's
// view, as for a player who chose to watch. For balancing and for the tests; torvane-sim runs it.
//
// Everything random follows from the seed: the installed IRandom draws and seeds, the standard
// rand() that the physics, fight and effects share, and the barrel spawner's engine. The
// difficulty is held in memory at the given level for the match: "ai_config.dat" is neither read
// nor written, and a result the match reports does not move it.
//
// The caller provides the services the match reaches (HeadlessServices: a renderer, GPU, input,
// sound engine and save record that do nothing; models are loaded but never drawn).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Camera.hpp"
#include "ServiceSeam.hpp"
#include "components/Components.hpp"
#include "match/MatchStep.hpp"
#include "systems/ItemSYS.hpp"
#include "systems/ai/HeldAIConfig.hpp"

class GameScene;

class HeadlessMatch {
public:
    static constexpr int ARENAS = 5;

    // Who rides the player's knight.
    enum class Player {
        AI,   // the computer opponents' AI, as if it were a sixth opponent
        Idle, // nobody: the knight stands where it starts (the keys are never touched)
    };

    struct Result {
        bool ended{false};          // at most one knight was left within the time bound
        bool nonFinite{false};      // some knight's position, motion or heading became NaN or infinite
        std::string winner;         // display name of the last knight standing; "Nadie" when none
        std::string winnerRole;     // "player" or "opponent N" (N = 1..5 in spawn order); empty when none
        float seconds{0.0f};        // match time simulated, from the first frame after loading
        std::uint64_t frames{0};    // frames run
        std::uint32_t lanceHits{0};     // couched-lance hits that reached a knight
        std::uint32_t fallsOffArena{0}; // knights that fell below the arena
        ItemSYS::UseCounts itemUses{};   // items used with an effect in this match, by ItemType value
        ItemSYS::UseCounts playerItemUses{}; // of them, those of the player's knight
    };

    // arena: 0 to 4 (anything else gives arena 0, as the match does); level: the AI difficulty.
    // A collision mesh that cannot be loaded ends the program naming the file, as the game does.
    HeadlessMatch(int arena, std::uint32_t seed, float level = 1.0f, Player player = Player::AI);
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

    // The camera the match looks through (the player's lock-on uses it).
    vexil::Camera camera() const;

    vexil::EntityManager& store();
    std::uint64_t playerId() const { return playerId_; }
    // Every step the match's frames run is appended to `trace` (null stops recording).
    void setFrameTrace(std::vector<MatchStep>* trace);

private:
    bool allFinite();
    std::uint64_t lastStanding(int& alive);

    HeldAIConfig difficulty_;
    vexil::ScopedService<IAIConfigStore> difficultySeam_{difficulty_};
    std::unique_ptr<GameScene> scene_;
    std::uint64_t playerId_{0};
    std::uint64_t firstOpponentId_{0};
    std::uint64_t frames_{0};
    double seconds_{0.0};
    bool nonFinite_{false};
    ItemSYS::UseCounts usesAtStart_{};
    ItemSYS::UseCounts playerUsesAtStart_{};
};
