#pragma once
#include <cstdint>
#include <random>

#include "IRandom.hpp"

namespace vexil {

// Every draw and every seed follows from one number: the same seed replays the same match.
class SeededRandom final : public IRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_{seed} {}

    int draw() override;
    std::uint32_t seed() override;

private:
    std::mt19937 engine_;
};

} // namespace vexil
