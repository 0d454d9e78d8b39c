#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// What a computer knight remembers of its pursuit from frame to frame: how its way to a powerup
// goes and which powerups it gave up as out of reach, and how a close fight with the knight it is
// after goes. Plain data; the AI system keeps one per knight for a match.
struct AIPursuit {
    // A close fight: at close range, then riding out for a run-up, then back at a charge.
    enum class Duel : std::uint8_t { Close, RunningOut, ComingBack };

    struct GivenUp {
        std::uint64_t item{0};  // powerup entity id (0: free slot)
        float remaining{0.0f};  // seconds before it may be chosen again
    };
    static constexpr std::size_t GIVEN_UP_ITEMS = 4;

    std::uint64_t item{0};            // powerup chosen by the last perception (0: none)
    float itemX{0.0f}, itemY{0.0f};   // where it lies
    std::uint64_t trackedItem{0};     // powerup whose progress is measured
    float nearest{0.0f};              // nearest ground distance reached to it
    float sinceNearer{0.0f};          // seconds since it last came clearly nearer
    std::array<GivenUp, GIVEN_UP_ITEMS> givenUp{};
    std::size_t nextGivenUp{0};       // slot the next given-up powerup takes, round robin

    float stallX{0.0f}, stallY{0.0f}; // where the knight stood when the stall window began
    float stallWindow{0.0f};          // seconds into the stall window
    float detourTime{0.0f};           // seconds left of riding round whatever held the knight
    float detourX{0.0f}, detourY{0.0f}; // the point it rides to meanwhile
    float goalX{0.0f}, goalY{0.0f};   // the point it is after when it is not riding round
    bool targetChosen{false};         // a target point has been chosen since the way round was
                                      // written into it: by a perception, the run-up of a close
                                      // fight or the tree's return to the centre
    std::int8_t detourSide{0};        // side of its last way round: +1 left, -1 right, 0 none yet
    float sinceDetour{0.0f};          // seconds since that way round was chosen

    std::uint64_t foe{0};             // knight of the close fight (0: none)
    Duel duel{Duel::Close};
    float closeTime{0.0f};            // seconds at close range without a lance hit either way
    float phaseTime{0.0f};            // seconds in the running-out or coming-back phase

    // Whether the powerup is one given up and not yet forgotten.
    bool hasGivenUp(std::uint64_t powerup) const {
        for (const GivenUp& given : givenUp)
            if (given.item == powerup && given.remaining > 0.0f) return true;
        return false;
    }
};
