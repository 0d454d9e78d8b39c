#pragma once
// One network message as one packet, reliable or unreliable as the caller says. Each send writes the message into a byte buffer of
// the caller's (kept between calls, so a frame's send does not allocate once the buffer has grown)
// and hands it to the transport, which flushes it at once. A packet the transport refuses is
// dropped there and the send says so.
#include <cstdint>
#include <vector>

#include "net/INetTransport.hpp"
#include "net/NetMessage.hpp"

namespace NetUtils {

// One packet to one peer, queued to leave with the transport's next flush (several packets then
// share a datagram). False when the transport refused it (peer gone, no such channel).
bool queuePacket(INetTransport& transport, NetPeerId peer, const NetMessage& message, std::uint8_t channel,
                 NetDelivery delivery, std::vector<std::uint8_t>& scratch);

// One packet to one peer, sent at once. False when the transport refused it.
bool sendPacket(INetTransport& transport, NetPeerId peer, const NetMessage& message, std::uint8_t channel,
                NetDelivery delivery, std::vector<std::uint8_t>& scratch);

// The same packet to each listed peer, in list order. Returns how many took it.
std::size_t broadcast(INetTransport& transport, const NetMessage& message, const std::vector<NetPeerId>& peers,
                      std::uint8_t channel, NetDelivery delivery, std::vector<std::uint8_t>& scratch);

} // namespace NetUtils
