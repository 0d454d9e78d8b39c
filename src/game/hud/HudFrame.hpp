#pragma once
// One frame of heads-up display drawing: the renderer, the match's store and state, the screen
// size and the layout scale (LayoutScale: authored for a screen 720 pixels high, s = H / 720).

#include "Graphics/IRenderer.hpp"
#include "Graphics/LayoutScale.hpp"
#include "components/Components.hpp"
#include "hud/MatchHudState.hpp"

struct HudFrame {
    const IRenderer& renderer;
    const vexil::EntityManager& store;
    const MatchHudState& state;
    int W;   // screen width, pixels
    int H;   // screen height, pixels
    float s; // layout scale: H / 720

    HudFrame(const IRenderer& r, const vexil::EntityManager& em, const MatchHudState& st)
        : renderer{r}, store{em}, state{st}, W{r.getScreenWidth()}, H{r.getScreenHeight()},
          s{vexil::LayoutScale::of(r).s} {}

    // int(authored x s): a length authored at 720 lines, in pixels of this screen.
    int scaled(float authored) const { return vexil::LayoutScale{s}(authored); }

    // The local player's knight record; null when the store has none.
    const vexil::EntityManager::EntityNew* playerEntity() const {
        return store.getEntityById(store.getSingletonComponent<PlayerSharedCMP>().playerEntity);
    }
};
