/*
 * Encodes one network message into the caller's scratch buffer and hands those bytes to the
 * transport, either queued, sent at once, or sent to each peer of a list.
 */
#include "net/NetUtils.hpp"

#include "net/WireCodec.hpp"

namespace NetUtils {

bool queuePacket(INetTransport& transport, NetPeerId peer, const NetMessage& message, std::uint8_t channel,
                 NetDelivery delivery, std::vector<std::uint8_t>& scratch) {
    encodeNetMessage(message, scratch);
    return transport.queue(peer, channel, scratch, delivery);
}

bool sendPacket(INetTransport& transport, NetPeerId peer, const NetMessage& message, std::uint8_t channel,
                NetDelivery delivery, std::vector<std::uint8_t>& scratch) {
    encodeNetMessage(message, scratch);
    return transport.send(peer, channel, scratch, delivery);
}

std::size_t broadcast(INetTransport& transport, const NetMessage& message, const std::vector<NetPeerId>& peers,
                      std::uint8_t channel, NetDelivery delivery, std::vector<std::uint8_t>& scratch) {
    encodeNetMessage(message, scratch);
    // The message is encoded once and every peer gets the same bytes; a peer that refuses the send
    // is only left out of the count.
    std::size_t taken = 0;
    for (NetPeerId peer : peers) taken += transport.send(peer, channel, scratch, delivery) ? 1 : 0;
    return taken;
}

} // namespace NetUtils
