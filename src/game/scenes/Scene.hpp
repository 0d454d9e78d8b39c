#pragma once
#include "hud/HudDetail.hpp"
#include "scenes/SceneType.hpp"

// Everything the player sees belongs to a scene. The scene manager alone builds, enters,
// updates, draws, exits, tears down and destroys scenes, all on the one game thread.
//
// A scene asks for a change inside `update` by setting its next type and its change flag
// (ChangeRequestingScene keeps both). The manager enters a scene through `enter`, which clears
// that request first: a scene resumed from under an overlay never acts on its old request again.
class Scene {
public:
    virtual ~Scene() = default;

    // What the manager calls: the change request is cleared, then `onEnter` runs.
    void enter() {
        clearChangeRequest();
        onEnter();
    }

    // The scene becomes the current one: after it was built, or when an overlay above it closes.
    virtual void onEnter() = 0;
    // The scene stops being current: before it is destroyed or covered by an overlay.
    virtual void onExit() = 0;
    // The scene is about to be destroyed: release what must not outlive it (a network
    // connection, playing sounds). Called exactly once per destroyed scene, after `onExit` when
    // the scene had one; scenes destroyed from under an overlay get only this call.
    virtual void teardown() {}

    // One frame of logic; the frame time comes from the renderer.
    virtual void update() = 0;
    // One frame of drawing; 2D unless `is3DScene`.
    virtual void draw() const = 0;

    virtual SceneType getNextScene() const = 0;    // the type asked for
    virtual bool shouldChangeScene() const = 0;    // true while the scene asks for a change
    virtual bool is3DScene() const { return false; } // only a match answers true
    virtual SceneType getSceneType() const = 0;    // the scene's own type
    // As an overlay over a match: how much of the match's heads-up display shows under it. By
    // default the panels at the screen's edges, which an overlay's middle leaves clear.
    virtual HudDetail hudUnder() const { return HudDetail::Panels; }

protected:
    // Forgets a pending change request; `enter` calls it before `onEnter`.
    virtual void clearChangeRequest() {}
};
