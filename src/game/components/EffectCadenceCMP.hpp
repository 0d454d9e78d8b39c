#pragma once

// Singleton: where the effects stand in their thinned-out cadences. The effects draw from the
// rand() the physics and fight share, so this belongs to the match: a count carried over from an
// earlier match would shift every draw of the next one, and a seed would no longer replay it.
struct EffectCadenceCMP {
    int statusFrame{0};           // the knights' status effects run every third frame
    int lanceTrailFrame{0};       // the lance trails every second frame
    int sweepKnight{0};           // every third knight's pass looks over all the knights again
    float statusTime{0.0f};       // seconds the status passes have counted (the stars turn by it)
    float boostAuraTimer{0.0f};   // since the last charge aura
    float boostStreamTimer{0.0f}; // since the last charge stream
};
