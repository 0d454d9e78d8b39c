#pragma once
#include <cstdint>

// The server's answer to a join (alternative 0).
struct ConnectionResponse {
    std::uint32_t playerId{0};  // the client's id in the room, 0 to 4
    std::uint8_t hostFlag{0};   // 1: this client created the room and chooses the arena; 0: it joined
    std::uint8_t levelIndex{0}; // the room's arena, 0 to 4, taken by a joiner
};
