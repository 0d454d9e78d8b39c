#pragma once
#include <array>
#include <cstddef>

// Wall contacts around a knight, refreshed after the physics every frame and used in the next.
struct EnvironmentProbeCMP {
    static constexpr std::size_t DIRECTIONS = 20; // horizontal directions, i * 18 degrees

    std::array<bool, DIRECTIONS> blocked{}; // a wall lies within reach in direction i
};
