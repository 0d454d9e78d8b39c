#pragma once
#include <cstdint>

namespace vexil {
class texture;
}

// An opponent's skin.
struct AISkinCMP {
    std::int32_t skinIndex{0};         // row of the opponent skin table (0 to 7) chosen at spawning
    vexil::texture* icon{nullptr};     // portrait for the HUD; owned by the resource cache
};
