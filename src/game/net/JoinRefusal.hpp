#pragma once
#include <cstdint>

// Why the game server ended a connection, as the number it gives its disconnect: a refused join
// tells the player what went wrong. The client reads any number it does not know as Unexplained.
enum class JoinRefusal : std::uint32_t {
    Unexplained = 0,  // a plain disconnect, a time-out, or a reason this client does not know
    RoomFull = 1,     // the room already has five players
    MatchStarted = 2, // the room's match has begun: nobody joins it any more
    ServerFull = 3,   // the server has as many rooms open as it takes
    AddressLimit = 4, // the player's address already holds as many connections or rooms as it may
    LobbyClosed = 5,  // the room's lobby stayed open past its time without a start
};
