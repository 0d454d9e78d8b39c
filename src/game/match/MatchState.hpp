#pragma once
#include <cstdint>

// The end of a match: PLAYING while more than one knight stands, then the slow-down, the fade,
// the winner's celebration and, once the victory screen is asked for, DONE.
enum class MatchState : std::int32_t { PLAYING = 0, SLOWDOWN = 1, FADE = 2, CINEMATIC = 3, DONE = 4 };
