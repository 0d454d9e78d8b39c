#pragma once
// The heads-up display of a match: loading screen, end-of-match fades, damage numbers, the
// player's health bar, stamina ring and item slot, the markers on other knights (lock-on,
// minimap, name tags, opponents' row), countdown, lobby and spectator bands, the difficulty
// label and the live AI editor. It draws in 2D through IRenderer::instance() from the match's
// entity store and a MatchHudState; it never changes the store.
//
// What the match scene calls, and when:
//  - Keep one MatchHud as a member of the match scene (the AI editor's selected row lives in it
//    and carries over to the next match of the same scene object).
//  - loadTextures(): in onEnter, on every entry, before the first drawHUD. It loads the HUD's
//    images through the resource cache (one loading frame for each image not cached yet), so
//    that drawing never loads a file.
//  - drawHUD(store, state): from IMatchScene::drawHUD(), which the scene manager calls after the
//    match's 3D pass (also while an overlay covers the match). Fill the state from the match:
//      loadingWarmup <- s_loadingWarmup           selectedLevelIndex <- GameScene::selectedLevelIndex
//      matchState, stateTimer, countdown, spectating, spectatorCameraActive, alternateCameraHeld,
//      aiEditorOpen, online, equippedKnightIndex  <- the members of the same names
//      mainCamera, alternateCamera, spectatorCamera <- the CameraCMP of the three camera entities
//      waitingInLobby <- isWaitingInLobby         damageNumbers <- s_damageNumbers
//      startsTheMatch <- online and the network client's host flag (the lobby band's prompt)
//    The player's knight is the entity whose id is the store's PlayerSharedCMP::playerEntity.
//  - updateAIDebugMenu(): from update, each frame while aiEditorOpen, before the simulation step.
//    The match itself opens and closes the editor on KEY_TAB.
//
// Layouts are authored for a screen 720 pixels high and scaled by the height (see HudFrame);
// the lock-on marker and the AI editor (a developer aid) are in fixed pixels.
//
// `state.detail` says how much is drawn: all of it while the match is the current scene, only
// the panels at the edges (or nothing) under an overlay.

#include "components/Components.hpp"
#include "hud/AIEditor.hpp"
#include "hud/HudFrame.hpp"
#include "hud/HudMarkers.hpp"
#include "hud/HudTextures.hpp"
#include "hud/MatchHudState.hpp"
#include "hud/PlayerPanels.hpp"

class MatchHud {
public:
    // Frames after entering a match during which only the loading screen shows (warm-up 0 to 4).
    static constexpr int LOADING_FRAMES = 5;
    // Damage numbers farther than this from the camera are not shown.
    static constexpr float DAMAGE_NUMBER_RANGE = 150.0f;

    MatchHud() = default;
    MatchHud(const MatchHud&) = delete; // the panels and markers refer to this object's textures
    MatchHud& operator=(const MatchHud&) = delete;

    void loadTextures();
    void drawHUD(const vexil::EntityManager& store, const MatchHudState& state) const;
    void updateAIDebugMenu() { editor_.updateAIDebugMenu(); }

    const HudTextures& textures() const { return textures_; }
    const AIEditor& aiEditor() const { return editor_; }

private:
    void drawLoadingScreen(const HudFrame& frame) const;
    void drawEndOfMatchFade(const HudFrame& frame) const;
    void drawDamageNumbers(const HudFrame& frame) const;
    void drawSpectatorBand(const HudFrame& frame) const;
    void drawCountdown(const HudFrame& frame) const;
    void drawLobbyBand(const HudFrame& frame) const;

    HudTextures textures_;
    PlayerPanels panels_{textures_};
    HudMarkers markers_{textures_};
    AIEditor editor_;
};
