#pragma once
#include <cstdint>
#include <optional>

// The target a knight has locked for its targeted items. Travels in network messages.
struct TargetingCMP {
    std::optional<std::uint64_t> target{}; // entity id of the locked target; set together with hasTarget
    bool hasTarget{false};                 // a target is locked
    float reserved0{0.0f};                 // copied from the server's record online; no system reads it
    float reserved1{0.0f};                 // likewise
};
