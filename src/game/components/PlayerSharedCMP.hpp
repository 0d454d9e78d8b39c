#pragma once
#include <cstdint>

// Singleton: the local player of this match.
struct PlayerSharedCMP {
    std::uint64_t playerEntity{0}; // entity id of the local player's knight; 0 until the match sets it
    bool matchEnded{false};        // the match reached its end state: player control and the AI stop
};
