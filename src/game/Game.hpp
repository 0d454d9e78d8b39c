#pragma once
#include <deque>
#include <functional>

#include "ServiceSeam.hpp"
#include "scenes/MenuScenery.hpp"
#include "scenes/SceneManager.hpp"

// The application: brings the process-wide services up in order and runs the frame loop.
class Game {
public:
    static constexpr int windowWidth = 1280;
    static constexpr int windowHeight = 720;
    static constexpr int frameRate = 60;
    static constexpr const char* windowTitle = "¡Torvane! v2.0.0";

    Game(); // the scene manager, then init()
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Window (renderer) with what the splash needs, sound, first scene (the splash), in that order.
    void init();
    // Whatever is left of the rest of start-up (the renderer's other programs and glyphs, then
    // the resource cache's preloads, one file a step). From the second frame on each frame runs
    // one step; a change to any scene but the splash runs all that is left first.
    void finishStartUp();
    bool startUpFinished() const { return laterStartUp.empty(); }
    // Frames until the window closes or the scene flow ends, then cleanup().
    void run();
    // Ends every scene, then shuts the sound down and closes the window.
    void cleanup();
    // One frame of the loop; false when the loop must stop (window closed, a stop signal, no scene, EXIT).
    bool runFrame();
    bool isRunning() const { return sceneManager.isRunning(); }

    SceneManager& getSceneManager() { return sceneManager; }

private:
    void startMatchForDevelopers();
    // Sound, then the resource cache's GPU objects and the window with the renderer.
    static void closeServices();

    // Runs the first step of laterStartUp and takes it off; a step may add steps behind it.
    void runStartUpStep();

    bool firstFrameShown{false};
    std::deque<std::function<void()>> laterStartUp; // steps not run yet, in order

    // Before the scene manager: the menus it builds share it for the whole run.
    MenuScenery menuScenery;
    vexil::ScopedService<MenuScenery> menuScenerySeam{menuScenery};
    SceneManager sceneManager;
};
