#pragma once
// Scenes that record what the scene manager does to them, in one shared log of lines such as
// "MENU#1 enter". Each scene is named after its type and how many of that type were built.
#include <map>
#include <string>
#include <vector>

#include "scenes/IDeathScreen.hpp"
#include "scenes/IMatchScene.hpp"
#include "scenes/SceneManager.hpp"

using SceneLog = std::vector<std::string>;

template <class Base>
class RecordingScene : public Base {
public:
    RecordingScene(SceneLog& log, std::string name, SceneType type) : log_{log}, name_{std::move(name)}, type_{type} {
        record("built");
    }
    ~RecordingScene() override { record("destroyed"); }

    // Asks for a change, as a scene does inside its update.
    void ask(SceneType next) {
        next_ = next;
        asking_ = true;
    }
    const std::string& name() const { return name_; }

    void onEnter() override {
        asking_ = false;
        record("enter");
    }
    void onExit() override { record("exit"); }
    void teardown() override { record("teardown"); }
    void update() override { record("update"); }
    void draw() const override { record("draw"); }
    SceneType getNextScene() const override { return next_; }
    bool shouldChangeScene() const override { return asking_; }
    SceneType getSceneType() const override { return type_; }

protected:
    void record(const std::string& what) const { log_.push_back(name_ + " " + what); }
    void clearChangeRequest() override { asking_ = false; }

private:
    SceneLog& log_;
    std::string name_;
    SceneType type_;
    SceneType next_{SceneType::SPLASH};
    bool asking_{false};
};

using FakeScene = RecordingScene<Scene>;

class FakeMatchScene : public RecordingScene<IMatchScene> {
public:
    using RecordingScene::RecordingScene;
    const vexil::Camera& getCamera() const override { return camera; }
    void drawHUD(HudDetail detail) const override {
        record(detail == HudDetail::Full ? "drawHUD" : detail == HudDetail::Panels ? "drawHUD panels" : "drawHUD none");
    }
    void stepUnderOverlay() override { record("stepUnderOverlay"); }
    void enterSpectatorMode() override { record("enterSpectatorMode"); }
    void removePlayerModel() override { record("removePlayerModel"); }
    bool isOnline() const override { return online; }
    bool isShowingServerLost() const override { return serverLost; }

    vexil::Camera camera{};
    bool online{false};
    bool serverLost{false};
};

class FakeDeathScreen : public RecordingScene<Scene>, public IDeathScreen {
public:
    using RecordingScene::RecordingScene;
    void setMatchUnder(IMatchScene* match) override {
        matchUnder = match;
        record(match != nullptr ? "watches a match" : "watches no match");
    }
    bool isSpectateRequested() const override { return spectate; }

    IMatchScene* matchUnder{nullptr};
    bool spectate{false};
};

// A factory for each of the given types (default: every type 0 to 14): matches for 3, 4 and 5,
// a death screen for 9, plain recording scenes for the rest.
inline SceneManager::Factories fakeSceneFactories(SceneLog& log, std::vector<SceneType> types = {}) {
    if (types.empty())
        for (int t = 0; t <= 14; ++t)
            types.push_back(static_cast<SceneType>(t));
    auto built = std::make_shared<std::map<SceneType, int>>();
    SceneManager::Factories factories;
    for (SceneType type : types) {
        factories[type] = [&log, built, type]() -> std::unique_ptr<Scene> {
            const std::string name = std::string{sceneTypeName(type)} + "#" + std::to_string(++(*built)[type]);
            if (isMatch(type))
                return std::make_unique<FakeMatchScene>(log, name, SceneType::GAME); // every match reports GAME
            if (type == SceneType::DEAD)
                return std::make_unique<FakeDeathScreen>(log, name, type);
            return std::make_unique<FakeScene>(log, name, type);
        };
    }
    return factories;
}
