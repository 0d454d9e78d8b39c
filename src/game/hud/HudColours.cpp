/*
 * Picks a health band's colour, and clamps a float into an alpha byte.
 */
#include "hud/HudColours.hpp"

namespace hudColours {

vexil::color healthColour(int health) {
    // The bounds are strict: 76 is green, 75 is yellow, 50 is orange and 25 is red.
    if (health > 75) return {50, 220, 50, 255};
    if (health > 50) return {230, 200, 40, 255};
    if (health > 25) return {230, 130, 30, 255};
    return {220, 50, 50, 255};
}

std::uint8_t alphaOf(float value) {
    if (!(value > 0.0f)) return 0; // NaN too
    if (value >= 255.0f) return 255;
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

} // namespace hudColours
