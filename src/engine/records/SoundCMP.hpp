#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

// A sound entity's request to the sound service (SoundSYS), which starts, refreshes, stops
// and releases its event instance; the entity's TransformCMP is the sound's position.
struct SoundCMP {
    std::string eventPath{};                          // event to play, e.g. "event:/Menus/Navegacion/Submit"; empty = inert
    bool is3D{false};                                 // positioned: gets the entity's position every frame
    bool play{false};                                 // start request; cleared once handled
    bool stop{false};                                 // stop-at-once request; cleared once handled
    bool paused{false};                               // pause state, applied every frame
    bool releaseWhenDone{true};                       // one-shot: the entity is removed once it has no live instance
    std::uint64_t followEntity{0};                    // id of the entity whose position the sound takes; 0 = none
    std::unordered_map<std::string, float> parameters{}; // event parameters by name, set every frame
    std::int32_t instanceId{-1};                      // the sound engine's instance number; -1 = none
};
