#pragma once

// A floating number over a knight that just lost health; the HUD draws it while it rises.
struct DamageNumber {
    float x{0.0f};      // world x
    float height{0.0f}; // above the ground
    float y{0.0f};      // world y
    int amount{0};      // hit points lost
    float life{0.0f};   // seconds left
    float maxLife{0.0f};
};
