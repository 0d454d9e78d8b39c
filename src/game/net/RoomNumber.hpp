#pragma once
#include <cstdint>

// The room a client asks to join (alternative 3), sent once per join.
struct RoomNumber {
    std::uint64_t room{0};
};
