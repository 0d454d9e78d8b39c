/*
 * Turns a frame step into the name a frame trace prints for it. The table is kept in the enum's
 * declaration order.
 */
#include "match/MatchStep.hpp"

#include <array>

std::string_view matchStepName(MatchStep step) {
    static constexpr std::array<std::string_view, 28> names{
        "Countdown",   "NetUpdate", "Lobby",      "NetSend",  "PlayerControl", "Physics",     "Environment",
        "DamageNumbers", "DeathPass", "MatchState", "Interpolation", "AI",      "Fight",       "DeathSequence",
        "Ragdolls",    "Voices",    "Items",      "Particles", "Targeting",    "Projectiles", "Collision",
        "ItemSpawns",  "Traps",     "Camera",     "Rain",     "Audio",         "Spectator",   "PreRender"};
    const auto index = static_cast<std::size_t>(step);
    // A value past the table, such as a cast from 28, gives "unknown" instead of reading out of
    // range.
    return index < names.size() ? names[index] : std::string_view{"unknown"};
}
