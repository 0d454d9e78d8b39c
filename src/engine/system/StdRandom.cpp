/*
 * Provides the fallback random service: draws come from the unseeded std::rand, and each seed is
 * read from a new std::random_device.
 */
#include "system/StdRandom.hpp"

#include <cstdlib>
#include <random>

#include "ServiceSeam.hpp"

IRandom& IRandom::instance() { return vexil::ServiceSeam<IRandom>::get(); }

template <>
IRandom& vexil::ServiceSeam<IRandom>::fallback() {
    return vexil::StdRandom::instance();
}

namespace vexil {

StdRandom& StdRandom::instance() {
    static StdRandom random;
    return random;
}

int StdRandom::draw() { return std::rand(); }

std::uint32_t StdRandom::seed() {
    std::random_device device;
    return device();
}

} // namespace vexil
