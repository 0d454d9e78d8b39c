#pragma once
#include "scenes/SceneType.hpp"

// The settings overlay. Whoever opens it says first where it returns to: the main menu (2) or
// the pause overlay (7).
class SettingsScene {
public:
    static inline SceneType previousScene{SceneType::MAIN_MENU};
};
