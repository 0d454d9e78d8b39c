#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "net/PlayerData.hpp"
#include "net/PowerupData.hpp"
#include "net/ProjectileData.hpp"

// A world snapshot from the server (alternative 1).
struct DataServerToClient {
    static constexpr std::size_t MAX_PLAYERS = 5;

    std::vector<PlayerData> players{};          // every player of the room, the receiver included
    std::vector<PowerupData> powerups{};        // every item barrel in the arena
    std::vector<ProjectileData> projectiles{};  // every flying lance
    // Indexed by player id: the id of that player's last input already applied to this state.
    std::array<std::uint64_t, MAX_PLAYERS> lastInputId{};
    std::uint8_t matchStarted{0};               // not 0 once the room's match has started
};
