#pragma once
// The match's two content tables: the knight skins the shop sells (row = the save record's
// equipped index) and the five arenas (row = GameScene::selectedLevelIndex), with the rule that
// gives a knight's model its lance-less twin for the death pose and the celebration.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "color.hpp"

struct KnightCMP;

struct KnightConfig {
    std::string_view model;        // the knight holding its lance
    std::string_view noLanceModel; // preloaded with the knight
    vexil::color color;
    std::string_view jumpEvent, stepsEvent, hitEvent;
    std::string_view shoutEvent, deathEvent, chargeVoiceEvent, killEvent, victoryEvent;

    // The eight event paths, in KnightCMP's order.
    void applyEventsTo(KnightCMP& knight) const;
};

struct MapConfig {
    const char* modelPath;
    const char* skyboxPath;
    const char* collisionPath;
    std::string_view ambienceEvent; // empty: the arena is silent
    bool positionalAmbience;        // eight emitters round the arena instead of one flat sound
};

namespace MatchTables {

inline constexpr std::size_t KNIGHTS = 8;
inline constexpr std::size_t ARENAS = 5;
inline constexpr int RAIN_ARENA = 2;

const std::array<KnightConfig, KNIGHTS>& knightConfigs();
const std::array<MapConfig, ARENAS>& maps();

// The row of an equipped index read from the save record; row 0 for anything past the table.
const KnightConfig& knightFor(std::uint32_t equippedIndex);
// The arena of a level index; arena 0 for anything outside 0..4.
const MapConfig& mapFor(int levelIndex);

// The lance-less model of the knight drawn with `modelPath`: "k_dadu.glb" and "nl_dadu.glb" both
// give "./assets/glb/nl_dadu.glb" (a knight already in its death pose keeps its own skin);
// anything else gives the default knight's.
std::string noLanceModelFor(std::string_view modelPath);

} // namespace MatchTables
