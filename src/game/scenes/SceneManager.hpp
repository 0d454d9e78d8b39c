#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "scenes/Scene.hpp"

class IMatchScene;

// Owns the running scene and the scenes kept alive under overlays, builds scenes by type
// and carries out the changes that scenes ask for.
//
// How one frame goes through here (the application frame calls update, then draw):
//  - update: under the death screen, and under the pause (or its settings) of an online match,
//    the match underneath is simulated first; if it ends there, the victory overlay replaces the
//    overlays over it at once, and if it loses its server they give way to the match, which
//    says so; otherwise the current scene updates, and a change it asks for is carried out
//    immediately, so the frame's draw already shows the new scene before its first update.
//  - a change tells the scene-change listener (the sound service picks its banks) before
//    anything else, then takes the first path that applies: back from the death screen to
//    its match, back to the scene on top of the pile, push an overlay, or replace. A replace
//    builds the new scene after the old one's onExit and before the old one is destroyed.
//  - draw: a match under an overlay is drawn (3D view, then HUD) before the overlay, so pause,
//    settings, death and victory screens sit over the live picture; the overlay says how much of
//    the HUD shows under it (the marks over the world never do: they would cross its text).
// A change to a type without a factory is refused with one log line; the current scene stays.
class SceneManager {
public:
    using Factory = std::function<std::unique_ptr<Scene>()>;
    using Factories = std::unordered_map<SceneType, Factory>;
    // Told the new type at the start of every change, overlays and returns included.
    using SceneChangeListener = std::function<void(SceneType)>;

    SceneManager();                               // the scene registry's builders; changes reach the sound service
    explicit SceneManager(Factories factories);   // a chosen table (tests)
    ~SceneManager();                              // tears down and destroys every scene, without onExit
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void setSceneChangeListener(SceneChangeListener listener);

    bool hasFactory(SceneType type) const;
    // A new scene from the type's factory; null for a type without one (EXIT and above).
    std::unique_ptr<Scene> createScene(SceneType type) const;

    void init();                      // builds and enters the first scene (the splash); once
    void changeScene(SceneType type); // the one path of every change
    void pushScene(SceneType type);   // covers the current scene with a new one
    void popScene();                  // ends the current scene and resumes the top of the pile
    void update();                    // one frame of logic and the change it asks for
    void draw() const;                // one frame of drawing, from beginDrawing to endDrawing
    void cleanup();                   // ends every scene; the type becomes EXIT
    void cleanPile();                 // tears down and destroys the pile, top first, without onExit

    bool isRunning() const { return currentScene_ != nullptr; }
    SceneType getCurrentSceneType() const { return currentSceneType_; }
    SceneType getPreviousSceneType() const { return previousSceneType_; }
    Scene* getCurrentScene() const { return currentScene_.get(); }     // not owned; null when none
    std::size_t pileSize() const { return scenePile_.size(); }
    IMatchScene* getPausedMatch() const { return pausedMatch_; }       // the match under an overlay

private:
    void registerScenes();
    static void drawMatch(const IMatchScene& match, HudDetail hud); // 3D view through its camera, then its HUD
    bool refuseUnbuildable(SceneType type);
    void notifySceneChange(SceneType type) const;
    void returnFromDeathScreen();
    IMatchScene* matchGoingOnUnderOverlay() const;   // the paused match when it is simulated now
    bool uncoverWhenMatchMustBeSeen(IMatchScene& match); // true when it did, ending this update
    void uncoverPausedMatch();
    void replaceScene(SceneType type);
    void endCurrentScene();                        // onExit, teardown, destroy
    void destroyScene(std::unique_ptr<Scene> scene); // teardown, destroy
    std::unique_ptr<Scene> takeTopOfPile();

    std::unique_ptr<Scene> currentScene_;
    std::deque<std::unique_ptr<Scene>> scenePile_; // top at the back
    SceneType currentSceneType_{SceneType::SPLASH};
    SceneType previousSceneType_{SceneType::SPLASH};
    bool initialized_{false};
    Factories sceneFactories_;
    SceneChangeListener sceneChangeListener_;
    IMatchScene* pausedMatch_{nullptr};         // lives on the pile; not owned
    std::optional<SceneType> refusedRequest_;   // logged once while a scene keeps asking for it
};
