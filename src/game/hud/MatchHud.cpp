/*
 * Draws one frame of the match HUD in 2D and chooses which layers appear. drawHUD builds a
 * HudFrame from the renderer, the store and the state. It stops early when detail is None, during
 * the loading screen, or in a phase other than PLAYING. Otherwise it draws damage numbers, then
 * either the spectator band or the player's panels and markers, with later calls painting over
 * earlier ones. The only value kept between frames is the loading spinner's angle, held in
 * HudAnimation.
 */
#include "hud/MatchHud.hpp"

#include <algorithm>
#include <string>

#include "hud/HudAnimation.hpp"
#include "hud/HudColours.hpp"
#include "hud/HudProjection.hpp"
#include "types/Texture.hpp"

namespace {

using hudColours::alphaOf;

// How large a damage number has grown since the hit: it pops up past full size, then settles at 1.
float popFactor(float progress) {
    // Example: progress 0.05 gives 0.75, 0.1 peaks at 1.5, 0.2 gives 1.25, and from 0.3 on the
    // factor stays 1.
    if (progress < 0.1f) return progress / 0.1f * 1.5f;
    if (progress < 0.3f) return 1.5f - (progress - 0.1f) / 0.2f * 0.5f;
    return 1.0f;
}

// Hits of 30 or more are red, 16 to 29 amber, and smaller ones white.
vexil::color damageColour(int amount) {
    if (amount >= 30) return {255, 50, 50, 255};
    if (amount >= 16) return {255, 200, 50, 255};
    return {255, 255, 255, 255};
}

} // namespace

void MatchHud::loadTextures() { textures_.loadTextures(); }

void MatchHud::drawHUD(const vexil::EntityManager& store, const MatchHudState& state) const {
    if (state.detail == HudDetail::None) return;
    const HudFrame frame{IRenderer::instance(), store, state};
    // Warm-up values 0 to 4 draw only the loading screen, before the match phase is even looked
    // at.
    if (state.loadingWarmup < LOADING_FRAMES) {
        drawLoadingScreen(frame);
        return;
    }
    if (state.matchState != MatchState::PLAYING) {
        drawEndOfMatchFade(frame);
        return;
    }
    // Under an overlay only the panels at the edges: what floats over the world or runs across
    // the middle would cross the overlay's text.
    const bool full = state.detail == HudDetail::Full;
    // Drawn before the spectating branch so a spectator sees hits too. Under an overlay a
    // spectator gets nothing at all.
    if (full) drawDamageNumbers(frame);
    if (state.spectating) {
        if (!full) return;
        drawSpectatorBand(frame);
        markers_.drawNameTags(frame);
        return;
    }

    const vexil::EntityManager::EntityNew* player = frame.playerEntity();
    // Without the player's knight and transform, only the damage numbers already drawn remain.
    if (player == nullptr || !player->hasComponent<KnightCMP>() || !player->hasComponent<TransformCMP>()) return;
    const KnightCMP& knight = store.getComponent<KnightCMP>(*player);
    panels_.drawPlayerHealthBar(frame, knight);
    if (full) panels_.drawPlayerStaminaBar(frame, knight, store.getComponent<TransformCMP>(*player));
    markers_.drawAIHealthBars(frame);
    panels_.drawItemHUD(frame, knight);
    if (full) markers_.drawTargetingIndicator(frame, knight);
    markers_.drawMinimap(frame);
    if (full) markers_.drawNameTags(frame);
    // Sits outside the full-detail check, so the offline difficulty label stays visible under an
    // overlay.
    if (!state.online) editor_.drawDifficultyHUD(frame);
    if (!full) return;
    if (state.countdown > 0.0f) drawCountdown(frame);
    if (state.waitingInLobby) drawLobbyBand(frame);
    if (state.aiEditorOpen) editor_.drawAIDebugMenu(frame);
}

void MatchHud::drawLoadingScreen(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    r.drawRectangle(0, 0, frame.W, frame.H, vexil::Black, 0.0f);
    if (const vexil::texture* picture = textures_.loadingPicture()) {
        float& rotation = HudAnimation::current().loadingRotation;
        // Adds 15 degrees per drawn frame and wraps below 360. Because the angle is stored per
        // frame drawn, the spin speed follows the frame rate.
        rotation += 15.0f;
        if (rotation >= 360.0f) rotation -= 360.0f;
        // Example: with s = 1, W = 1280 and a picture 500 pixels wide, k = 0.4 and x = (1280 -
        // 200) / 2 = 540. y is centred the same way, then raised by 40 * s.
        const float k = 0.4f * frame.s;
        const vexil::vec2D<float> at{(static_cast<float>(frame.W) - static_cast<float>(picture->width()) * k) * 0.5f,
                                     (static_cast<float>(frame.H) - static_cast<float>(picture->height()) * k) * 0.5f - 40.0f * frame.s};
        r.drawTextureEx(*picture, at, rotation, k, vexil::White);
    }
    // Level index 0 reads "CARGANDO NIVEL 1...".
    const std::string text = "CARGANDO NIVEL " + std::to_string(frame.state.selectedLevelIndex + 1) + "...";
    const int size = frame.scaled(35);
    r.drawText(text, (frame.W - r.measureText(text, size)) / 2, frame.H / 2 + frame.scaled(80), size, vexil::White);
}

void MatchHud::drawEndOfMatchFade(const HudFrame& frame) const {
    const float timer = frame.state.stateTimer;
    float opacity = 0.0f;
    // FADE darkens as its timer falls from 1 to 0: timer 0.25 gives 191. CINEMATIC darkens once
    // the timer passes 2.5: timer 2.7 gives 102, and past 3 the value exceeds 255 before it
    // reaches alphaOf.
    if (frame.state.matchState == MatchState::FADE) opacity = (1.0f - std::min(1.0f, std::max(0.0f, timer))) * 255.0f;
    else if (frame.state.matchState == MatchState::CINEMATIC && timer > 2.5f) opacity = (timer - 2.5f) * 2.0f * 255.0f;
    else return; // SLOWDOWN, DONE, and the cinematic once it has cleared
    frame.renderer.drawRectangle(0, 0, frame.W, frame.H, {0, 0, 0, alphaOf(opacity)}, 0.0f);
}

void MatchHud::drawDamageNumbers(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    const vexil::Camera& camera = frame.state.currentCamera();
    for (const DamageNumber& number : frame.state.damageNumbers) {
        const vexil::vec3D<float> point{number.x, number.height, number.y};
        if (!hudProjection::isInFront(camera, point)) continue;
        const float distance = hudProjection::distance(camera, point);
        // Written as a negated test so that a NaN distance is skipped as well.
        if (!(distance <= DAMAGE_NUMBER_RANGE)) continue;

        // Example: distance 40, amount 30, s = 1 and pop 1 give f = 0.5, g = 2 and size 30. Closer
        // than about 16.7 units f caps at 1.2; beyond about 66.7 it floors at 0.3.
        const float f = std::clamp(20.0f / std::max(5.0f, distance), 0.3f, 1.2f);
        const float pop = popFactor(1.0f - number.life / number.maxLife);
        const float g = std::clamp(static_cast<float>(number.amount) / 15.0f, 0.8f, 3.0f);
        const float exactSize = frame.s * 30.0f * f * g * pop;
        if (!(exactSize < 1000.0f)) continue; // not a number: nothing sensible to draw
        const int size = static_cast<int>(exactSize);
        if (size <= 4) continue;

        // Fades over the last 0.3 seconds of life: life 0.15 gives alpha 127.
        const std::uint8_t alpha = number.life < 0.3f ? alphaOf(number.life / 0.3f * 255.0f) : 255;
        // g++ 12 -O2 false positive: an overlapping copy inside std::string's insert/assign
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
        const std::string text = "-" + std::to_string(number.amount);
#pragma GCC diagnostic pop
        const vexil::vec2D<float> at = r.getWorldToScreen(point, camera);
        const int x = static_cast<int>(at.x) - r.measureText(text, size) / 2;
        const int y = static_cast<int>(at.y);
        // The black copy, offset by 2 pixels, is drawn first so the coloured text lands on top of
        // its shadow.
        r.drawText(text, x + 2, y + 2, size, {0, 0, 0, alpha});
        r.drawText(text, x, y, size, hudColours::withAlpha(damageColour(number.amount), alpha));
    }
}

void MatchHud::drawSpectatorBand(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    constexpr std::string_view help = "C: Alternar Cámara libre   Clic Izq/Der: Cambiar objetivo   ESC: Pantalla de Título";
    const int band = frame.scaled(40), size = frame.scaled(18);
    r.drawRectangle(0, frame.H - band, frame.W, band, {0, 0, 0, 200}, 0.0f);
    r.drawText(help, (frame.W - r.measureText(help, size)) / 2, frame.H - frame.scaled(30), size, {200, 200, 200, 255});
}

void MatchHud::drawCountdown(const HudFrame& frame) const {
    const float c = frame.state.countdown;
    const char* word = nullptr;
    vexil::color colour{};
    float fade = 0.0f; // how much of the word's second is left, 0 to 1
    // Draws nothing above 4 seconds, at 0 or below, or for NaN.
    if (c > 4.0f || !(c > 0.0f)) return;
    if (c > 3.0f) { word = "3"; colour = {255, 100, 100, 255}; fade = c - 3.0f; }
    else if (c > 2.0f) { word = "2"; colour = {255, 200, 100, 255}; fade = c - 2.0f; }
    else if (c > 1.0f) { word = "1"; colour = {255, 255, 100, 255}; fade = c - 1.0f; }
    else { word = "¡TORVANE!"; colour = {100, 255, 100, 255}; fade = c; }
    // fade is the part of the current second still left, so each word goes from opaque to clear.
    // Example: c = 2.6 shows "2" at alpha 153.
    colour.a = alphaOf(fade * 255.0f);

    const IRenderer& r = frame.renderer;
    // Digits are drawn at size 150 and the final word at 100, both centred on screen.
    const int size = c > 1.0f ? frame.scaled(150) : frame.scaled(100);
    r.drawText(word, (frame.W - r.measureText(word, size)) / 2, (frame.H - size) / 2, size, colour);
}

// The prompt depends on startsTheMatch, so only the room's creator is told to press ENTER.
void MatchHud::drawLobbyBand(const HudFrame& frame) const {
    const IRenderer& r = frame.renderer;
    const std::string_view text = frame.state.startsTheMatch ? "SALA DE ESPERA (Pulsa ENTER para empezar)"
                                                             : "SALA DE ESPERA (Esperando a que el creador empiece)";
    const int size = frame.scaled(30);
    r.drawRectangle(0, frame.scaled(80), frame.W, frame.scaled(70), {0, 0, 0, 150}, 0.0f);
    r.drawText(text, (frame.W - r.measureText(text, size)) / 2, frame.scaled(100), size, vexil::Yellow);
}
