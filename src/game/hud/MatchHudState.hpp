#pragma once
// What the match hands the heads-up display every frame: a plain copy of its phase, timers,
// cameras and flags. The display keeps none of it; the damage numbers are only viewed and must
// outlive the draw call.

#include <span>

#include "Camera.hpp"
#include "hud/HudDetail.hpp"
#include "match/DamageNumber.hpp"
#include "match/MatchState.hpp"

struct MatchHudState {
    int loadingWarmup{5};          // frames since the match was entered; the loading screen shows while <= 4
    int selectedLevelIndex{0};     // the arena, 0 to 4 (the loading screen names it as level index + 1)
    MatchState matchState{MatchState::PLAYING};
    float stateTimer{0.0f};        // seconds left in the current end-of-match state
    float countdown{0.0f};         // seconds of pre-match countdown left; at most 0 when none shows
    bool spectating{false};        // the player is dead and watches
    bool spectatorCameraActive{false}; // the spectator camera is the view
    bool alternateCameraHeld{false};   // the alternate camera is the view (right mouse button held)
    vexil::Camera mainCamera{};        // the follow camera
    vexil::Camera alternateCamera{};   // the camera used while alternateCameraHeld
    vexil::Camera spectatorCamera{};   // the camera used while spectatorCameraActive
    bool waitingInLobby{false};    // an online match waits for the server to start it
    bool startsTheMatch{false};    // online: this player created the room, so its ENTER starts the match
    bool aiEditorOpen{false};      // the live AI editor is shown
    bool online{false};            // an online match: no difficulty label
    int equippedKnightIndex{0};    // the player's knight skin, 0 to 7 (the portrait)
    std::span<const DamageNumber> damageNumbers{}; // oldest first
    HudDetail detail{HudDetail::Full}; // how much is drawn: less under an overlay (the scene manager's choice)

    // The view of the match: spectator camera, else alternate camera while held, else the main one.
    const vexil::Camera& currentCamera() const {
        if (spectatorCameraActive) return spectatorCamera;
        return alternateCameraHeld ? alternateCamera : mainCamera;
    }
    // The camera that looks at the player's own knight: alternate while held, else the main one.
    const vexil::Camera& playerCamera() const { return alternateCameraHeld ? alternateCamera : mainCamera; }
};
