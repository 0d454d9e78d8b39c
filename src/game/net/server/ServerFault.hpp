#pragma once
#include <cstdint>

// Ways a game server can misbehave on purpose, so that the network client's handling of a faulty
// server can be tested against the real thing. A server with a fault keeps it for every client.
enum class ServerFault : std::uint8_t {
    None,                // the contract, kept
    NeverAnswer,         // accepts connections and reads joins, but never sends a thing
    SnapshotBeforeAnswer,// sends a snapshot before each join's answer (the client must skip it)
    WrongPlayerId,       // answers joins with player id 9 (outside 0 to 4)
    ZeroLengthPackets,   // after `faultAfterSnapshots` good snapshots, sends zero-length packets instead
    MalformedPackets,    // after `faultAfterSnapshots` good snapshots, sends bytes no reader accepts
    StopsAnswering,      // after `faultAfterSnapshots` good snapshots, falls silent (the connection stays)
    Disconnects,         // after `faultAfterSnapshots` good snapshots, disconnects the client
};
