#pragma once
// The victory screen's texts, left by the match's end (the screen itself comes with the front end).
#include <string>

class VictoryScene {
public:
    static inline std::string winnerName{"Nadie"}; // the last knight standing, "Nadie" when none
    static inline std::string winnerVoice{};        // its victory voice event; empty when none
    // The local player's own knight won (by identity: an opponent may carry the player's name).
    static inline bool localPlayerWon{false};
};
