/*
 * Drives one frame of a scene or of the scene manager against the fakes, and counts the sound
 * starts recorded for an event path.
 */
#include "support/HeadlessFrontEnd.hpp"

#include <algorithm>

void HeadlessFrontEnd::frame(Scene& scene) {
    scene.update();
    input.update();
    renderer.clear();
    scene.draw();
}

void HeadlessFrontEnd::frame(SceneManager& manager) {
    manager.update();
    input.update();
    manager.draw();
}

int HeadlessFrontEnd::started(const std::string& eventPath) const {
    return static_cast<int>(std::count(sound.started.begin(), sound.started.end(), eventPath));
}
