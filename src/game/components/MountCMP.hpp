#pragma once
#include <cstdint>
#include "Graphics/Animator.hpp"
#include "color.hpp"

namespace vexil {
class ModelNew;
}

// The mount a knight rides, drawn under the rider with its own clips.
struct MountCMP {
    vexil::ModelNew* model{nullptr};       // owned by the resource cache; null draws no mount
    std::int32_t clipCount{0};             // clips of the model, set when the mount is added
    float scale{1.0f};                     // uniform scale
    float heightOffset{0.0f};              // vertical draw offset of mount and rider (0.1 when added)
    vexil::color color{vexil::White};      // tint, never changed by drawing
    float reserved{1.0f};                  // read by no system
    std::uint8_t wasCharging{0};           // as in Model3D_CMP, for the mount's clips
    std::uint8_t chargeClipStarted{0};
    std::uint8_t wasOnGround{1};
    vexil::Animator animator{};            // no clip until one is played
};
