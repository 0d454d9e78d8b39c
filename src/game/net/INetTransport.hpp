#pragma once
// The packet transport under online play: reliable or unreliable packets on numbered channels
// between this process and its peers. The game client connects to one server; the game server
// hosts many clients. Both speak through this interface, so neither knows the library under it
// (src/game/net/enet/ holds the ENet backend) and tests can drive either over the loopback.
//
// One thread: every call is made from the thread that owns the transport. Nothing is sent or
// received between calls; poll() is what moves packets in and out.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "net/NetEvent.hpp"

enum class NetDelivery : std::uint8_t {
    // Arrives once, in order per channel, or the connection ends. A lost datagram holds back
    // everything sent after it on its channel until it has been sent again.
    Reliable,
    // Newest wins: may be lost, never arrives twice, and one that arrives after a later packet of
    // its channel is dropped. A packet larger than a datagram travels in fragments and is lost
    // whole when one of them is. Never holds anything back: for state that the next packet
    // replaces. Keep reliable packets off its channel (they would hold it back).
    Unreliable,
};

class INetTransport {
public:
    virtual ~INetTransport() = default;

    // Listens on `address` ("127.0.0.1", "0.0.0.0"...) and `port` (0: any free port, see port())
    // for up to `maxPeers` peers with `channels` channels each. False when it cannot (port taken,
    // bad address, already hosting or connected).
    virtual bool host(const std::string& address, std::uint16_t port, std::size_t maxPeers,
                      std::size_t channels) = 0;

    // Starts connecting to a server; the Connect event from poll() says when it is up (a
    // Disconnect event when it failed). Returns the server's peer id, or NO_PEER when the name
    // cannot be resolved or this transport already hosts. `connectData` reaches the server.
    virtual NetPeerId connect(const std::string& hostName, std::uint16_t port, std::size_t channels,
                              std::uint32_t connectData) = 0;

    // Queues one packet for `peer` on `channel`; it leaves with the next flush() or poll(), in
    // one datagram with the packets queued before it as far as they fit. False when the peer is
    // not connected or the channel does not exist; the packet is then dropped.
    virtual bool queue(NetPeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                       NetDelivery delivery) = 0;
    // Sends what is queued, now.
    virtual void flush() = 0;
    // Queues one packet and sends it at once.
    bool send(NetPeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, NetDelivery delivery) {
        if (!queue(peer, channel, bytes, delivery)) return false;
        flush();
        return true;
    }

    // Waits up to `timeoutMs` milliseconds (0: does not wait) for the next event and writes it to
    // `event`. False when none came in time, or when there is nothing to wait on.
    virtual bool poll(NetEvent& event, std::uint32_t timeoutMs) = 0;

    // Asks `peer` to end the connection once what is queued for it has gone; its Disconnect
    // event follows from poll(), and the peer's own Disconnect event carries `reason` (a number
    // the two ends agree on; 0 says nothing). Unknown peers are ignored.
    virtual void disconnect(NetPeerId peer, std::uint32_t reason) = 0;

    // Forgets `peer` at once: no notice is sent to it and no Disconnect event follows.
    virtual void drop(NetPeerId peer) = 0;

    // Ends the connection at once: one notice carrying `reason` goes out now (unacknowledged, so
    // it may be lost), the peer's seat is free on return and no Disconnect event follows. For a
    // refusal that must not hold a seat while it waits for an answer. A transport that cannot
    // send such a notice lets the peer go as drop() does.
    virtual void disconnectNow(NetPeerId peer, std::uint32_t /*reason*/) { drop(peer); }

    // Milliseconds since `peer` last answered at all: an acknowledgement of anything sent to it,
    // the transport's own keep-alives included. It goes on answering while a reliable packet it
    // sent is held back by an earlier lost one, so this tells a live peer on a bad network from
    // one that is gone. 0 for unknown peers and for transports that cannot tell.
    virtual std::uint32_t millisecondsSinceHeard(NetPeerId /*peer*/) const { return 0; }

    // The network address `peer` connects from, without its port ("192.0.2.7"): what tells one
    // machine from another. Empty for unknown peers and for transports that cannot tell.
    virtual std::string peerAddress(NetPeerId /*peer*/) const { return {}; }

    // The local port once hosting or connecting (0 before): the one picked when host() got 0.
    virtual std::uint16_t port() const = 0;
};
