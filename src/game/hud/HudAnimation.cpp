#include "hud/HudAnimation.hpp"

// A function-local static, created on the first call and shared by every caller.
HudAnimation& HudAnimation::current() {
    static HudAnimation clocks;
    return clocks;
}
