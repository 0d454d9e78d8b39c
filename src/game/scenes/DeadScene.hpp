#pragma once
// What the death screen plays on entering, left by the match's death pass (the screen itself
// comes with the front end).
#include <string>

class DeadScene {
public:
    static inline std::string playerVoice{}; // the local player's death voice event
};
