/*
 * Draws the heads-up marks that follow the world: the lock-on reticle, the minimap, name tags over
 * knights and the opponents' health row. Each reads the HudFrame's store, state and renderer. A
 * world point is shown only after hudProjection confirms it lies in front of the camera, and is
 * then placed with the renderer's getWorldToScreen. Drawing the reticle advances the shared
 * lock-on clock in HudAnimation.
 */
#include "hud/HudMarkers.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "hud/HudAnimation.hpp"
#include "hud/HudColours.hpp"
#include "hud/HudProjection.hpp"
#include "hud/HudText.hpp"

namespace {

using Entity = vexil::EntityManager::EntityNew;

const vexil::color markerRed{255, 50, 50, 255};
const vexil::color markerPink{255, 200, 200, 255};
const vexil::color markerShadow{0, 0, 0, 200};

// Only these three items aim at a locked target, so the lock indicator appears only while one of
// them is held.
bool holdsTargetedItem(const KnightCMP& knight) {
    return knight.currentItem == ItemType::ControlLoss || knight.currentItem == ItemType::BootKick ||
           knight.currentItem == ItemType::PositionSwap;
}

// Capped at 1, so health above 100 never draws past a bar's end.
float healthFraction(int health) { return std::min(1.0f, static_cast<float>(health) / 100.0f); }

// A knight the player plays against: the computer's, or another player's online.
bool isOpponent(const Entity& e) { return e.hasTag<AITag>() || e.hasTag<OnlinePlayerTag>(); }

// The reticle over a locked target at screen point (sx, sy); `time` is the lock-on animation clock.
void drawReticle(const IRenderer& r, float sx, float sy, float time) {
    // Circle and ring calls take whole pixels; the ticks below are placed from the unrounded
    // floats.
    const int cx = static_cast<int>(sx), cy = static_cast<int>(sy);
    // The arcs turn 2.5 angle units per second of the lock-on clock.
    const float spin = 2.5f * time;
    r.drawCircle(cx, cy, 32.0f, {0, 0, 0, 80});
    // Four arcs a quarter turn apart (i x pi/2), each pi/3 long, leaving four gaps between them.
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 3.14159f * 0.5f + spin;
        // The shadow is offset by 2 pixels and drawn first, so the red arc lies over it.
        r.drawRing(cx + 2, cy + 2, 28.0f, 32.0f, a, a + 1.0471967f, markerShadow);
        r.drawRing(cx, cy, 28.0f, 32.0f, a, a + 1.0471967f, markerRed);
    }
    // The ticks pulse between 10 and 14 pixels from the centre.
    const float d = 14.0f - (std::sin(8.0f * time) + 1.0f) * 0.5f * 4.0f;
    struct Tick { float x, y; int w, h; };
    // Each tick is centred d pixels from the centre on one axis: the 4 x 10 bars sit above and
    // below, the 10 x 4 bars left and right. The -2 and -5 terms centre them on that point.
    const Tick ticks[4] = {{sx - 2, sy - d - 5, 4, 10}, {sx - 2, sy + d - 5, 4, 10}, {sx - d - 5, sy - 2, 10, 4}, {sx + d - 5, sy - 2, 10, 4}};
    for (const Tick& t : ticks) {
        const int x = static_cast<int>(t.x), y = static_cast<int>(t.y);
        r.drawRectangle(x + 2, y + 2, t.w, t.h, markerShadow, 0.0f);
        r.drawRectangle(x, y, t.w, t.h, markerRed, 0.0f);
    }
    r.drawCircle(cx + 2, cy + 2, 3.0f, markerShadow);
    r.drawCircle(cx, cy, 3.0f, markerPink);
    // The label is centred under the reticle, 41 pixels below its centre (outside the 32-pixel
    // ring), on a box with 8 pixels of padding on each side.
    const int q = r.measureText("FIJADO", 16);
    r.drawRectangle(cx - q / 2 - 8, cy + 41, q + 16, 24, {0, 0, 0, 180}, 0.0f);
    r.drawText("FIJADO", cx - q / 2, cy + 45, 16, markerPink);
}

} // namespace

void HudMarkers::drawTargetingIndicator(const HudFrame& frame, const KnightCMP& player) const {
    // Nothing is drawn while the player rolls.
    if (player.rolling || !holdsTargetedItem(player)) return;
    const IRenderer& r = frame.renderer;
    const vexil::Camera& camera = frame.state.playerCamera();
    // Only the local player's knight carries PlayerTag, so this visits that one targeting record.
    frame.store.foreach<vexil::TypeList<TargetingCMP>, vexil::TypeList<PlayerTag>>([&](const Entity&, const TargetingCMP& targeting) {
        if (!targeting.hasTarget) {
            r.drawText("Sin objetivo", frame.W / 2 - frame.scaled(50), frame.scaled(80), frame.scaled(22), {255, 80, 80, 200});
            return;
        }
        // hasTarget can be set while the optional is empty; that case draws nothing.
        if (!targeting.target.has_value()) return;
        const Entity* target = frame.store.getEntityById(*targeting.target);
        if (target == nullptr || !target->hasComponent<TransformCMP>()) return;
        const vexil::vec3D<float> point = hudProjection::renderPoint(frame.store.getComponent<TransformCMP>(*target), 1.2f);
        // The projection mirrors a point behind the camera onto the screen: a marker there would
        // point at empty ground in front of the player.
        if (!hudProjection::isInFront(camera, point)) return;
        const vexil::vec2D<float> at = r.getWorldToScreen(point, camera);
        // The clock grows only on frames that draw a reticle, so the spin and pulse resume where
        // they stopped.
        float& time = HudAnimation::current().lockAnimTime;
        time += r.getFrameTime();
        drawReticle(r, at.x, at.y, time);
    });
}

void HudMarkers::drawMinimap(const HudFrame& frame) const {
    const Entity* player = frame.playerEntity();
    if (player == nullptr || !player->hasComponent<TransformCMP>() || !player->hasComponent<KnightCMP>()) return;
    const TransformCMP& centre = frame.store.getComponent<TransformCMP>(*player);
    const float heading = frame.store.getComponent<KnightCMP>(*player).heading;
    const IRenderer& r = frame.renderer;
    const float s = frame.s;

    // The disc has a radius of 70 authored units and sits in the bottom-right corner, with a
    // 20-unit margin from both edges.
    const int R = frame.scaled(70);
    const float margin = 20.0f * s;
    const int border = frame.scaled(2);
    const int gx = frame.W - static_cast<int>(margin) - R;
    const int gy = frame.H - static_cast<int>(margin) - R;
    r.drawCircle(gx, gy, static_cast<float>(R + border), {255, 255, 255, 80});
    r.drawCircle(gx, gy, static_cast<float>(R), {0, 0, 0, 200});
    // Faint crosshair lines span the disc's diameter through its centre.
    r.drawLine(gx - R, gy, frame.W - static_cast<int>(margin), gy, {255, 255, 255, 30});
    r.drawLine(gx, gy - R, gx, frame.H - static_cast<int>(margin), {255, 255, 255, 30});

    // The map turns with the player's heading so that forward points up. With heading 0, a point
    // 10 units away along +x (dx = 10, dy = 0) gives ox = 0 and oy = -10 x pixelsPerUnit, straight
    // above the centre; +y shows to the right.
    const float c = std::cos(heading), sn = std::sin(heading);
    // MINIMAP_RANGE world units map onto the disc's radius R in pixels.
    const float pixelsPerUnit = static_cast<float>(R) / MINIMAP_RANGE;
    // A dot for a world position, when it lies within range and inside the disc.
    const auto dot = [&](const TransformCMP& t, float radius, vexil::color colour) {
        const float dx = t.x - centre.x, dy = t.y - centre.y;
        // Written as !(<=) so that a NaN distance is dropped too.
        if (!(std::sqrt(dx * dx + dy * dy) <= MINIMAP_RANGE)) return;
        const int ox = static_cast<int>((c * dy - sn * dx) * pixelsPerUnit);
        const int oy = static_cast<int>(-(c * dx + sn * dy) * pixelsPerUnit);
        if (ox * ox + oy * oy > R * R) return;
        r.drawCircle(gx + ox, gy + oy, radius, colour);
    };
    frame.store.foreach<vexil::TypeList<TransformCMP, KnightCMP>>(
        [&](const Entity& e, const TransformCMP& t, const KnightCMP& knight) {
            if (!isOpponent(e)) return;
            // The red channel runs from 150 at zero health to 255 at 100 or more. For example, 50
            // health gives 0.5 x 105 + 150 = 202.
            const auto red = static_cast<std::uint8_t>(static_cast<int>(healthFraction(knight.health) * 105.0f + 150.0f));
            dot(t, static_cast<float>(frame.scaled(3)), {red, 40, 40, 230});
        });
    // Powerup dots are larger and are drawn after the knights, so they lie on top.
    frame.store.foreach<vexil::TypeList<TransformCMP>, vexil::TypeList<PowerupTag>>(
        [&](const Entity&, const TransformCMP& t) { dot(t, static_cast<float>(frame.scaled(4)), {255, 200, 50, 230}); });

    const float fx = static_cast<float>(gx), fy = static_cast<float>(gy);
    // The player is an upward-pointing triangle at the centre: its tip is 8s above, its base 3.2s
    // below.
    r.drawTriangle({fx, fy - 8.0f * s}, {fx - 5.0f * s, fy + 8.0f * s * 0.4f}, {fx + 5.0f * s, fy + 8.0f * s * 0.4f}, vexil::White);
    r.drawCircleLines(gx, gy, static_cast<float>(R), {255, 255, 255, 120});
}

void HudMarkers::drawNameTags(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    // Uses the current camera rather than the player's camera, so tags follow a spectator's view.
    const vexil::Camera& camera = frame.state.currentCamera();
    const std::uint64_t playerId = frame.store.getSingletonComponent<PlayerSharedCMP>().playerEntity;
    frame.store.foreach<vexil::TypeList<TransformCMP, KnightCMP>>([&](const Entity& e, const TransformCMP& t, const KnightCMP& knight) {
        // The local player's own knight gets a tag only while the player is spectating.
        if (knight.dead || (e.id == playerId && !frame.state.spectating)) return;
        const vexil::vec3D<float> anchor = hudProjection::renderPoint(t, 3.5f);
        if (!hudProjection::isInFront(camera, anchor)) return;
        const float distance = hudProjection::distance(camera, anchor);
        // Written as !(<=) so that a NaN distance also hides the tag.
        if (!(distance <= NAME_TAG_RANGE)) return;
        const vexil::vec2D<float> at = r.getWorldToScreen(anchor, camera);
        // A 50-pixel slack beyond each edge lets a tag whose anchor is just off screen still draw
        // partly.
        if (at.x < -50.0f || at.x > static_cast<float>(frame.W + 50) || at.y < -50.0f || at.y > static_cast<float>(frame.H + 50)) return;

        // Tags shrink with distance: at 20 units k = 1.0 and the text size is 20; at 50 or more k
        // bottoms out at 0.4 (size 8); at 5 or less it caps at 1.2 (size 24).
        const float k = std::clamp(20.0f / std::max(5.0f, distance), 0.4f, 1.2f);
        const int n = static_cast<int>(20.0f * k);
        // Hidden when the text size truncates below 8.
        if (n < 8) return;
        const std::string name = hudText::displayable(knight.name);
        const int w = r.measureText(name, n);
        const int px = static_cast<int>(4.0f * k), py = static_cast<int>(2.0f * k);
        const int x = static_cast<int>(at.x) - w / 2, y = static_cast<int>(at.y);
        // Text is placed by its top and its line (with the descenders) is about 1.2 sizes high.
        r.drawRectangle(x - px, y - py, w + 2 * px, n * 6 / 5 + 2 * py, {0, 0, 0, 120}, 0.0f);
        // The name is gold while the knight holds an item.
        r.drawText(name, x, y, n, knight.currentItem != ItemType::None ? hudColours::gold : vexil::White);

        // The health bar sits above the name box, 60k wide and 6k high, with a 3k gap.
        const int bw = static_cast<int>(60.0f * k), bh = static_cast<int>(6.0f * k);
        const int bx = static_cast<int>(at.x) - bw / 2, by = y - py - bh - static_cast<int>(3.0f * k);
        r.drawRectangle(bx - 1, by - 1, bw + 2, bh + 2, vexil::Black, 0.0f);
        r.drawRectangle(bx, by, bw, bh, hudColours::emptyBar, 0.0f);
        r.drawRectangle(bx, by, static_cast<int>(static_cast<float>(bw) * healthFraction(knight.health)), bh,
                        hudColours::healthColour(knight.health), 0.0f);
    });
}

// The opponents' bars form a row along the bottom, placed left to right in the store's visiting
// order, 90 authored units apart.
void HudMarkers::drawAIHealthBars(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    const float s = frame.s;
    const float baseY = static_cast<float>(frame.H) - 55.0f * s;
    const int bw = frame.scaled(80), bh = frame.scaled(10), textSize = frame.scaled(18);
    int i = 0;
    frame.store.foreach<vexil::TypeList<KnightCMP>>([&](const Entity& e, const KnightCMP& knight) {
            // A computer knight shows its own skin's portrait (it has one once spawned); another
            // player's knight the portrait of the skin it wears here.
            const vexil::texture* portrait = nullptr;
            if (e.hasTag<AITag>()) {
                // A computer knight without a skin record is skipped entirely, taking no slot in
                // the row.
                if (!e.hasComponent<AISkinCMP>()) return;
                portrait = frame.store.getComponent<AISkinCMP>(e).icon;
            } else if (e.hasTag<OnlinePlayerTag>()) {
                portrait = textures_.getEquippedKnightHudIcon(OTHER_PLAYER_SKIN);
            } else {
                return;
            }
            // i advances only for knights that are drawn, so there are no gaps in the row.
            const float x = static_cast<float>(i++) * 90.0f * s + 10.0f * s;
            // The portrait sits just above the bar, scaled to 0.12 x s.
            if (portrait != nullptr) r.drawTextureEx(*portrait, {x, baseY - 32.0f * s - 4.0f * s}, 0.0f, 0.12f * s, vexil::White);
            const int ix = static_cast<int>(x), iy = static_cast<int>(baseY);
            r.drawRectangle(static_cast<int>(x + 2), static_cast<int>(baseY + 2), bw, bh, {0, 0, 0, 150}, 0.0f);
            r.drawRectangle(ix - 1, iy - 1, bw + 2, bh + 2, vexil::Black, 0.0f);
            r.drawRectangle(ix, iy, bw, bh, hudColours::emptyBar, 0.0f);
            // The fill uses the same 80 x s base as bw, so full health fills the frame.
            r.drawRectangle(ix, iy, static_cast<int>(80.0f * s * healthFraction(knight.health)), bh, hudColours::healthColour(knight.health),
                            0.0f);
            // The name is shortened to fit within the bar's width at this text size.
            const std::string name = hudText::shortenedToWidth(r, hudText::displayable(knight.name), textSize, bw);
            const int nameY = static_cast<int>(15.0f * s + baseY);
            r.drawText(name, static_cast<int>(x + 2), nameY + 2, textSize, hudColours::textShadow);
            r.drawText(name, ix, nameY, textSize, vexil::White);
        });
}
