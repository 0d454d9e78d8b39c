#pragma once
#include <cstdint>

// What a room does with its players' inputs.
enum class RoomSimulation : std::uint8_t {
    // The game's own systems run the match: physics, collision, fight, items, barrels, lances,
    // traps. They are process-wide singletons: only one thread may run them, and a client in the
    // same process must not run them on another thread meanwhile.
    Full,
    // No system runs: knights stay where they joined, inputs are only acknowledged, and
    // ServerOptions::editSnapshot may script what the snapshots say. Touches nothing process-wide,
    // so it can serve a client of the same process from a thread of its own.
    Scripted,
};
