#pragma once
#include <cstdint>

// The item a barrel carries or a knight holds. One byte in every component image sent over the
// network, so the values are fixed. ControlLoss, BootKick and PositionSwap are the targeted items:
// they act on the knight chosen by target selection.
enum class ItemType : std::uint8_t {
    None = 0,
    SpeedBoost = 1,
    HealthRegen = 2,
    LanceProjectile = 3,
    Shield = 4,
    Spring = 5,
    Scarecrow = 6,
    KnockbackBoost = 7,
    Dash = 8,
    ControlLoss = 9,
    BootKick = 10,
    PositionSwap = 11,
};

static_assert(sizeof(ItemType) == 1, "ItemType is one byte on the wire");
