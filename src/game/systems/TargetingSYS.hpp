#pragma once
// Lock-on for the targeted items. While a player knight holds Control Loss, Boot Kick or Position
// Swap, every player knight's TargetingCMP names the knight nearest the centre of the screen among
// those in front of the camera, within 800 units on the ground and 20 pixels inside the screen's
// edges; otherwise the lock is emptied. Chosen afresh each frame, after the item pass: a use acts
// on the previous frame's choice. The screen size and projection come from IRenderer::instance().
#include <cstdint>

#include "Camera.hpp"
#include "components/Components.hpp"
#include "vec3D.hpp"

class TargetingSYS {
public:
    using Entity = vexil::EntityManager::EntityNew;

    static constexpr std::uint64_t NO_TARGET = ~std::uint64_t{0};
    static constexpr float MAX_RANGE = 800.0f;     // ground-plane units; exactly 800 is in range
    static constexpr float SCREEN_MARGIN = 20.0f;  // pixels; the margin's border is inside
    static constexpr float AIM_HEIGHT = 1.2f;      // the projected point is this far above the feet

    static const TargetingSYS& instance();

    TargetingSYS(const TargetingSYS&) = delete;
    TargetingSYS& operator=(const TargetingSYS&) = delete;

    // One frame of lock-on through `camera` (the camera the match is seen through).
    void update(vexil::EntityManager& em, const vexil::Camera& camera) const;

    // The candidate knight (PlayerTag, AITag or OnlinePlayerTag, with a transform, not `self`)
    // nearest the screen's centre, or NO_TARGET. The first in store order wins a tie.
    std::uint64_t findBestTargetOnScreen(vexil::EntityManager& em, const Entity& self, const vexil::Camera& camera,
                                         int screenWidth, int screenHeight) const;
    // The candidate nearest `self` on the ground plane, without range or camera; NO_TARGET if none.
    std::uint64_t findBestTarget(vexil::EntityManager& em, const Entity& self) const;
    // Pixels of a world point (z up) as the camera sees it.
    void worldToScreen(const vexil::vec3D<float>& point, const vexil::Camera& camera, float& screenX,
                       float& screenY) const;

private:
    TargetingSYS() = default;
};
