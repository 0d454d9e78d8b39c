#include "scenes/SceneManager.hpp"

#include <cstdio>
#include <utility>

#include "Check.hpp"
#include "Graphics/IRenderer.hpp"
#include "scenes/IDeathScreen.hpp"
#include "scenes/IMatchScene.hpp"
#include "scenes/SceneRegistry.hpp"
#include "systems/SoundSYS.hpp"

SceneManager::SceneManager()
    : sceneChangeListener_{[](SceneType type) { SoundSYS::instance()->onSceneChanged(type); }} {
    registerScenes();
}

SceneManager::SceneManager(Factories factories) : sceneFactories_{std::move(factories)} {}

SceneManager::~SceneManager() {
    cleanPile();
    if (currentScene_)
        destroyScene(std::move(currentScene_));
}

void SceneManager::setSceneChangeListener(SceneChangeListener listener) { sceneChangeListener_ = std::move(listener); }

bool SceneManager::hasFactory(SceneType type) const {
    const auto found = sceneFactories_.find(type);
    return found != sceneFactories_.end() && found->second;
}

std::unique_ptr<Scene> SceneManager::createScene(SceneType type) const {
    if (!hasFactory(type))
        return nullptr;
    auto scene = sceneFactories_.at(type)();
    VEXIL_CHECK(scene != nullptr, "the scene factory for " + std::string{sceneTypeName(type)} + " built no scene");
    return scene;
}

// The first scene goes through the ordinary replacing change, so start-up takes the one path
// every change takes: the splash built here is exited unentered and replaced by a fresh one.
void SceneManager::init() {
    if (initialized_)
        return;
    currentScene_ = createScene(currentSceneType_);
    changeScene(currentSceneType_);
    initialized_ = true;
}

void SceneManager::changeScene(SceneType type) {
    const bool backFromDeathScreen = currentSceneType_ == SceneType::DEAD && type == SceneType::GAME &&
                                     !scenePile_.empty() &&
                                     dynamic_cast<IMatchScene*>(scenePile_.back().get()) != nullptr;
    const bool backToPile = !scenePile_.empty() && scenePile_.back()->getSceneType() == type;
    if (!backFromDeathScreen && !backToPile && refuseUnbuildable(type))
        return;

    refusedRequest_.reset();
    notifySceneChange(type);
    if (backFromDeathScreen)
        returnFromDeathScreen();
    else if (backToPile)
        popScene();
    else if (isOverlay(type)) {
        if (isMatch(currentSceneType_))
            pausedMatch_ = dynamic_cast<IMatchScene*>(currentScene_.get());
        pushScene(type);
    } else
        replaceScene(type);
}

void SceneManager::pushScene(SceneType type) {
    if (refuseUnbuildable(type))
        return;
    if (currentScene_) {
        currentScene_->onExit();
        scenePile_.push_back(std::move(currentScene_));
    }
    currentScene_ = createScene(type);
    currentSceneType_ = type;
    if (auto* deathScreen = dynamic_cast<IDeathScreen*>(currentScene_.get()); deathScreen && type == SceneType::DEAD)
        deathScreen->setMatchUnder(pausedMatch_);
    currentScene_->enter();
}

void SceneManager::popScene() {
    endCurrentScene();
    if (scenePile_.empty())
        return;
    currentScene_ = takeTopOfPile();
    currentSceneType_ = currentScene_->getSceneType();
    currentScene_->enter();
}

void SceneManager::update() {
    if (!currentScene_)
        return;
    if (IMatchScene* match = matchGoingOnUnderOverlay()) {
        match->stepUnderOverlay();
        if (uncoverWhenMatchMustBeSeen(*match))
            return;
    }

    currentScene_->update();
    if (!currentScene_->shouldChangeScene()) {
        refusedRequest_.reset();
        return;
    }
    const SceneType requested = currentScene_->getNextScene();
    if (requested == SceneType::EXIT)
        cleanup();
    else if (requested != currentSceneType_)
        changeScene(requested);
}

// Under the death screen the others play on without the player; online the server does not wait
// for a paused player either, so the match goes on under the pause and the settings opened from it.
IMatchScene* SceneManager::matchGoingOnUnderOverlay() const {
    if (pausedMatch_ == nullptr)
        return nullptr;
    if (currentSceneType_ == SceneType::DEAD)
        return pausedMatch_;
    const bool pauseOrItsSettings = currentSceneType_ == SceneType::PAUSE || currentSceneType_ == SceneType::SETTINGS;
    return pauseOrItsSettings && pausedMatch_->isOnline() ? pausedMatch_ : nullptr;
}

// What the match under an overlay must show the player at once: its end, whose victory overlay
// takes the covering overlays' place in this same frame, or the notice of a lost server, which
// the match shows itself before it leaves for the menus. Nothing else it asks for is carried out
// under an overlay.
bool SceneManager::uncoverWhenMatchMustBeSeen(IMatchScene& match) {
    const bool ended = match.shouldChangeScene() && match.getNextScene() == SceneType::VICTORY &&
                       !refuseUnbuildable(SceneType::VICTORY);
    if (ended) {
        uncoverPausedMatch();
        changeScene(SceneType::VICTORY);
        return true;
    }
    if (match.isShowingServerLost()) {
        notifySceneChange(SceneType::GAME);
        uncoverPausedMatch();
        pausedMatch_ = nullptr;
        return true;
    }
    return false;
}

// Ends the current overlay and every overlay piled between it and the paused match (they left
// the screen with their onExit when they were covered), and makes the match current without its
// onEnter: it goes on from where it is.
void SceneManager::uncoverPausedMatch() {
    endCurrentScene();
    while (!scenePile_.empty() && scenePile_.back().get() != pausedMatch_)
        destroyScene(takeTopOfPile());
    if (!scenePile_.empty())
        currentScene_ = takeTopOfPile();
    if (pausedMatch_ != nullptr)
        pausedMatch_->forgetChangeRequest(); // the pause it asked for before
    currentSceneType_ = SceneType::GAME;
}

void SceneManager::draw() const {
    const IRenderer& renderer = IRenderer::instance();
    renderer.beginDrawing();
    renderer.clearBackground(vexil::Black);
    if (isOverlay(currentSceneType_) && pausedMatch_ != nullptr)
        drawMatch(*pausedMatch_, currentScene_ ? currentScene_->hudUnder() : HudDetail::Panels);
    if (currentScene_) {
        if (currentScene_->is3DScene()) {
            const auto* match = dynamic_cast<const IMatchScene*>(currentScene_.get());
            VEXIL_CHECK(match != nullptr, "scene " + std::string{sceneTypeName(currentSceneType_)} +
                                              " reports 3D drawing but is not a match scene");
            drawMatch(*match, HudDetail::Full);
        } else
            currentScene_->draw();
    }
    renderer.endDrawing();
}

void SceneManager::drawMatch(const IMatchScene& match, HudDetail hud) {
    const IRenderer& renderer = IRenderer::instance();
    renderer.beginMode3D(match.getCamera());
    match.draw();
    renderer.endMode3D();
    match.drawHUD(hud);
}

void SceneManager::cleanup() {
    endCurrentScene();
    cleanPile();
    currentSceneType_ = SceneType::EXIT;
    pausedMatch_ = nullptr;
}

void SceneManager::cleanPile() {
    while (!scenePile_.empty())
        destroyScene(takeTopOfPile());
}

bool SceneManager::refuseUnbuildable(SceneType type) {
    if (hasFactory(type))
        return false;
    if (refusedRequest_ != type) {
        std::fprintf(stderr, "torvane: cannot change to scene %s (%d): no scene of that type is registered; staying on %s\n",
                     std::string{sceneTypeName(type)}.c_str(), static_cast<int>(type),
                     std::string{sceneTypeName(currentSceneType_)}.c_str());
        refusedRequest_ = type;
    }
    return true;
}

void SceneManager::notifySceneChange(SceneType type) const {
    if (sceneChangeListener_)
        sceneChangeListener_(type);
}

void SceneManager::returnFromDeathScreen() {
    const auto* deathScreen = dynamic_cast<const IDeathScreen*>(currentScene_.get());
    const bool spectate = deathScreen != nullptr && deathScreen->isSpectateRequested();
    endCurrentScene();
    currentScene_ = takeTopOfPile();
    currentSceneType_ = SceneType::GAME;
    pausedMatch_ = nullptr;
    if (auto* match = dynamic_cast<IMatchScene*>(currentScene_.get()); match && spectate)
        match->enterSpectatorMode();
    else
        currentScene_->enter();
}

void SceneManager::replaceScene(SceneType type) {
    if (currentScene_)
        currentScene_->onExit();
    cleanPile();
    pausedMatch_ = nullptr;
    previousSceneType_ = currentSceneType_;
    auto previous = std::exchange(currentScene_, createScene(type));
    if (previous)
        destroyScene(std::move(previous));
    currentSceneType_ = type;
    currentScene_->enter();
}

void SceneManager::endCurrentScene() {
    if (!currentScene_)
        return;
    currentScene_->onExit();
    destroyScene(std::move(currentScene_));
}

void SceneManager::destroyScene(std::unique_ptr<Scene> scene) {
    if (pausedMatch_ != nullptr && scene.get() == pausedMatch_)
        pausedMatch_ = nullptr;
    scene->teardown();
    scene.reset();
}

std::unique_ptr<Scene> SceneManager::takeTopOfPile() {
    auto top = std::move(scenePile_.back());
    scenePile_.pop_back();
    return top;
}

// The rows whose scene exists; a request for any other is refused and logged.
void SceneManager::registerScenes() {
    for (const SceneRow& row : SceneRegistry::rows())
        if (row.build != nullptr)
            sceneFactories_[row.type] = row.build;
}
