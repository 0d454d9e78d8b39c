#pragma once
// The marks the heads-up display puts on other knights: the lock-on marker of the targeted
// items, the minimap (bottom right), the name tags over knights and the row of the opponents'
// portraits with their health (bottom left). Opponents are the computer's knights offline and the
// other players' knights online, shown alike.

#include "components/KnightCMP.hpp"
#include "hud/HudFrame.hpp"
#include "hud/HudTextures.hpp"

class HudMarkers {
public:
    // The skin every other player's knight wears on this screen (the network client gives them
    // the default knight), so the portrait their row shows.
    static constexpr int OTHER_PLAYER_SKIN = 0;

    // `textures` (the portraits) must outlive the markers.
    explicit HudMarkers(const HudTextures& textures) : textures_{textures} {}

    // World units around the player that the minimap shows.
    static constexpr float MINIMAP_RANGE = 70.0f;
    // Beyond this distance from the camera a knight gets no name tag.
    static constexpr float NAME_TAG_RANGE = 150.0f;

    // While the player holds a targeted item (control loss, push, swap) and its roulette has
    // stopped: "Sin objetivo", or a spinning red reticle over the locked target with "FIJADO".
    // Nothing for a target behind the camera.
    void drawTargetingIndicator(const HudFrame& frame, const KnightCMP& player) const;
    // The player's surroundings turned so that its heading points up: opponents in red (brighter
    // for more health), item barrels in amber, the player as a white arrow.
    void drawMinimap(const HudFrame& frame) const;
    // Name and a small health bar over every living knight in view within NAME_TAG_RANGE, the
    // player's own only while spectating; a gold name for a knight holding an item.
    void drawNameTags(const HudFrame& frame) const;
    // One portrait, health bar and (shortened) name per opponent, left to right in store order.
    void drawAIHealthBars(const HudFrame& frame) const;

private:
    const HudTextures& textures_;
};
