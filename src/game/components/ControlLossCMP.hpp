#pragma once

// A knight charging out of control; the physics counts it down and removes it when it runs out.
struct ControlLossCMP {
    float duration{0.0f};   // seconds, as the item set it
    float remaining{0.0f};  // seconds left
    bool done{false};       // never set; the particle pass shows confusion stars while it is false
};
