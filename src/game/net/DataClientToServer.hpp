#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "input/InputKey.hpp"

// A client's input of one frame (alternative 2).
struct DataClientToServer {
    std::vector<InputKey> inputs{};  // keys and buttons held in the frame
    float yawDelta{0.0f};            // camera yaw relative to the knight's heading, radians
    std::string name{};              // the player's name; at most 15 bytes travel, zero-terminated
    std::uint8_t startRequested{0};  // 1 once the player has asked the lobby to start
    std::uint8_t levelIndex{0};      // low byte of the selected arena index (any value travels)
    std::uint64_t id{0};             // sequence id, one more than the previous message's
};
