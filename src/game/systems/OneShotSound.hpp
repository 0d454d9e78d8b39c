#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include "components/Components.hpp"
#include "systems/SoundSYS.hpp"
#include "vec3D.hpp"

// Spawns a sound that is released when done and follows `followEntity` (0: nothing, as the
// simulation's sound cues). A knight without that event (an empty path) makes no sound, and a sound pool that is full
// drops the cue: a missing sound must never stop the simulation step half way.
inline void playOneShot(vexil::EntityManager& store, std::string_view event, const vexil::vec3D<float>& position,
                        bool is3D, std::unordered_map<std::string, float> parameters = {},
                        std::uint64_t followEntity = 0) {
    if (event.empty()) return;
    try {
        SoundSYS::instance()->spawnSound(store, std::string{event}, position, is3D, std::move(parameters), true,
                                         followEntity);
    } catch (const std::runtime_error&) {
        // "No space left in the slotmap": the store is left as it was.
    }
}
