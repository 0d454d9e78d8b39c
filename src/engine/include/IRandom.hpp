#pragma once
// The game's random numbers. Every draw of game logic (the opponents' chances, jumps and names,
// spawn points, skins and mount colours) goes through IRandom::instance(), so that a test or the
// headless match runner can install a seeded source and replay a match exactly from one seed.
// By default the draws are those of std::rand() and the seeds come from std::random_device.
//
//   vexil::SeededRandom random{42};
//   vexil::ScopedService<IRandom> seam{random};
#include <cstdint>

class IRandom {
public:
    static IRandom& instance();

    virtual ~IRandom() = default;

    // One number uniform in [0, RAND_MAX], as std::rand() gives.
    virtual int draw() = 0;
    // A seed for a random engine of its own (where the game would ask std::random_device).
    virtual std::uint32_t seed() = 0;

protected:
    IRandom() = default;
    IRandom(const IRandom&) = default;
    IRandom& operator=(const IRandom&) = default;
};
