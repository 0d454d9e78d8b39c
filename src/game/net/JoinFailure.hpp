#pragma once
#include <cstdint>

// Why the last join to a game server failed, as the player is told it.
enum class JoinFailure : std::uint8_t {
    None,         // it did not fail, or the client cannot tell why
    NoServer,     // nothing answered at that address within the deadline
    NoAnswer,     // a server took the connection but did not answer the join in time
    RoomFull,     // the room already has five players
    MatchStarted, // the room's match has begun
    ServerFull,   // the server has as many rooms open as it takes
    AddressLimit, // the player's address already holds as many connections or rooms as it may
    Refused,      // the server ended the connection, or answered with something unusable
};
