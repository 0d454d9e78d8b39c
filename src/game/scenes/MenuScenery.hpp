#pragma once
#include <vector>

#include "scenes/MoteSwarm.hpp"

namespace vexil {
class texture;
}

// What the menu screens share while the player goes from one to the next: the backdrop continues
// where the previous screen left it, the motes are scattered once, the title's logo frames are
// requested once and animated on the first visit only.
//
// The front end owns it (Game for a run, a test's HeadlessFrontEnd for that test) and installs
// it with vexil::ScopedService<MenuScenery>; the menus reach it through instance(). Without
// an installed one, instance() gives the process's own.
struct MenuScenery {
    float scrollingBack{0.0f}; // layer offsets in pixels, 0 down to minus one scaled layer width
    float scrollingMid{0.0f};
    float scrollingFore{0.0f};
    MoteSwarm motes{};
    bool motesInitialized{false};
    std::vector<vexil::texture*> logoFrames{}; // empty once the title released them
    bool resourcesLoaded{false};
    bool hasPlayedAnimatedLogo{false};

    static MenuScenery& instance();
};
