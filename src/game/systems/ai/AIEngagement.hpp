#pragma once
#include <cstdint>

// A computer knight's engagement with the knight it is after: the attack roll it made when it
// first came to face that knight, kept while it goes on facing it.
struct AIEngagement {
    enum class Roll : std::uint8_t { Unrolled, Won, Lost };
    Roll roll{Roll::Unrolled};
    std::uint64_t knight{0}; // entity id of the knight engaged (0: none)
};
