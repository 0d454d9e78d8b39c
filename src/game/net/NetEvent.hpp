#pragma once
#include <cstdint>
#include <vector>

// A peer of a transport: a number the transport gives each connection, never reused while the
// transport lives (a peer that leaves and comes back is a new peer). 0 names no peer.
using NetPeerId = std::uint32_t;
inline constexpr NetPeerId NO_PEER = 0;

enum class NetEventType : std::uint8_t {
    Connect,    // a connection is up: ours to a server, or a client's to our host
    Receive,    // `data` holds one whole packet from `peer`
    Disconnect, // the peer has gone: it left, it timed out, or our disconnect completed
};

// One thing that happened on a transport, as poll() hands it out.
struct NetEvent {
    NetEventType type{NetEventType::Connect};
    NetPeerId peer{NO_PEER};
    std::uint8_t channel{0};          // Receive: the channel the packet came on
    std::uint32_t connectData{0};     // Connect: the number the connecting side sent with its request
    std::uint32_t disconnectReason{0}; // Disconnect: the reason the other side gave (0: none, or it timed out)
    std::vector<std::uint8_t> data{}; // Receive: the packet's bytes (poll() reuses the storage)
};
