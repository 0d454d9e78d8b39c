#pragma once
// The match scene. Its lifecycle and frame order are built in GameScene.cpp.
#include "scenes/IMatchScene.hpp"

class GameScene : public IMatchScene {
public:
    // The arena row of the next match: the level select writes it on confirm, the network client
    // for a joiner (the room's arena); the match reads it when it builds its world.
    static inline int selectedLevelIndex{0};
};
