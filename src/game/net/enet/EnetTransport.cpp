#include "net/enet/EnetTransport.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace {

// ENet's global set-up is process-wide; transports may come and go in any order, on any thread
// (a test's client and an in-process server each own one).
std::mutex g_enetSetUp;
int g_liveTransports = 0;

constexpr enet_uint32 RESEND_CHECK_INTERVAL_MS = 10;
// The game's client gives a connection four seconds before it tries again afresh.
constexpr std::uint32_t SERVER_HANDSHAKE_TIMEOUT_MS = 4000;

bool inHandshake(const ENetPeer& peer) {
    return peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING ||
           peer.state == ENET_PEER_STATE_CONNECTION_SUCCEEDED;
}

void acquireEnet() {
    const std::lock_guard lock{g_enetSetUp};
    if (g_liveTransports++ == 0) enet_initialize();
}

void releaseEnet() {
    const std::lock_guard lock{g_enetSetUp};
    if (--g_liveTransports == 0) enet_deinitialize();
}

NetPeerId idOf(const ENetPeer* peer) {
    return static_cast<NetPeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

} // namespace

EnetTransport::Options EnetTransport::serverOptions(std::size_t largestPacketBytes, std::size_t connectionsPerAddress) {
    Options options;
    options.maxPacketBytes = largestPacketBytes;
    // ENet holds an address to its share while its connections are still in their handshake,
    // which the server does not see; one more than the server's own limit, so that the server
    // still sees (and refuses) a connection going beyond it.
    options.peersPerAddress = connectionsPerAddress + 1;
    options.handshakeTimeoutMs = SERVER_HANDSHAKE_TIMEOUT_MS;
    return options;
}

EnetTransport::EnetTransport() : EnetTransport(Options{}) {}

EnetTransport::EnetTransport(const Options& options) : options_{options} { acquireEnet(); }

EnetTransport::~EnetTransport() {
    if (host_ != nullptr) enet_host_destroy(host_);
    releaseEnet();
}

bool EnetTransport::createHost(const void* address, std::size_t maxPeers, std::size_t channels) {
    const auto* bound = static_cast<const ENetAddress*>(address);
    host_ = enet_host_create(bound, maxPeers, channels, 0, 0);
    if (host_ == nullptr) return false;
    host_->maximumPacketSize = options_.maxPacketBytes;
    if (options_.peersPerAddress > 0)
        host_->duplicatePeers = std::min<std::size_t>(options_.peersPerAddress, ENET_PROTOCOL_MAXIMUM_PEER_ID);
    ENetAddress local{};
    if (enet_socket_get_address(host_->socket, &local) == 0) port_ = local.port;
    return true;
}

bool EnetTransport::host(const std::string& address, std::uint16_t port, std::size_t maxPeers, std::size_t channels) {
    if (host_ != nullptr || maxPeers == 0 || channels == 0) return false;
    ENetAddress bound{};
    if (enet_address_set_host(&bound, address.c_str()) != 0) return false;
    bound.port = port;
    return createHost(&bound, maxPeers, channels);
}

NetPeerId EnetTransport::connect(const std::string& hostName, std::uint16_t port, std::size_t channels,
                                 std::uint32_t connectData) {
    if (host_ != nullptr || channels == 0) return NO_PEER;
    ENetAddress server{};
    if (enet_address_set_host(&server, hostName.c_str()) != 0) return NO_PEER;
    server.port = port;
    ENetAddress local{};
    if (!options_.localAddress.empty() && enet_address_set_host_ip(&local, options_.localAddress.c_str()) != 0)
        return NO_PEER;
    if (!createHost(options_.localAddress.empty() ? nullptr : &local, 1, channels)) return NO_PEER;
    ENetPeer* peer = enet_host_connect(host_, &server, channels, connectData);
    if (peer == nullptr) return NO_PEER;
    return adopt(peer);
}

NetPeerId EnetTransport::adopt(ENetPeer* peer) {
    const NetPeerId id = nextPeer_++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    enet_peer_timeout(peer, options_.peerTimeoutLimit, options_.peerTimeoutMinMs, options_.peerTimeoutMaxMs);
    enet_peer_ping_interval(peer, options_.pingIntervalMs);
    peers_[id] = peer;
    lastPacketAt_[id] = enet_time_get();
    return id;
}

ENetPeer* EnetTransport::find(NetPeerId peer) const {
    const auto found = peers_.find(peer);
    return found == peers_.end() ? nullptr : found->second;
}

void EnetTransport::forget(ENetPeer* peer) {
    peers_.erase(idOf(peer));
    lastPacketAt_.erase(idOf(peer));
    peer->data = nullptr;
}

bool EnetTransport::queue(NetPeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                          NetDelivery delivery) {
    ENetPeer* target = find(peer);
    if (target == nullptr || target->state != ENET_PEER_STATE_CONNECTED || channel >= target->channelCount)
        return false;
    // ENet would send an unreliable packet larger than a datagram as reliable fragments, which hold
    // back the channel like any reliable packet: its fragments go unreliable too.
    const enet_uint32 flags =
        delivery == NetDelivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    if (packet == nullptr) return false;
    if (enet_peer_send(target, channel, packet) != 0) {
        enet_packet_destroy(packet); // refused packets stay ours
        return false;
    }
    return true;
}

void EnetTransport::flush() {
    if (host_ != nullptr) enet_host_flush(host_);
}

void EnetTransport::shortenResendWaits() {
    // ENet doubles the wait as it sends a packet again; shortened here before that wait runs out.
    // A few times a frame is enough, and every peer is visited (one the server is still accepting
    // is not ours yet, but its accept is sent again as well).
    const enet_uint32 now = enet_time_get();
    if (now - resendWaitsShortenedAt_ < RESEND_CHECK_INTERVAL_MS) return;
    resendWaitsShortenedAt_ = now;
    if (options_.handshakeTimeoutMs > 0) endLateHandshakes(now);
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer) {
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || enet_list_empty(&peer->sentReliableCommands)) continue;
        // One round trip, not ENet's round trip plus four variances: on a link with jitter that
        // margin doubles the wait, and a join that loses two tries runs out of time. An early
        // resend costs a few bytes of the little reliable traffic there is.
        const enet_uint32 longest = std::max<enet_uint32>(options_.longestResendWaitMs, peer->roundTripTime);
        for (ENetListIterator at = enet_list_begin(&peer->sentReliableCommands);
             at != enet_list_end(&peer->sentReliableCommands); at = enet_list_next(at)) {
            auto* command = reinterpret_cast<ENetOutgoingCommand*>(at);
            command->roundTripTimeout = std::min(command->roundTripTimeout, longest);
        }
    }
}

// Only connections of others are timed here (ours have an id from connect()). ENet reuses a seat
// for a later connection, which its connect id tells apart.
void EnetTransport::endLateHandshakes(std::uint32_t now) {
    for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer) {
        if (peer->data != nullptr || !inHandshake(*peer)) {
            if (!handshakes_.empty()) handshakes_.erase(peer);
            continue;
        }
        auto [entry, first] = handshakes_.try_emplace(peer, peer->connectID, now);
        if (!first && entry->second.first != peer->connectID) entry->second = {peer->connectID, now};
        if (now - entry->second.second >= options_.handshakeTimeoutMs) {
            enet_peer_reset(peer);
            handshakes_.erase(entry);
        }
    }
}

bool EnetTransport::poll(NetEvent& event, std::uint32_t timeoutMs) {
    if (host_ == nullptr) return false;
    shortenResendWaits();
    ENetEvent happened{};
    // An event of a peer we no longer know (dropped while its packets were under way) is passed
    // over; the wait then goes on with no more time of its own.
    for (int service = enet_host_service(host_, &happened, timeoutMs); service > 0;
         service = enet_host_check_events(host_, &happened)) {
        switch (happened.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // A client's connection to us is new; our own connection to a server already has its id.
            if (happened.peer->data == nullptr) adopt(happened.peer);
            // ENet's throttle drops unreliable packets at the sender whenever the round trip grows
            // past its recent variance, which on a link with jitter is much of the time: it would
            // starve the inputs and snapshots, the very traffic that is unreliable so that loss
            // costs nothing else. No deceleration keeps it at full scale; a game's few kilobytes a
            // second need no throttle. Set once the connection is up: the connect handshake
            // checks that the throttle is the one it began with.
            enet_peer_throttle_configure(happened.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                         ENET_PEER_PACKET_THROTTLE_SCALE, 0);
            event.type = NetEventType::Connect;
            event.peer = idOf(happened.peer);
            event.channel = 0;
            event.connectData = happened.data;
            event.disconnectReason = 0;
            event.data.clear();
            return true;
        case ENET_EVENT_TYPE_RECEIVE: {
            const bool known = happened.peer->data != nullptr;
            if (known) {
                event.type = NetEventType::Receive;
                event.peer = idOf(happened.peer);
                event.channel = happened.channelID;
                event.connectData = 0;
                event.disconnectReason = 0;
                const auto* bytes = static_cast<const std::uint8_t*>(happened.packet->data);
                event.data.assign(bytes, bytes + happened.packet->dataLength);
                lastPacketAt_[event.peer] = enet_time_get();
            }
            enet_packet_destroy(happened.packet);
            if (known) return true;
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            if (happened.peer->data == nullptr) break;
            event.type = NetEventType::Disconnect;
            event.peer = idOf(happened.peer);
            event.channel = 0;
            event.connectData = 0;
            event.disconnectReason = happened.data;
            event.data.clear();
            forget(happened.peer);
            return true;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    return false;
}

void EnetTransport::disconnect(NetPeerId peer, std::uint32_t reason) {
    if (ENetPeer* target = find(peer)) enet_peer_disconnect(target, reason);
}

std::uint32_t EnetTransport::millisecondsSinceHeard(NetPeerId peer) const {
    const ENetPeer* target = find(peer);
    if (target == nullptr || host_ == nullptr || target->state != ENET_PEER_STATE_CONNECTED) return 0;
    // The latest of: a packet handed out by poll(), and an acknowledgement (ENet stamps
    // lastReceiveTime with its service time whenever one arrives, its keep-alive pings' too).
    const enet_uint32 now = enet_time_get();
    const auto since = [now](enet_uint32 then) { return now > then ? now - then : 0u; };
    const auto packet = lastPacketAt_.find(peer);
    const std::uint32_t sincePacket = packet == lastPacketAt_.end() ? since(0) : since(packet->second);
    return std::min(sincePacket, since(target->lastReceiveTime));
}

std::string EnetTransport::peerAddress(NetPeerId peer) const {
    const ENetPeer* target = find(peer);
    if (target == nullptr) return {};
    char text[64] = {};
    if (enet_address_get_host_ip(&target->address, text, sizeof text) != 0) return {};
    return text;
}

void EnetTransport::drop(NetPeerId peer) {
    ENetPeer* target = find(peer);
    if (target == nullptr) return;
    forget(target);
    enet_peer_reset(target);
}

void EnetTransport::disconnectNow(NetPeerId peer, std::uint32_t reason) {
    ENetPeer* target = find(peer);
    if (target == nullptr) return;
    forget(target);
    enet_peer_disconnect_now(target, reason);
}
