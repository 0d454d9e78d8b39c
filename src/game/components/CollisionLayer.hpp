#pragma once
#include <cstdint>

// What a collision box stands for; one byte of the wire image of a box.
enum class CollisionLayer : std::uint8_t {
    Body = 0,
    Lance = 1,
};
