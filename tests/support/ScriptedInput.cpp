/*
 * Tapped keys are pressed and remembered; each update() ends the frame, then lifts them, counting
 * updates.
 */
#include "support/ScriptedInput.hpp"

void ScriptedInput::tap(InputKey key) {
    press(key);
    tapped_.push_back(key);
}

void ScriptedInput::update() {
    state_.endFrame();
    for (InputKey key : tapped_) state_.setKeyDown(key, false);
    tapped_.clear();
    ++updates_;
}
