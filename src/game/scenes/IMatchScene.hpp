#pragma once
#include "Camera.hpp"
#include "scenes/Scene.hpp"

// What the scene manager and the overlays need of a match: the manager draws a match that lies
// under an overlay, simulates it under the death screen (and, online, under the pause and its
// settings), uncovers it when it ends or loses its server, and resumes it in spectator mode.
class IMatchScene : public Scene {
public:
    bool is3DScene() const override { return true; }

    // The camera the 3D view is drawn through; valid while the match lives.
    virtual const vexil::Camera& getCamera() const = 0;
    // The heads-up display, drawn in 2D after the 3D view: `Full` while the match is the current
    // scene, what the overlay over it leaves room for otherwise.
    virtual void drawHUD(HudDetail detail) const = 0;
    // The match stepped under an overlay: one frame without the player's input (the player is
    // dead, or has paused an online match).
    virtual void stepUnderOverlay() = 0;
    // Played against other players through a server, which does not wait for one of them.
    virtual bool isOnline() const = 0;
    // The server is lost and the match is telling the player so: no overlay may cover it.
    virtual bool isShowingServerLost() const = 0;
    // The manager makes the match current again without entering it (it must show the player
    // something at once): the request it made before it was covered is void all the same.
    void forgetChangeRequest() { clearChangeRequest(); }
    // The match resumes with the camera free to follow the surviving knights.
    virtual void enterSpectatorMode() = 0;
    // The death screen hides the player's own knight model while the match runs on.
    virtual void removePlayerModel() = 0;
};
