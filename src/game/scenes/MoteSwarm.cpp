/*
 * Scatters, moves and draws the shared menu motes. Scatter fills each mote from rand(); update and
 * draw scale the authored speeds and sizes by the screen height, so the swarm looks alike at any
 * resolution.
 */
#include "scenes/MoteSwarm.hpp"

#include <cmath>
#include <cstdlib>

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"

namespace {

// rand() modulo a bound that may be 0 when the window is minimised.
int randomBelow(int bound) { return bound > 0 ? std::rand() % bound : 0; }

} // namespace

void MoteSwarm::scatter(int width, int height, const vexil::color& colour) {
    for (Mote& mote : motes_) {
        mote.x = static_cast<float>(randomBelow(width));
        mote.y = static_cast<float>(randomBelow(height));
        // rand() % 40 gives 0 to 39, so vx runs from -2.0 to 1.9 in steps of 0.1.
        mote.vx = static_cast<float>(std::rand() % 40) / 10.0f - 2.0f;
        // From -12 to -36, so every mote rises.
        mote.vy = -static_cast<float>(std::rand() % 25 + 12);
        mote.size = static_cast<float>(std::rand() % 6 + 4);
        // From 0 to 6.27 radians, close to one full turn.
        mote.phase = static_cast<float>(std::rand() % 628) / 100.0f;
        mote.r = colour.r;
        mote.g = colour.g;
        mote.b = colour.b;
        // From 0.5 to 1.9 radians per second.
        mote.phaseSpeed = static_cast<float>(std::rand() % 15) / 10.0f + 0.5f;
        // Opacity from 140 to 239.
        mote.a = static_cast<std::uint8_t>(std::rand() % 100 + 140);
    }
}

void MoteSwarm::update(float dt, int width, int height) {
    const float s = vexil::LayoutScale::ofHeight(height).s;
    const auto w = static_cast<float>(width);
    for (Mote& mote : motes_) {
        mote.phase += dt * mote.phaseSpeed;
        // The sway is a per-frame displacement, not a speed.
        mote.x += mote.vx * s * dt + 0.8f * s * std::sin(mote.phase);
        mote.y += mote.vy * s * dt;
        // A mote wraps only once it lies wholly above the top edge. It then restarts just below
        // the bottom edge, so it never pops into view.
        if (mote.y < -(mote.size * s)) {
            mote.y = static_cast<float>(height) + mote.size * s;
            mote.x = static_cast<float>(randomBelow(width));
        }
        if (mote.x < 0.0f)
            mote.x = w;
        else if (mote.x > w)
            mote.x = 0.0f;
    }
}

void MoteSwarm::draw(const IRenderer& renderer, int height) const {
    const float s = vexil::LayoutScale::ofHeight(height).s;
    for (const Mote& mote : motes_) {
        // Maps sin(2 x phase) from -1..1 onto 0.6..1.0; sin = 0 gives 0.8. The breathing runs at
        // twice the sway rate.
        const float breathing = 0.6f + 0.4f * (std::sin(2.0f * mote.phase) + 1.0f) * 0.5f;
        const vexil::color colour{mote.r, mote.g, mote.b, static_cast<std::uint8_t>(static_cast<float>(mote.a) * breathing)};
        const int side = static_cast<int>(mote.size * s);
        renderer.drawRectangle(static_cast<int>(mote.x), static_cast<int>(mote.y), side, side, colour, 0.0f);
    }
}
