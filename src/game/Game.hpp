#pragma once
#include "SceneManager.hpp"
#include "ServiceSeam.hpp"
#include "scenes/MenuScenery.hpp"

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
    // The rest of start-up: the renderer's other programs and glyphs, then the resource cache's
    // preloads. Runs once, at the top of the frame after the splash's first picture, or earlier
    // when a scene other than the splash is about to be built.
    void finishStartUp();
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

    bool firstFrameShown{false};
    bool startUpFinished{false};

    // Before the scene manager: the menus it builds share it for the whole run.
    MenuScenery menuScenery;
    vexil::ScopedService<MenuScenery> menuScenerySeam{menuScenery};
    SceneManager sceneManager;
};
