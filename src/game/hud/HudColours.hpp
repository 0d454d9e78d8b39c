#pragma once
// Colours the heads-up display shares between its panels.

#include <cstdint>

#include "color.hpp"

namespace hudColours {

inline constexpr vexil::color emptyBar{40, 40, 40, 255};   // the unfilled part of every health bar
inline constexpr vexil::color gold{255, 215, 0, 255};      // a held item: slot, name tag
inline constexpr vexil::color textShadow{0, 0, 0, 200};

// Health bands, shared by the player's bar, the name tags and the opponents' row:
// above 75 green, 51 to 75 yellow, 26 to 50 orange, 25 or less red.
vexil::color healthColour(int health);

// int(value) as an alpha byte. Values past either end are pinned rather than wrapped, so a
// timer that overshoots its range never flashes a fade transparent.
std::uint8_t alphaOf(float value);

inline vexil::color withAlpha(vexil::color colour, std::uint8_t alpha) {
    colour.a = alpha;
    return colour;
}

} // namespace hudColours
