#include "Game.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "Graphics/IRenderer.hpp"
#include "Graphics/ResourceManager.hpp"
#include "content/GameContent.hpp"
#include "input/IInputManager.hpp"
#include "scenes/GameScene.hpp"
#include "system/StdProcessExit.hpp"
#include "system/StopRequest.hpp"
#include "systems/SoundSYS.hpp"
#include "systems/SpawnSYS.hpp"

// The frame loop, one thread, one frame at a time:
//
//   window closed?  -> stop (the current scene still gets its onExit from cleanup)
//   start-up        -> from the second frame on, one step of the rest of start-up while any is left
//   sound engine    -> the middleware's tick first, so this frame's requests start from fresh state
//   scene update    -> the current scene's logic; a change it asks for is carried out right here,
//                      so this frame's draw already shows the new scene, before its first update
//   input update    -> this frame's keys become the previous ones: a press counts for exactly one
//                      scene update (window events are polled inside the draw's endDrawing)
//   EXIT or none?   -> stop without drawing
//   draw            -> begin, clear, match under an overlay, current scene, end (swap, poll, pace)
//
// Start-up order matters for the singletons' lifetimes: the renderer is first used here (its
// window outlives everything else), its shader set-up builds the resource cache, and the sound
// service comes after the window.
//
// Start-up comes in two halves so that the splash shows at once: first the window with the one
// program images need, the sound and the splash; then, one step a frame from the second frame on
// (the splash is still near black), the other programs with the glyphs, and the cache's preloads
// one file at a time: most of the start-up's time on a software renderer. Steps keep a stop
// signal or a closed window from waiting for the whole second half. A change to any scene but the
// splash runs whatever is left first. A content failure in either half ends the game with the same
// message and status.
//
// Every way out closes the services in the reverse order before the process ends (the end of the
// loop, the menus' close option, a stop signal through the loop): sound first, then the cache's
// GPU objects and the window. Static destruction finds nothing left to close, which matters
// because a driver's threads may already be stopping then.

Game::Game() { init(); }

Game::~Game() { vexil::StdProcessExit::instance().setShutdown({}); }

void Game::init() {
    vexil::EngineContent::install(GameContent::forEngine());
    IRenderer::instance().initWindow(windowWidth, windowHeight, frameRate, windowTitle);
    SoundSYS::instance()->init(); // without sound the game goes on silently
    laterStartUp = {
        [] { IRenderer::instance().finishSetUp(); },
        [this] {
            for (std::string& path : vexil::ResourceManager::instance().startUpFiles())
                laterStartUp.emplace_back([path = std::move(path)] { vexil::ResourceManager::instance().preload(path); });
        },
    };
    // Every scene but the splash draws text and menu images: they need the whole start-up.
    sceneManager.setSceneChangeListener([this](SceneType type) {
        if (type != SceneType::SPLASH)
            finishStartUp();
        SoundSYS::instance()->onSceneChanged(type);
    });
    sceneManager.init();
    // The close option leaves from inside a scene's update: the scenes stay as they are, the
    // services close in order.
    vexil::StdProcessExit::instance().setShutdown([] { closeServices(); });
    startMatchForDevelopers();
}

// TORVANE_DEV_MATCH=<arena 0..4> opens an offline match on that arena straight after start-up,
// for trying the match (and testing it end to end) without walking the menus; with it,
// TORVANE_DEV_OPPONENTS=<0..5> sets how many computer knights it has (none: the player wins as
// soon as the countdown ends, which shows the victory screen). Not for players.
void Game::startMatchForDevelopers() {
    const char* arena = std::getenv("TORVANE_DEV_MATCH");
    if (arena == nullptr || std::string_view{arena}.empty()) return;
    GameScene::selectedLevelIndex = std::atoi(arena);
    if (const char* opponents = std::getenv("TORVANE_DEV_OPPONENTS"); opponents != nullptr && *opponents != '\0')
        SpawnSYS::instance().opponents = static_cast<std::size_t>(std::clamp(std::atoi(opponents), 0, 5));
    sceneManager.changeScene(SceneType::GAME);
}

void Game::runStartUpStep() {
    const std::function<void()> step = std::move(laterStartUp.front());
    laterStartUp.pop_front();
    step();
}

void Game::finishStartUp() {
    while (!laterStartUp.empty())
        runStartUpStep();
}

bool Game::runFrame() {
    if (!sceneManager.isRunning() || IRenderer::instance().windowShouldClose() || vexil::StopRequest::requested())
        return false;
    if (firstFrameShown && !laterStartUp.empty())
        runStartUpStep();
    SoundSYS::instance()->updateEngine();
    sceneManager.update();
    IInputManager::instance().update();
    if (sceneManager.getCurrentSceneType() == SceneType::EXIT || !sceneManager.isRunning())
        return false;
    sceneManager.draw();
    firstFrameShown = true;
    return true;
}

void Game::run() {
    while (runFrame()) {
    }
    cleanup();
}

void Game::cleanup() {
    sceneManager.cleanup();
    closeServices();
}

void Game::closeServices() {
    SoundSYS::instance()->shutdown();
    IRenderer::instance().closeWindow();
}
