#include "support/HeadlessFrontEnd.hpp"

#include <algorithm>

#include "scenes/MenuScene.hpp"

namespace {

void resetMenuSharedState() {
    MenuScene::scrollingBack = MenuScene::scrollingMid = MenuScene::scrollingFore = 0.0f;
    MenuScene::motes = MoteSwarm{};
    MenuScene::motesInitialized = false;
    MenuScene::logoFrames.clear();
    MenuScene::resourcesLoaded = false;
    MenuScene::hasPlayedAnimatedLogo = false;
}

} // namespace

HeadlessFrontEnd::HeadlessFrontEnd() { resetMenuSharedState(); }

HeadlessFrontEnd::~HeadlessFrontEnd() {
    resetMenuSharedState(); // no pointer into this cache outlives it
}

void HeadlessFrontEnd::frame(Scene& scene) {
    scene.update();
    input.update();
    renderer.clear();
    scene.draw();
}

int HeadlessFrontEnd::started(const std::string& eventPath) const {
    return static_cast<int>(std::count(sound.started.begin(), sound.started.end(), eventPath));
}
