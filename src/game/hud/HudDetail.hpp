#pragma once
#include <cstdint>

// How much of a match's heads-up display is drawn: all of it while the match is the current
// scene; under an overlay only what the overlay leaves room for, so that no mark of the running
// match shows through the overlay's own text.
enum class HudDetail : std::uint8_t {
    Full,   // everything: the panels, the marks over the world, the countdown, bands and editor
    Panels, // the panels at the edges only (health, item, opponents' row, minimap, difficulty):
            // no name tags, damage numbers, stamina ring or lock-on, nothing across the middle
    None,   // nothing: the overlay covers the whole screen with its own rows
};
