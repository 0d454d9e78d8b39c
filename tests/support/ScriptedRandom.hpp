#pragma once
// A random source for tests: hands out the listed draws in order (then `fallback` forever) and
// counts them, so a test can say exactly which dice a system rolled.
//   ScriptedRandom random{{3, 99}};
//   vexil::ScopedService<IRandom> seam{random};
#include <cstdint>
#include <deque>
#include <initializer_list>

#include "IRandom.hpp"

class ScriptedRandom final : public IRandom {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<int> script) : draws_{script} {}

    void queue(std::initializer_list<int> script) { draws_.insert(draws_.end(), script); }

    int draw() override {
        ++drawCount;
        if (draws_.empty()) return fallback;
        const int next = draws_.front();
        draws_.pop_front();
        return next;
    }
    std::uint32_t seed() override { return seedValue; }

    int fallback{99999};      // drawn once the script is used up: fails every chance test of the AI
    std::uint32_t seedValue{1};
    int drawCount{0};

private:
    std::deque<int> draws_;
};
