#pragma once
#include <cstddef>
#include <cstdint>

// A thrown lance. Its image travels in network messages (32 bytes).
struct ProjectileCMP {
    float speed{15.0f};          // world units per second
    float angle{0.0f};           // flight direction, radians
    float lifetime{3.0f};        // seconds before it expires
    float elapsed{0.0f};         // seconds flown
    std::uint64_t ownerId{0};    // entity id of the thrower
    std::uint8_t damage{35};     // health taken on a hit
    bool hit{false};             // it has hit
};

static_assert(sizeof(ProjectileCMP) == 32 && alignof(ProjectileCMP) == 8, "ProjectileCMP is wire format: 32 bytes");
static_assert(offsetof(ProjectileCMP, ownerId) == 16 && offsetof(ProjectileCMP, damage) == 24 &&
                  offsetof(ProjectileCMP, hit) == 25,
              "ProjectileCMP wire layout");
