#pragma once
// The ENet backend of the packet transport: one ENet host, client or server, whose peers get
// NetPeerIds of their own (an ENet peer slot is reused by later connections; our ids are not).
// The only file pair of the game that includes ENet.
//
// ENet itself is set up when the first transport is built and torn down after the last one goes.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "net/INetTransport.hpp"

struct _ENetHost;
struct _ENetPeer;

class EnetTransport final : public INetTransport {
public:
    struct Options {
        // Longest packet taken from a peer, in bytes: anything larger ends that connection. ENet
        // refuses to send a longer one too (send() returns false).
        std::size_t maxPacketBytes{256 * 1024};
        // ENet's own give-up: a packet not acknowledged after its resends waited at least
        // `peerTimeoutMinMs` and `peerTimeoutLimit` times its first wait, or `peerTimeoutMaxMs`
        // in any case, ends the connection. ENet doubles the wait at each resend, so on a lossy
        // link (a fifth of the datagrams lost) a packet unlucky five times in a row would end a
        // healthy connection with ENet's defaults; these are lenient, and the game and the server
        // tell a gone peer by millisecondsSinceHeard instead, within seconds.
        std::uint32_t peerTimeoutLimit{1024};
        std::uint32_t peerTimeoutMinMs{5000};
        std::uint32_t peerTimeoutMaxMs{60000};
        // How long ENet lets a connection with nothing to send go before it sends a keep-alive,
        // whose acknowledgement tells that the peer still answers.
        std::uint32_t pingIntervalMs{250};
        // Peers one network address may hold at once on a hosting transport, those still in their
        // handshake included; ENet ignores a connection beyond them. 0: no limit.
        std::size_t peersPerAddress{0};
        // The local address a connecting transport sends from ("127.0.0.2"); empty: the system's
        // choice. Lets a test stand for another machine over the loopback.
        std::string localAddress{};
        // ENet doubles a reliable packet's wait before each resend, so under a fifth lost each way
        // a connect or a join request lost twice waits seconds for its next try, past the join's
        // deadline. Its resends come at least this often instead (or once a round trip, when that
        // is longer). The reliable traffic left (joins, answers, goodbyes, keep-alives) is small.
        std::uint32_t longestResendWaitMs{500};
        // A hosting transport ends a connection still in its handshake after this long (0: only
        // ENet's own give-up, tens of seconds). Requests that never finish their handshake (a
        // flood, or a client gone before its end) would otherwise hold their seats that long.
        std::uint32_t handshakeTimeoutMs{0};
    };

    // How torvane-server hosts: packets up to `largestPacketBytes`, `connectionsPerAddress` (the
    // server's own limit) and one more per address, handshakes included, and handshakes ended
    // once the client's own connect deadline has passed.
    static Options serverOptions(std::size_t largestPacketBytes, std::size_t connectionsPerAddress);

    EnetTransport();
    explicit EnetTransport(const Options& options);
    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    bool host(const std::string& address, std::uint16_t port, std::size_t maxPeers, std::size_t channels) override;
    NetPeerId connect(const std::string& hostName, std::uint16_t port, std::size_t channels,
                      std::uint32_t connectData) override;
    bool queue(NetPeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
               NetDelivery delivery) override;
    void flush() override;
    bool poll(NetEvent& event, std::uint32_t timeoutMs) override;
    void disconnect(NetPeerId peer, std::uint32_t reason) override;
    void drop(NetPeerId peer) override;
    void disconnectNow(NetPeerId peer, std::uint32_t reason) override;
    std::uint32_t millisecondsSinceHeard(NetPeerId peer) const override;
    std::string peerAddress(NetPeerId peer) const override;
    std::uint16_t port() const override { return port_; }

private:
    bool createHost(const void* address, std::size_t maxPeers, std::size_t channels);
    NetPeerId adopt(_ENetPeer* peer);
    _ENetPeer* find(NetPeerId peer) const;
    void forget(_ENetPeer* peer);
    void shortenResendWaits();
    void endLateHandshakes(std::uint32_t now);

    Options options_;
    _ENetHost* host_{nullptr};
    std::unordered_map<NetPeerId, _ENetPeer*> peers_;
    std::unordered_map<NetPeerId, std::uint32_t> lastPacketAt_; // ENet time of the last packet poll() handed out
    NetPeerId nextPeer_{1};
    std::uint32_t resendWaitsShortenedAt_{0}; // ENet time
    // Connections of others still in their handshake: ENet's connect id and when it was first seen.
    std::unordered_map<const _ENetPeer*, std::pair<std::uint32_t, std::uint32_t>> handshakes_;
    std::uint16_t port_{0};
};
