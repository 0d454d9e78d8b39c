#pragma once
// The game's network messages to and from packet bytes, in the raw layout the game server
// speaks: the 128-byte message image first, the out-of-line blocks after it, every reference a
// self-relative 64-bit offset. The writer zero-fills every gap byte. The reader checks every field
// against the layout and refuses, with the first fault it finds, anything it cannot take as
// sent: nothing of a refused packet may be used.
//
// What the reader refuses beyond the layout itself: a bool byte other than 0 or 1, a float that
// a system uses holding NaN or infinity, an enumeration byte outside its values (ItemType,
// ChargeModeState, CollisionLayer, InputKey), a player id above 4 or more than 5 players,
// `boxCount` above 8, a host flag other than 0 or 1, a joiner's arena index above 4, a name without its
// zero within 16 bytes, and a knight reference (`CollisionCMP::other`) that is not null.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>
#include "net/NetMessage.hpp"
#include "net/WireError.hpp"

// The packet bytes of `message`; `out` is overwritten (its capacity is kept for the next packet).
void encodeNetMessage(const NetMessage& message, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> encodeNetMessage(const NetMessage& message);

// Reads a packet into `message`, reusing its storage. On false `error` says why and `message`
// holds nothing usable.
bool decodeNetMessage(std::span<const std::uint8_t> packet, NetMessage& message, WireError& error);

// The message a packet holds, or nothing with the reason in `error`.
std::optional<NetMessage> decodeNetMessage(std::span<const std::uint8_t> packet, WireError& error);
