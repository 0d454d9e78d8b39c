#pragma once
// The player's progress between runs: coins, the owned knight skins and the equipped one. Its 16
// bytes are the file format of "./save/player_data.bin" (little-endian, no header): fields must
// never move. Skin index i is the shop's card i, owned flag i and row i of the match's knight table.
#include <array>
#include <cstddef>
#include <cstdint>

#include "save/Serializable.hpp"

struct SaveData : Serializable<SaveData> {
    static constexpr int KNIGHT_COUNT = 8;

    std::int32_t coins{1250};
    std::array<std::uint8_t, KNIGHT_COUNT> unlockedKnights{1, 0, 0, 0, 0, 0, 0, 0}; // nonzero: owned
    std::int32_t equippedKnight{0};

    // Any nonzero flag counts; an index outside the skins is owned by nobody.
    bool owns(int index) const {
        return index >= 0 && index < KNIGHT_COUNT && unlockedKnights[static_cast<std::size_t>(index)] != 0;
    }

    // The match's knight-table row: the equipped index when it names a skin, else the first skin.
    int knightRow() const {
        return static_cast<std::uint32_t>(equippedKnight) < static_cast<std::uint32_t>(KNIGHT_COUNT) ? equippedKnight : 0;
    }

    // Adds (or, negative, takes) coins; a count that would leave the 32-bit range stops at its edge.
    void addCoins(std::int64_t amount);
};

static_assert(sizeof(SaveData) == 16, "the save record is exactly its 16 file bytes");
static_assert(offsetof(SaveData, unlockedKnights) == 4 && offsetof(SaveData, equippedKnight) == 12,
              "the save record's fields lie where the file has them");
