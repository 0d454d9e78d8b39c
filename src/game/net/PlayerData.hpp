#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "components/CollisionCMP.hpp"
#include "components/KnightCMP.hpp"
#include "components/TargetingCMP.hpp"
#include "components/TransformCMP.hpp"
#include "net/SoundEventImage.hpp"

// One player of a server snapshot: the player's id and whole knight state (776 bytes on the wire).
struct PlayerData {
    static constexpr std::uint32_t MAX_ID = 4;        // ids run 0 to 4: five players per room
    static constexpr std::size_t KNIGHT_EVENTS = 8;   // sound-event views in a knight image

    std::uint32_t id{0};          // player id in the room, 0 to 4
    TransformCMP transform{};     // the knight's position
    // The knight's state. Its eight sound-event views are neither sent nor read (a fresh record
    // keeps them empty): the views of a remote process travel in knightEvents instead.
    KnightCMP knight{};
    // The knight image's eight event views as sent, in KnightCMP's order (jump, steps, hit,
    // shout, death, charge voice, kill, victory). The writer sends these, not knight's views.
    std::array<SoundEventImage, KNIGHT_EVENTS> knightEvents{};
    CollisionCMP collision{};     // boxes and hit results; `other` always travels as null
    TargetingCMP targeting{};     // the locked target
    std::string name{};           // display name; at most 15 bytes travel, zero-terminated
};
