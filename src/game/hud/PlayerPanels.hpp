#pragma once
// The local player's own panels: the health bar with its frame and portrait (top left), the
// lance-stamina ring beside the knight, and the held-item slot (top right).

#include "components/KnightCMP.hpp"
#include "hud/HudFrame.hpp"

class HudTextures;

class PlayerPanels {
public:
    explicit PlayerPanels(const HudTextures& textures) : textures_{textures} {}

    // Frame image, shadow, border, empty bar, fill in the health band's colour, "h / 100", portrait.
    void drawPlayerHealthBar(const HudFrame& frame, const KnightCMP& knight) const;
    // A ring left of the knight while the lance stamina is below full or exhausted; `position` is the knight's.
    void drawPlayerStaminaBar(const HudFrame& frame, const KnightCMP& knight, const TransformCMP& position) const;
    // "Obj: " and the item name, the slot (gold while holding, grey when empty) and the item's icon.
    void drawItemHUD(const HudFrame& frame, const KnightCMP& knight) const;

private:
    const HudTextures& textures_;
};
