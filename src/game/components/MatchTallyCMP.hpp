#pragma once
#include <cstdint>

// Singleton: what happened in this match, counted by the systems that make it happen (for
// balancing: the headless runner reports it per match).
struct MatchTallyCMP {
    std::uint32_t lanceHits{0};     // couched-lance hits that reached a knight, shield hits included
    std::uint32_t fallsOffArena{0}; // knights that fell below the arena (sent back, or out when too weak)
};
