#pragma once
#include "scenes/Scene.hpp"

// The change request every scene makes the same way: `changeScene(next)` inside `update`, read
// by the manager through getNextScene and shouldChangeScene, cleared on every entry.
class ChangeRequestingScene : public Scene {
public:
    SceneType getNextScene() const override { return nextScene; }
    bool shouldChangeScene() const override { return changeScene; }

protected:
    // `initialNext` is what getNextScene answers before any request.
    explicit ChangeRequestingScene(SceneType initialNext) : nextScene{initialNext} {}

    void requestChange(SceneType next) {
        nextScene = next;
        changeScene = true;
    }
    void clearChangeRequest() override { changeScene = false; }

    SceneType nextScene;
    bool changeScene{false};
};
