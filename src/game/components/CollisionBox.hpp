#pragma once
#include <cstddef>
#include "components/CollisionLayer.hpp"

// One oriented box of a CollisionCMP, placed relative to its entity and turned by the
// component's rotation. Wire format: 32 bytes.
struct CollisionBox {
    CollisionLayer layer{CollisionLayer::Body};
    float sizeX{1.0f};          // length along the facing direction
    float height{1.0f};         // vertical extent
    float sizeY{1.0f};          // width
    float offsetForward{0.0f};  // offset along the facing direction
    float offsetZ{0.0f};        // vertical offset
    float offsetLateral{0.0f};  // sideways offset
    bool active{true};          // takes part in collision tests
};

static_assert(sizeof(CollisionBox) == 32, "CollisionBox is wire format: 32 bytes");
static_assert(offsetof(CollisionBox, sizeX) == 4 && offsetof(CollisionBox, offsetLateral) == 24 &&
                  offsetof(CollisionBox, active) == 28,
              "CollisionBox wire layout");
