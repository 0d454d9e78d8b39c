#pragma once
#include <cstdint>

// Where a match stands on its way to the victory screen.
enum class MatchState : std::int32_t {
    PLAYING = 0,   // more than one knight alive, or the end not yet noticed
    SLOWDOWN = 1,  // 2.5 s: the knights coast and stop turning
    FADE = 2,      // 1.0 s: the screen fades to black
    CINEMATIC = 3, // at least 3.0 s: the winner celebrates, the camera orbits
    DONE = 4,      // the victory screen has been requested
};
