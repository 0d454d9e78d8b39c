#pragma once
#include <cstdint>

// The effect kind of a particle emitter: selects how its particles move and how they are drawn.
enum class ParticleType : std::uint8_t {
    Sparks = 0,
    BoostPulse = 1,
    BoostSpeedPulse = 2,
    HealthRegenAura = 3,
    LanceTrail = 4,
    SpringEffect = 5,
    KnockbackAura = 6,
    DashBurst = 7,
    ControlLossBeam = 8,
    BootKickBeam = 9,
    PositionSwapBurst = 10,
    ShieldAura = 11,
    ScarecrowExplosion = 12,
    HitGiven = 13,
    HitReceived = 14,
    ItemPickup = 15,
    RainDrop = 16,
    BoostAura = 17,
    BoostStream = 18,
    SwapBeam = 19,
    DashPreview = 20,
    ConfusionStar = 21,
};

static_assert(sizeof(ParticleType) == 1, "ParticleType is one byte");
