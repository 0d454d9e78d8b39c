#pragma once
#include <cstddef>

// Position of any entity in world coordinates (z is the height).
// Its bytes travel inside network messages: 12 bytes, x, y, z.
struct TransformCMP {
    float x{0.0f}; // world x
    float y{0.0f}; // world y
    float z{0.0f}; // height
};

static_assert(sizeof(TransformCMP) == 12, "TransformCMP is wire format: 12 bytes");
static_assert(alignof(TransformCMP) == 4, "TransformCMP is wire format: alignment 4");
static_assert(offsetof(TransformCMP, x) == 0 && offsetof(TransformCMP, y) == 4 && offsetof(TransformCMP, z) == 8,
              "TransformCMP wire layout: x, y, z");
