#include "system/SeededRandom.hpp"

#include <cstdlib>

namespace vexil {

int SeededRandom::draw() {
    // RAND_MAX is 2^31 - 1 with glibc: the top 31 bits of the engine's 32 cover it exactly.
    static_assert(RAND_MAX == 0x7fffffff, "draws are shaped for a 31-bit RAND_MAX");
    return static_cast<int>(draws_() >> 1);
}

std::uint32_t SeededRandom::seed() { return static_cast<std::uint32_t>(seeds_()); }

} // namespace vexil
