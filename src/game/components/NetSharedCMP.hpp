#pragma once
#include <vector>
#include "input/InputKey.hpp"

// Singleton: this frame's input for the network client.
struct NetSharedCMP {
    std::vector<InputKey> keys{}; // keys held this frame; the network client sends then clears them
    float yawDelta{0.0f};         // camera yaw minus the knight's heading, radians
};
