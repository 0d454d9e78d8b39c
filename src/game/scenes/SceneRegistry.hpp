#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "scenes/Scene.hpp"

// The sound banks a scene needs beyond the master strings, master and music banks every set has.
enum class SceneBanks : std::uint8_t {
    None,  // credits, exit
    Menu,  // menu and effects banks
    Match, // effects, voices and menu banks
};

// Everything the house knows about one kind of scene. Adding a screen is its own files and its row.
struct SceneRow {
    SceneType type;
    std::unique_ptr<Scene> (*build)(); // null while the scene comes later: a change to it is refused
    bool overlay;                      // lies over the scene below, which stays alive
    SceneBanks banks;
    std::string_view comesWith;        // for a row without a builder: what brings its scene
};

namespace SceneRegistry {

// One row per SceneType, in the enumeration's order (0 to 15).
std::span<const SceneRow> rows();
// The row of a type; null for a value outside the enumeration.
const SceneRow* find(SceneType type);

} // namespace SceneRegistry

// Overlays lie over the scene below, which stays alive (and, for a match, drawn) underneath.
bool isOverlay(SceneType type);
