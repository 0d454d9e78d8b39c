#include "systems/IEffectRandom.hpp"

#include <cstdlib>

#include "ServiceSeam.hpp"

namespace {

// The game's shared rand(): effects take their turn in the one sequence the rest of the game uses.
class StdRandEffectRandom final : public IEffectRandom {
public:
    int below(int n) override { return std::rand() % n; }
};

} // namespace

IEffectRandom& IEffectRandom::instance() { return vexil::ServiceSeam<IEffectRandom>::get(); }

template <>
IEffectRandom& vexil::ServiceSeam<IEffectRandom>::fallback() {
    static StdRandEffectRandom standard;
    return standard;
}
