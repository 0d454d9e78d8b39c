#pragma once
#include <cstdint>

// A scarecrow trap.
struct TrapCMP {
    float reserved{0.0f};       // read by no system
    float radius{60.0f};        // trigger radius on the ground plane (the scarecrow item sets its own)
    std::uint64_t ownerId{0};   // entity id of the knight that placed it; that knight never triggers it
    bool triggered{false};      // it has fired
    float lifetime{60.0f};      // seconds it stays
    float elapsed{0.0f};        // seconds it has stood
};
