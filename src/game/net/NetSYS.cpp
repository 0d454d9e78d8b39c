#include "net/NetSYS.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "PlayerIdentity.hpp"
#include "net/NetUtils.hpp"
#include "net/WireCodec.hpp"
#include "net/enet/EnetTransport.hpp"
#include "scenes/GameScene.hpp"

namespace {

std::unique_ptr<INetTransport> makeEnetTransport() { return std::make_unique<EnetTransport>(); }

std::uint32_t millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() <= 0 ? 0u : static_cast<std::uint32_t>(left.count());
}

} // namespace

NetSYS& NetSYS::instance() {
    static NetSYS client;
    return client;
}

NetSYS::NetSYS() : NetSYS(Options{}) {}

NetSYS::NetSYS(Options options) : options_{std::move(options)} {
    if (!options_.transport) options_.transport = makeEnetTransport;
}

NetSYS::~NetSYS() = default; // the transport goes with its socket; no goodbye is waited for

bool NetSYS::waitFor(NetEvent& event, Clock::time_point deadline) {
    // One deadline for the whole wait: events that are not the awaited one do not extend it.
    for (;;) {
        const std::uint32_t left = millisecondsUntil(deadline);
        if (transport_->poll(event, left)) return true;
        if (left == 0 || Clock::now() >= deadline) return false;
    }
}

int NetSYS::init(std::string_view host, std::uint16_t port) {
    // A second join lets go of the first connection before anything else, so neither its socket
    // nor its player in the old room is left behind.
    leaveAtOnce();
    hostFlag_ = 0;
    matchStarted_ = 0;
    startRequested_ = 0;
    playerId_ = NO_PLAYER;
    lost_ = false;
    lossReason_ = "";
    remote_.clear();
    pending_.clear();

    transport_ = options_.transport();
    if (transport_ == nullptr) return failJoin();
    peer_ = transport_->connect(std::string{host}, port, CHANNELS, 0);
    if (peer_ == NO_PEER) return failJoin();

    const Clock::time_point connectDeadline = Clock::now() + std::chrono::milliseconds(options_.connectTimeoutMs);
    for (;;) {
        if (!waitFor(event_, connectDeadline)) return failJoin();
        if (event_.peer != peer_) continue;
        if (event_.type == NetEventType::Connect) break;
        if (event_.type == NetEventType::Disconnect) return failJoin();
    }

    // The join request: the room number.
    if (!NetUtils::sendPacket(*transport_, peer_, NetMessage{RoomNumber{g_PartyID}}, JOIN_CHANNEL, sendBuffer_))
        return failJoin();

    const Clock::time_point answerDeadline = Clock::now() + std::chrono::milliseconds(options_.answerTimeoutMs);
    for (;;) {
        if (!waitFor(event_, answerDeadline)) return failJoin();
        if (event_.peer != peer_) continue;
        if (event_.type == NetEventType::Disconnect) return failJoin();
        if (event_.type != NetEventType::Receive) continue;
        if (!decodeNetMessage(event_.data, message_, lastRefusal_)) {
            // A server that answers a join with bytes we cannot read is not one to play on.
            ++refused_;
            return failJoin();
        }
        const auto* answer = std::get_if<ConnectionResponse>(&message_);
        if (answer == nullptr) continue; // a snapshot ahead of the answer is passed over
        // Only a room seat 0 to 4 and a plain yes/no creator flag make a join: anything else would
        // index past the snapshot's acknowledgements or pick a scene that does not exist.
        if (answer->playerId > PlayerData::MAX_ID || answer->hostFlag > 1) return failJoin();
        playerId_ = answer->playerId;
        hostFlag_ = answer->hostFlag;
        if (hostFlag_ == 0) takeRoomArena(answer->levelIndex);
        joined_ = true;
        lastSnapshot_ = Clock::now();
        return 2 - hostFlag_;
    }
}

int NetSYS::failJoin() {
    leaveAtOnce();
    playerId_ = NO_PLAYER;
    hostFlag_ = 0;
    return 0;
}

void NetSYS::leaveAtOnce() {
    if (transport_ != nullptr && peer_ != NO_PEER) {
        // Queue the goodbye and let one service call put it on the wire; nothing is awaited.
        transport_->disconnect(peer_);
        NetEvent ignored;
        transport_->poll(ignored, 0);
        transport_->drop(peer_);
    }
    transport_.reset();
    peer_ = NO_PEER;
    joined_ = false;
}

void NetSYS::loseServer(const char* reason) {
    lost_ = true;
    lossReason_ = reason;
    leaveAtOnce();
}

void NetSYS::update(vexil::EntityManager& store, float dt) {
    serviceServer([&](const std::vector<std::uint8_t>& bytes) { receive(bytes, store, dt); });
}

void NetSYS::takeRoomArena(std::uint8_t levelIndex) {
    // The match plays arena 0 for any index outside 0 to 4; the same is taken here.
    GameScene::selectedLevelIndex = levelIndex <= 4 ? levelIndex : 0;
}

void NetSYS::takeRoomAnswer(const ConnectionResponse& answer) {
    // Another player's answer, or one that makes no sense, changes nothing.
    if (answer.playerId != playerId_ || answer.hostFlag > 1) return;
    if (answer.hostFlag == 1) {
        hostFlag_ = 1; // the creator left: the start is this player's now, on the arena it plays
        return;
    }
    if (hostFlag_ == 0) takeRoomArena(answer.levelIndex);
}

void NetSYS::keepAlive() {
    serviceServer([&](const std::vector<std::uint8_t>& bytes) {
        if (!decodeNetMessage(bytes, message_, lastRefusal_)) {
            ++refused_;
            return;
        }
        if (const auto* answer = std::get_if<ConnectionResponse>(&message_)) takeRoomAnswer(*answer);
        // The lobby's snapshots hold nothing the arena choice needs; the match's first update
        // takes the next one whole.
        if (std::holds_alternative<DataServerToClient>(message_)) lastSnapshot_ = Clock::now();
    });
}

void NetSYS::serviceServer(const std::function<void(const std::vector<std::uint8_t>&)>& take) {
    if (!connected()) return;
    for (std::size_t handled = 0; handled < options_.maxEventsPerUpdate; ++handled) {
        if (!transport_->poll(event_, 0)) break;
        if (event_.peer != peer_) continue;
        if (event_.type == NetEventType::Disconnect) {
            loseServer("the connection ended");
            return;
        }
        if (event_.type == NetEventType::Receive) take(event_.data);
    }
    loseServerWhenSilent();
}

void NetSYS::loseServerWhenSilent() {
    const auto withoutSnapshot = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastSnapshot_);
    if (transport_->millisecondsSinceHeard(peer_) >= options_.serverSilenceMs)
        loseServer("no answer at all");
    else if (withoutSnapshot.count() >= static_cast<std::int64_t>(options_.snapshotSilenceMs))
        loseServer("no usable snapshot");
}

void NetSYS::receive(const std::vector<std::uint8_t>& bytes, vexil::EntityManager& store, float dt) {
    if (!decodeNetMessage(bytes, message_, lastRefusal_)) {
        ++refused_;
        return;
    }
    if (const auto* answer = std::get_if<ConnectionResponse>(&message_)) {
        takeRoomAnswer(*answer);
        return;
    }
    if (!std::holds_alternative<DataServerToClient>(message_)) return;
    try {
        processPacket(message_, store, dt);
        lastSnapshot_ = Clock::now();
    } catch (const std::exception& failure) {
        // The store had no room for what the snapshot built; the rest of it is dropped.
        ++refused_;
        lastRefusal_ = WireError{0, "", failure.what()};
    }
}

void NetSYS::updateSend(vexil::EntityManager& store) {
    if (!connected()) return;
    NetSharedCMP& shared = store.getSingletonComponent<NetSharedCMP>();
    DataClientToServer input;
    input.inputs = shared.keys;
    input.yawDelta = std::isfinite(shared.yawDelta) ? shared.yawDelta : 0.0f;
    input.name = g_PlayerName.substr(0, NAME_BYTES);
    input.startRequested = startRequested_;
    input.levelIndex = static_cast<std::uint8_t>(GameScene::selectedLevelIndex & 0xFF);
    input.id = nextInputId_++;
    if (!NetUtils::sendPacket(*transport_, peer_, NetMessage{input}, INPUT_CHANNEL, sendBuffer_)) ++unsent_;

    input.startRequested = 0;
    input.levelIndex = 0;
    pending_.push_back(std::move(input));
    while (pending_.size() > options_.maxPendingInputs) pending_.pop_front();
    shared.keys.clear();
}

void NetSYS::disconnect() {
    if (transport_ == nullptr) return;
    if (peer_ != NO_PEER) {
        transport_->disconnect(peer_);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(options_.disconnectTimeoutMs);
        NetEvent event;
        while (waitFor(event, deadline)) {
            if (event.peer == peer_ && event.type == NetEventType::Disconnect) {
                peer_ = NO_PEER; // confirmed: the transport has forgotten it
                break;
            }
        }
        if (peer_ != NO_PEER) transport_->drop(peer_);
    }
    transport_.reset();
    peer_ = NO_PEER;
    joined_ = false;
}
