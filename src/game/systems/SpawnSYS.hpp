#pragma once
// Creates the five computer knights of an offline match, each on its own one of eight points
// around the arena, with a skin (model, tint, voices, portrait), a display name, a mount of a
// random colour, its collision boxes and its steering values. The match resets it when a match is
// entered or left, so that each match spawns its own five.
//
// Spawn points and skins come from an engine seeded anew per match from IRandom's seed, the names
// from IRandom's draws (one per opponent, over the names not yet given in the match, so all five
// differ), the mount colours from one engine seeded from IRandom on first use.
#include <array>
#include <optional>
#include <random>

#include "components/Components.hpp"
#include "systems/ai/OpponentSkins.hpp"

class SpawnSYS {
public:
    static SpawnSYS& instance();

    static constexpr std::size_t OPPONENTS = 5;
    static_assert(OPPONENTS <= DRAWN_NAMES, "every opponent of a match needs a name of its own");
    static constexpr std::array<TransformCMP, 8> SPAWN_POINTS{{{50.0f, 0.0f, 0.0f},
                                                               {35.0f, 35.0f, 0.0f},
                                                               {0.0f, 50.0f, 0.0f},
                                                               {-35.0f, 35.0f, 0.0f},
                                                               {-50.0f, 0.0f, 0.0f},
                                                               {-35.0f, -35.0f, 0.0f},
                                                               {0.0f, -50.0f, 0.0f},
                                                               {35.0f, -35.0f, 0.0f}}};

    // Creates the five opponents unless this match already has them. A model or image that cannot
    // be loaded stops the program naming the file.
    void init(vexil::EntityManager& em);
    // The next init spawns again.
    void reset() { initialised = false; }
    // How many opponents init spawns: always OPPONENTS for players; a developer start may ask
    // for fewer (down to none, to reach the end of a match at once).
    std::size_t opponents{OPPONENTS};
    // False before init; after it, whether no entity carries the AITag.
    bool checkAllAIsDead(vexil::EntityManager& em) const;
    // Gives a knight its mount (one it already has is kept; the colour is drawn anyway).
    void addMountToAI(vexil::EntityManager& em, vexil::EntityManager::EntityNew& knight);

private:
    SpawnSYS() = default;
    void spawnOne(vexil::EntityManager& em, std::size_t point, std::size_t skin);
    std::size_t drawFreeName();

    bool initialised{false};
    std::array<bool, DRAWN_NAMES> namesTaken{}; // the names this match's opponents carry
    std::optional<std::mt19937> mountColours; // seeded on first use, kept for the run
};
