#pragma once
#include <cstddef>
#include <string>

// Why a packet was refused: where in it, which field, and what is wrong.
struct WireError {
    std::size_t offset{0}; // packet byte at which the fault lies
    std::string field{};   // path of the field ("players[1].knight.name"); empty for the packet as a whole
    std::string reason{};  // what is wrong, in words

    // "byte 160 (players[0].knight.name): ..." or "byte 0: ..."
    std::string describe() const;
};
