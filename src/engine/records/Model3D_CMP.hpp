#pragma once
#include <cstdint>
#include "Graphics/Animator.hpp"
#include "color.hpp"

namespace vexil {
class ModelNew;
}

// A drawn model with its animation player. For a knight it is the rider; its mount is a MountCMP.
struct Model3D_CMP {
    vexil::ModelNew* model{nullptr};       // owned by the resource cache; null draws nothing
    float rotation{0.0f};                  // yaw, radians (a knight's heading is copied in before drawing)
    float scale{0.0f};                     // uniform scale; creators set it (1.0 for knights): 0 is invisible
    vexil::color color{vexil::White};      // tint; a knight left white is tinted by side when drawn
    float reserved{1.0f};                  // set by creators, read by no system
    std::uint8_t wasCharging{0};           // KnightCMP::charging seen at the last animation update
    std::uint8_t chargeClipStarted{0};     // the "Charge" clip was started; "Charging" follows
    std::uint8_t wasOnGround{1};           // KnightCMP::onGround seen at the last animation update
    vexil::Animator animator{};            // no clip until one is played
};
