#pragma once
#include "vec2D.hpp"

// Singleton: what the computer opponents share.
struct AISharedDataCMP {
    vexil::vec2D<float> playerPosition{}; // the local player's ground position, written by player control
};
