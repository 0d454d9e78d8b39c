#pragma once
// An effect random source for tests: every draw at its lowest (0) or highest (n - 1) value, or
// the values of a script in turn (each reduced modulo n, as rand() % n would be), then lowest.
//
//   ScriptedEffectRandom random{ScriptedEffectRandom::Highest};
//   vexil::ScopedService<IEffectRandom> seam{random};

#include <cstddef>
#include <vector>

#include "systems/IEffectRandom.hpp"

class ScriptedEffectRandom final : public IEffectRandom {
public:
    enum Mode { Lowest, Highest };

    explicit ScriptedEffectRandom(Mode mode = Lowest) : mode_{mode} {}
    explicit ScriptedEffectRandom(std::vector<int> script) : script_{std::move(script)} {}

    int below(int n) override {
        ++draws_;
        if (next_ < script_.size()) return script_[next_++] % n;
        return mode_ == Highest ? n - 1 : 0;
    }

    std::size_t draws() const { return draws_; } // how many draws were made

private:
    Mode mode_{Lowest};
    std::vector<int> script_;
    std::size_t next_{0};
    std::size_t draws_{0};
};
