#pragma once
#include <cstddef>
#include "components/CollisionLayer.hpp"

// A cylinder shape that no system uses; it keeps its default in every record and only
// occupies its place in the wire image of a CollisionCMP (16 bytes).
struct CollisionCylinder {
    CollisionLayer layer{CollisionLayer::Body};
    float radius{1.0f};
    float height{1.0f};
    bool active{true};
};

static_assert(sizeof(CollisionCylinder) == 16, "CollisionCylinder is wire format: 16 bytes");
static_assert(offsetof(CollisionCylinder, radius) == 4 && offsetof(CollisionCylinder, active) == 12,
              "CollisionCylinder wire layout");
