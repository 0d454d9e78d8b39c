#pragma once
// The steps of one match frame, in the names a frame trace records them by. The order in which
// they run decides which system sees which other system's results within a frame; tests read it
// from GameScene::setFrameTrace.
#include <cstdint>
#include <string_view>

enum class MatchStep : std::uint8_t {
    Countdown,
    NetUpdate,
    Lobby,
    NetSend,
    PlayerControl,
    Physics,
    Environment,
    DamageNumbers,
    DeathPass,
    MatchState,
    Interpolation,
    AI,
    Fight,
    DeathSequence,
    Ragdolls,
    Voices,
    Items,
    Particles,
    Targeting,
    Projectiles,
    Collision,
    ItemSpawns,
    Traps,
    Camera,
    Rain,
    Audio,
    Spectator,
    PreRender,
};

std::string_view matchStepName(MatchStep step);
