#pragma once
#include "Graphics/IRenderer.hpp"

// How every screen follows the screen's size: the loading frame, menus, the overlays over a match
// and the heads-up display are authored for a screen 720 pixels high and scaled by the height of
// the screen they are drawn on, so they keep their proportions at any resolution. Horizontal
// placement is relative to the screen's edges or centre; only lengths scale.
namespace vexil {

struct LayoutScale {
    static constexpr float AUTHORED_HEIGHT = 720.0f;

    float s; // screen height / 720

    static LayoutScale ofHeight(int screenHeight) { return {static_cast<float>(screenHeight) / AUTHORED_HEIGHT}; }
    static LayoutScale of(const IRenderer& renderer) { return ofHeight(renderer.getScreenHeight()); }
    static LayoutScale current() { return of(IRenderer::instance()); }

    // int(authored x s): a length authored at 720 lines, in pixels of this screen (truncated
    // toward zero, as every layout rule of the game).
    int operator()(float authored) const { return static_cast<int>(authored * s); }
};

} // namespace vexil
