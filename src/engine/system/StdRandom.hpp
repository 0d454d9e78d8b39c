#pragma once
#include "IRandom.hpp"

namespace vexil {

// The standard generator (never seeded, as the game has always run) and the system's entropy.
class StdRandom final : public IRandom {
public:
    static StdRandom& instance();
    int draw() override;
    std::uint32_t seed() override;
};

} // namespace vexil
