#pragma once
#include <cstdint>
#include <random>

#include "IRandom.hpp"

namespace vexil {

// Every draw and every seed follows from one number: the same seed replays the same match.
// Draws and seeds come from two engines, so that asking for a seed more or less often (an engine
// that lives for the whole run is seeded only in the first match) never shifts the draws.
class SeededRandom final : public IRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : draws_{seed}, seeds_{seed ^ 0x9e3779b9u} {}

    int draw() override;
    std::uint32_t seed() override;

private:
    std::mt19937 draws_;
    std::mt19937 seeds_;
};

} // namespace vexil
