/*
 * Draws the local player's health bar, lance-stamina ring and item slot from its KnightCMP, with
 * positions scaled by the frame's s. Images come from the shared HudTextures, and each one is
 * skipped while its pointer is null. The stamina ring alone is placed in the world, projected
 * through the player's camera rather than the current view.
 */
#include "hud/PlayerPanels.hpp"

#include <algorithm>
#include <string>

#include "hud/HudColours.hpp"
#include "hud/HudProjection.hpp"
#include "hud/HudTextures.hpp"
#include "systems/ItemCatalogue.hpp"

namespace {

// Angles for drawRing: each arc starts at -HALF_PI, and a full turn adds TWO_PI.
constexpr float HALF_PI = 1.570795f;
constexpr float TWO_PI = 2.0f * 3.14159f;

} // namespace

void PlayerPanels::drawPlayerHealthBar(const HudFrame& frame, const KnightCMP& knight) const {
    const IRenderer& r = frame.renderer;
    const float s = frame.s;
    const int health = knight.health;
    if (const vexil::texture* plate = textures_.healthBarFrame())
        r.drawTextureEx(*plate, {10.0f * s, 0.0f}, 0.0f, 0.4f * s, vexil::White);

    const int x = frame.scaled(70), y = frame.scaled(59), w = frame.scaled(255), h = frame.scaled(35);
    // A shadow 3 scaled pixels right and down comes first, then a 2-pixel black border, the empty
    // bar, and the fill on top.
    r.drawRectangle(frame.scaled(73), frame.scaled(62), w, h, {0, 0, 0, 150}, 0.0f);
    r.drawRectangle(x - 2, y - 2, w + 4, h + 4, vexil::Black, 0.0f);
    r.drawRectangle(x, y, w, h, hudColours::emptyBar, 0.0f);
    // Health is a byte: a value past 100 (a remote knight's, say) fills the bar and no further.
    const int filled = std::min(health, static_cast<int>(KnightCMP::MAX_HEALTH));
    // The fill is 2.5 * s pixels wide per point of health, so 100 health at s = 1 gives 250
    // pixels.
    r.drawRectangle(x, y, static_cast<int>(static_cast<float>(filled) * 2.5f * s), h, hudColours::healthColour(health), 0.0f);

    // The text shows the raw value, so 130 health reads "130 / 100" over a full bar.
    const std::string text = std::to_string(health) + " / 100";
    const int size = frame.scaled(20);
    r.drawText(text, frame.scaled(150) + 2, frame.scaled(67) + 2, size, hudColours::textShadow);
    r.drawText(text, frame.scaled(150), frame.scaled(67), size, vexil::White);

    if (const vexil::texture* face = textures_.getEquippedKnightHudIcon(frame.state.equippedKnightIndex))
        r.drawTextureEx(*face, {155.0f * s, 100.0f * s}, 0.0f, 0.2f * s, vexil::White);
}

void PlayerPanels::drawPlayerStaminaBar(const HudFrame& frame, const KnightCMP& knight, const TransformCMP& position) const {
    const float stamina = knight.lanceStamina;
    // Hidden at full stamina, unless the knight is exhausted; exhaustion keeps the ring visible
    // even at 100.
    if (stamina >= 100.0f && !knight.staminaExhausted) return;
    const vexil::Camera& camera = frame.state.playerCamera();
    const vexil::vec3D<float> anchor = hudProjection::renderPoint(position, 1.2f);
    if (!hudProjection::isInFront(camera, anchor)) return;

    const IRenderer& r = frame.renderer;
    const float s = frame.s;
    const vexil::vec2D<float> at = r.getWorldToScreen(anchor, camera);
    // The ring is centred 45 * s pixels left of the screen point 1.2 units above the knight.
    const int cx = static_cast<int>(at.x - 45.0f * s);
    const int cy = static_cast<int>(at.y);
    const float inner = 14.0f * s, outer = 22.0f * s;
    r.drawRing(cx, cy, inner, outer, 0.0f, 6.28318f, {0, 0, 0, 120});

    const float q = std::clamp(stamina / 100.0f, 0.0f, 1.0f);
    // At zero stamina only the dark background ring shows.
    if (!(q > 0.0f)) return;
    vexil::color colour{50, 220, 50, 200};
    // Exhausted red takes priority over charging amber, which takes priority over green.
    if (knight.staminaExhausted) colour = {200, 50, 50, 200};
    else if (knight.charging) colour = {255, 200, 0, 200};
    // Example: stamina 50 gives q = 0.5, an arc that runs from -HALF_PI through half a turn.
    r.drawRing(cx, cy, inner, outer, -HALF_PI, q * TWO_PI - HALF_PI, colour);
}

void PlayerPanels::drawItemHUD(const HudFrame& frame, const KnightCMP& knight) const {
    const IRenderer& r = frame.renderer;
    const float s = frame.s;
    const vexil::color slot = knight.currentItem != ItemType::None ? hudColours::gold : vexil::color{150, 150, 150, 255};

    // The item is told by its kind, not by the name the knight carries (which the server sends in English).
    const std::string label =
        "Obj: " + std::string{knight.rolling ? itemCatalogue::ROULETTE_WORD : itemCatalogue::shownName(knight.currentItem)};
    const int x0 = frame.W - frame.scaled(230), y0 = frame.scaled(15), n = frame.scaled(120);
    const int iconLeft = x0 - frame.scaled(45);
    // A long name ends short of the icon that hangs left of the slot instead of running under it.
    const int labelY = frame.scaled(50), size = frame.scaled(20);
    // The label starts at W minus scaled(480), unless its right end would then come within
    // scaled(10) of the icon. In that case it moves left so that it ends there.
    const int labelX = std::min(frame.W - frame.scaled(480), iconLeft - frame.scaled(10) - r.measureText(label, size));
    r.drawText(label, labelX + 2, labelY + 2, size, hudColours::textShadow);
    r.drawText(label, labelX, labelY, size, slot);

    r.drawRectangle(x0 - 2, y0 - 2, n + 4, n + 4, slot, 0.0f);
    r.drawRectangle(x0, y0, n, n, {0, 0, 0, 180}, 0.0f);
    // The icon sits left of and above the slot, at iconLeft and scaled(40) above the slot's top,
    // drawn at half scale.
    if (const vexil::texture* icon = textures_.getItemTexture(knight.currentItem))
        r.drawTextureEx(*icon, {static_cast<float>(iconLeft), static_cast<float>(y0 - frame.scaled(40))}, 0.0f, 0.5f * s,
                        vexil::White);
}
