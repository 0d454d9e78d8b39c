/*
 * Holds the constant knight-skin and arena tables and gives bounded lookups into them.
 * Out-of-range indices fall back on row 0 instead of failing. It also maps any knight model path
 * to its lance-less model by exact string match. The match copies a skin's eight sound-event paths
 * onto its KnightCMP.
 */
#include "match/MatchTables.hpp"

#include "components/KnightCMP.hpp"

namespace {

// Every skin's eight events differ only in the voice name of its row.
#define TORVANE_KNIGHT_ROW(model, noLance, voice)                                                               \
    KnightConfig {                                                                                              \
        model, noLance, {254, 254, 254, 255}, "event:/Efectos/" voice "/Salto", "event:/Efectos/" voice "/Pasos", \
            "event:/Efectos/" voice "/Golpe", "event:/Voces/Personaje/" voice "/Grito",                         \
            "event:/Voces/Personaje/" voice "/Muerte", "event:/Voces/Personaje/" voice "/Torvane",              \
            "event:/Voces/Personaje/" voice "/Kill", "event:/Voces/Personaje/" voice "/Victoria"                \
    }

// The row index is the equipped index from the save record. The secret skin names the same file as
// both its lance and lance-less model.
constexpr std::array<KnightConfig, MatchTables::KNIGHTS> KNIGHT_CONFIGS{{
    TORVANE_KNIGHT_ROW("./assets/glb/k_heliard.glb", "./assets/glb/nl_heliard.glb", "Caballero"),
    TORVANE_KNIGHT_ROW("./assets/glb/k_pelgrinstudios.glb", "./assets/glb/nl_pelgrinstudios.glb", "Huevo"),
    TORVANE_KNIGHT_ROW("./assets/glb/k_ballistic.glb", "./assets/glb/nl_ballistic.glb", "Mono"),
    TORVANE_KNIGHT_ROW("./assets/glb/k_cardboard.glb", "./assets/glb/nl_cardboard.glb", "Carton"),
    TORVANE_KNIGHT_ROW("./assets/glb/k_secret.glb", "./assets/glb/k_secret.glb", "Oro"),
    TORVANE_KNIGHT_ROW("./assets/glb/k_cuack.glb", "./assets/glb/nl_cuack.glb", "Frog"),
    TORVANE_KNIGHT_ROW("./assets/glb/k_zero.glb", "./assets/glb/nl_zero.glb", "Zero"),
    TORVANE_KNIGHT_ROW("./assets/glb/k_dadu.glb", "./assets/glb/nl_dadu.glb", "Dadu"),
}};
#undef TORVANE_KNIGHT_ROW

constexpr const char* SKYBOX = "./assets/glb/skybox.glb";
// The row index is the level index. An empty ambience event leaves the arena silent, and only the
// coliseum uses positional ambience.
constexpr std::array<MapConfig, MatchTables::ARENAS> MAPS{{
    {"./assets/glb/s_space.glb", SKYBOX, "./assets/collisions/space_collisions.obj", "event:/Ambientes/Espacio", false},
    {"./assets/glb/coliseo.glb", SKYBOX, "./assets/collisions/coliseo_collisions.obj", "event:/Ambientes/Publico", true},
    {"./assets/glb/garden.glb", SKYBOX, "./assets/collisions/garden_collisions.obj", "event:/Ambientes/Espacio_Lluvia",
     false},
    {"./assets/glb/park.glb", SKYBOX, "./assets/collisions/park_collisions.obj", "", false},
    {"./assets/glb/house.glb", SKYBOX, "./assets/collisions/house_collisions.obj", "", false},
}};

// The skins with a lance-less twin of their own; every other model falls back to the default knight.
constexpr std::string_view OWN_TWINS[] = {"pelgrinstudios", "ballistic", "cardboard", "secret", "cuack", "zero", "dadu"};
constexpr std::string_view GLB_FOLDER = "./assets/glb/";

} // namespace

// The event paths are copied as string views into the static tables, so they stay valid for the
// whole program.
void KnightConfig::applyEventsTo(KnightCMP& knight) const {
    knight.jumpEvent = jumpEvent;
    knight.stepsEvent = stepsEvent;
    knight.hitEvent = hitEvent;
    knight.shoutEvent = shoutEvent;
    knight.deathEvent = deathEvent;
    knight.chargeVoiceEvent = chargeVoiceEvent;
    knight.killEvent = killEvent;
    knight.victoryEvent = victoryEvent;
}

const std::array<KnightConfig, MatchTables::KNIGHTS>& MatchTables::knightConfigs() { return KNIGHT_CONFIGS; }
const std::array<MapConfig, MatchTables::ARENAS>& MatchTables::maps() { return MAPS; }

const KnightConfig& MatchTables::knightFor(std::uint32_t equippedIndex) {
    // For example, equipped index 8 or larger gives row 0, the default knight.
    return KNIGHT_CONFIGS[equippedIndex < KNIGHTS ? equippedIndex : 0];
}

const MapConfig& MatchTables::mapFor(int levelIndex) {
    // The cast to unsigned turns a negative index into a huge value, so -1 falls back on arena 0
    // as 7 does.
    return MAPS[static_cast<unsigned>(levelIndex) < ARENAS ? static_cast<std::size_t>(levelIndex) : 0];
}

// Tries "k_" and "nl_" for each listed skin. For example, "./assets/glb/k_zero.glb" matches the
// candidate for zero and gives "./assets/glb/nl_zero.glb". The match is exact, so a path without
// the leading "./" falls through, and so does k_heliard, which gets nl_heliard as the default.
std::string MatchTables::noLanceModelFor(std::string_view modelPath) {
    for (const std::string_view skin : OWN_TWINS) {
        for (const std::string_view prefix : {std::string_view{"k_"}, std::string_view{"nl_"}}) {
            const std::string candidate = std::string{GLB_FOLDER} + std::string{prefix} + std::string{skin} + ".glb";
            if (modelPath == candidate) return std::string{GLB_FOLDER} + "nl_" + std::string{skin} + ".glb";
        }
    }
    return std::string{GLB_FOLDER} + "nl_heliard.glb";
}
