#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include "components/CollisionBox.hpp"
#include "components/CollisionCylinder.hpp"
#include "vec3D.hpp"

struct KnightCMP;

// Collision boxes of an entity and the hit results the box collision writes each frame
// (read by the physics and the fight in the next frame). Its image travels in network messages.
struct CollisionCMP {
    static constexpr std::size_t MAX_BOXES = 8;

    std::array<CollisionBox, MAX_BOXES> boxes{};     // only the first boxCount are in use
    std::uint64_t boxCount{0};                       // boxes in use, filled from the front
    std::uint8_t reserved{0};                        // not used by any system
    CollisionCylinder cylinder{};                    // not used by any system
    float rotation{0.0f};                            // yaw of the boxes, radians (copied from the knight's heading before drawing)
    vexil::vec3D<float> lanceHitPoint{};             // contact point of this frame's lance hit, world
    bool lanceHit{false};                            // hit by a lance this frame
    vexil::vec3D<float> characterHitPoint{};         // contact point of this frame's bump, world
    bool characterHit{false};                        // bumped by another knight this frame
    // The attacker (lance hit) or the knight bumped into, in the same store's knight pool.
    // Meaningful only until the end of the frame after the collision pass set it: no knight may be
    // removed in between. Never a pointer into a received packet: records decoded from the network
    // carry null here.
    KnightCMP* other{nullptr};
};

static_assert(sizeof(CollisionCMP) == 344 && alignof(CollisionCMP) == 8, "CollisionCMP is wire format: 344 bytes");
static_assert(offsetof(CollisionCMP, boxCount) == 256 && offsetof(CollisionCMP, reserved) == 264 &&
                  offsetof(CollisionCMP, cylinder) == 268 && offsetof(CollisionCMP, rotation) == 284 &&
                  offsetof(CollisionCMP, lanceHitPoint) == 288 && offsetof(CollisionCMP, lanceHit) == 308 &&
                  offsetof(CollisionCMP, characterHitPoint) == 312 && offsetof(CollisionCMP, characterHit) == 332 &&
                  offsetof(CollisionCMP, other) == 336,
              "CollisionCMP wire layout");
