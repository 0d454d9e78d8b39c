#pragma once
#include <array>

#include "color.hpp"
#include "scenes/Mote.hpp"

class IRenderer;

// The motes of light that every menu screen shares: scattered once per run, then only moved.
// Random values come from rand(), which the game never seeds, so the scatter repeats per run.
// A drawing area of 0 pixels (a minimised window) is valid: every position then collapses to 0.
class MoteSwarm {
public:
    static constexpr int COUNT = 45;

    // Spreads the motes over a width x height screen with the given base colour.
    void scatter(int width, int height, const vexil::color& colour);
    // Moves every mote by dt seconds; a mote that leaves the top comes back under the bottom
    // edge at a random column, one that leaves a side comes back on the other side.
    void update(float dt, int width, int height);
    // Filled squares whose opacity breathes between 60 % and 100 % of each mote's own.
    void draw(const IRenderer& renderer, int height) const;

    const std::array<Mote, COUNT>& motes() const { return motes_; }
    std::array<Mote, COUNT>& motes() { return motes_; }

private:
    std::array<Mote, COUNT> motes_{};
};
