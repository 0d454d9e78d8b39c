#include "net/NetSYS.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "Graphics/Utf8.hpp"
#include "net/JoinRefusal.hpp"
#include "net/NetUtils.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/WireCodec.hpp"
#include "net/enet/EnetTransport.hpp"
#include "scenes/GameScene.hpp"

namespace {

std::unique_ptr<INetTransport> makeEnetTransport() { return std::make_unique<EnetTransport>(); }

std::uint32_t millisecondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(to - from);
    return left.count() <= 0 ? 0u : static_cast<std::uint32_t>(left.count());
}

// A wait on the transport is a real one, whatever clock the rules of play keep.
std::uint32_t millisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    return millisecondsBetween(std::chrono::steady_clock::now(), deadline);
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

NetSYS::Clock::time_point NetSYS::now() const { return options_.clock ? options_.clock() : Clock::now(); }

bool NetSYS::waitFor(NetEvent& event, Clock::time_point deadline) {
    // One deadline for the whole wait: events that are not the awaited one do not extend it.
    for (;;) {
        const std::uint32_t left = millisecondsUntil(deadline);
        if (transport_->poll(event, std::min(left, JOIN_SLICE_MS))) return true;
        if (left == 0 || std::chrono::steady_clock::now() >= deadline) return false;
    }
}

int NetSYS::init(std::string_view host, std::uint16_t port) {
    startJoin(host, port);
    // Short waits: ENet sends its datagrams again only while it is serviced, so one long wait
    // would leave a lost connect or join request lost until the deadline.
    for (;;) {
        const int result = advanceJoin(JOIN_SLICE_MS);
        if (result != JOIN_PENDING) return result;
    }
}

void NetSYS::startJoin(std::string_view host, std::uint16_t port) {
    // A second join lets go of the first connection before anything else, so neither its socket
    // nor its player in the old room is left behind.
    leaveAtOnce();
    hostFlag_ = 0;
    matchStarted_ = 0;
    startRequested_ = 0;
    playerId_ = NO_PLAYER;
    lost_ = false;
    lossReason_ = "";
    lostBecause_ = JoinFailure::None;
    room_ = g_PartyID;
    remote_.clear();
    pending_.clear();
    actions_.clear();
    lastActionKeys_ = 0;
    lastStartRequested_ = 0;
    joinFailure_ = JoinFailure::None;
    joinStage_ = JoinStage::Connecting;
    joinStarted_ = now();
    joinDeadline_ = joinStarted_ + std::chrono::milliseconds(options_.connectTimeoutMs);
    joinHost_ = host;
    joinPort_ = port;
    secondTryStarted_ = false;

    transport_ = options_.transport();
    if (transport_ == nullptr) {
        failJoin(JoinFailure::NoServer);
        return;
    }
    peer_ = transport_->connect(std::string{host}, port, CHANNELS, 0);
    if (peer_ == NO_PEER) failJoin(JoinFailure::NoServer);
}

int NetSYS::advanceJoin(std::uint32_t waitMs) {
    if (joinStage_ == JoinStage::Idle) return joinResult_;
    if (joinStage_ == JoinStage::Connecting) {
        const int result = serviceSecondTry();
        if (result != JOIN_PENDING) return result;
    }
    const std::uint32_t wait = std::min(waitMs, millisecondsBetween(now(), joinDeadline_));
    const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait);
    // A flood of packets gets a bounded share of one call; the deadline still holds.
    for (std::size_t handled = 0; handled < options_.maxEventsPerUpdate; ++handled) {
        if (!transport_->poll(event_, millisecondsUntil(sliceEnd))) break;
        const int result = joinEvent(event_);
        if (result != JOIN_PENDING) return result;
    }
    if (now() >= joinDeadline_)
        return failJoin(joinStage_ == JoinStage::Connecting ? JoinFailure::NoServer : JoinFailure::NoAnswer);
    return JOIN_PENDING;
}

int NetSYS::joinEvent(const NetEvent& event) {
    if (event.peer != peer_) return JOIN_PENDING;
    if (event.type == NetEventType::Disconnect) {
        switch (static_cast<JoinRefusal>(event.disconnectReason)) {
        case JoinRefusal::RoomFull: return failJoin(JoinFailure::RoomFull);
        case JoinRefusal::MatchStarted: return failJoin(JoinFailure::MatchStarted);
        case JoinRefusal::ServerFull: return failJoin(JoinFailure::ServerFull);
        case JoinRefusal::AddressLimit: return failJoin(JoinFailure::AddressLimit);
        default:
            return failJoin(joinStage_ == JoinStage::Connecting ? JoinFailure::NoServer : JoinFailure::Refused);
        }
    }
    if (joinStage_ == JoinStage::Connecting) {
        if (event.type != NetEventType::Connect) return JOIN_PENDING;
        letGoOfSecondTry();
        // The join request: the room number, on the channel where nothing waits ahead of it.
        if (!NetUtils::sendPacket(*transport_, peer_, NetMessage{RoomNumber{room_}}, JOIN_CHANNEL,
                                  NetDelivery::Reliable, sendBuffer_))
            return failJoin(JoinFailure::Refused);
        joinStage_ = JoinStage::Answering;
        // The answer has its own time after the connection, and whatever the connection left of
        // its own: a connection that came quickly leaves more time for an answer resent.
        joinDeadline_ = std::max(joinStarted_ + std::chrono::milliseconds(options_.connectTimeoutMs),
                                 now()) + std::chrono::milliseconds(options_.answerTimeoutMs);
        return JOIN_PENDING;
    }
    if (event.type != NetEventType::Receive) return JOIN_PENDING;
    if (!decodeNetMessage(event.data, message_, lastRefusal_)) {
        // A server that answers a join with bytes we cannot read is not one to play on.
        ++refused_;
        return failJoin(JoinFailure::Refused);
    }
    const auto* answer = std::get_if<ConnectionResponse>(&message_);
    if (answer == nullptr) return JOIN_PENDING; // a snapshot ahead of the answer is passed over
    // Only a room seat 0 to 4 and a plain yes/no creator flag make a join: anything else would
    // index past the snapshot's acknowledgements or pick a scene that does not exist.
    if (answer->playerId > PlayerData::MAX_ID || answer->hostFlag > 1) return failJoin(JoinFailure::Refused);
    playerId_ = answer->playerId;
    hostFlag_ = answer->hostFlag;
    if (hostFlag_ == 0) takeRoomArena(answer->levelIndex);
    joined_ = true;
    lastSnapshot_ = lastKeepAlive_ = now();
    joinStage_ = JoinStage::Idle;
    joinResult_ = 2 - hostFlag_;
    return joinResult_;
}

int NetSYS::failJoin(JoinFailure why) {
    leaveAtOnce();
    playerId_ = NO_PLAYER;
    hostFlag_ = 0;
    joinStage_ = JoinStage::Idle;
    joinFailure_ = why;
    joinResult_ = 0;
    return 0;
}

namespace {

// Queues the goodbye and lets one service call put it on the wire; nothing is awaited.
void sayGoodbye(INetTransport* transport, NetPeerId peer) {
    if (transport == nullptr || peer == NO_PEER) return;
    transport->disconnect(peer, 0);
    NetEvent ignored;
    transport->poll(ignored, 0);
    transport->drop(peer);
}

} // namespace

void NetSYS::leaveAtOnce() {
    letGoOfSecondTry();
    sayGoodbye(transport_.get(), peer_);
    transport_.reset();
    peer_ = NO_PEER;
    joined_ = false;
}

void NetSYS::letGoOfSecondTry() {
    sayGoodbye(secondTry_.get(), secondTryPeer_);
    secondTry_.reset();
    secondTryPeer_ = NO_PEER;
}

int NetSYS::serviceSecondTry() {
    if (!secondTryStarted_ && options_.secondTryAfterMs > 0 &&
        now() - joinStarted_ >= std::chrono::milliseconds(options_.secondTryAfterMs)) {
        secondTryStarted_ = true;
        secondTry_ = options_.transport();
        if (secondTry_ != nullptr) secondTryPeer_ = secondTry_->connect(joinHost_, joinPort_, CHANNELS, 0);
        if (secondTryPeer_ == NO_PEER) secondTry_.reset();
    }
    for (std::size_t handled = 0; secondTry_ != nullptr && handled < options_.maxEventsPerUpdate; ++handled) {
        if (!secondTry_->poll(event_, 0)) break;
        if (event_.peer != secondTryPeer_) continue;
        if (event_.type == NetEventType::Disconnect) {
            // The first try may still come up; this one is over.
            secondTry_.reset();
            secondTryPeer_ = NO_PEER;
            break;
        }
        if (event_.type != NetEventType::Connect) continue;
        // The second try came up first: it becomes the connection, and the first is let go.
        sayGoodbye(transport_.get(), peer_);
        transport_ = std::move(secondTry_);
        peer_ = secondTryPeer_;
        secondTryPeer_ = NO_PEER;
        return joinEvent(event_);
    }
    return JOIN_PENDING;
}

void NetSYS::loseServer(const char* reason, JoinFailure why) {
    lost_ = true;
    lossReason_ = reason;
    lostBecause_ = why;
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
        if (std::holds_alternative<DataServerToClient>(message_)) lastSnapshot_ = now();
    });
    if (!connected()) return;
    const Clock::time_point moment = now();
    if (moment - lastKeepAlive_ < std::chrono::milliseconds(options_.keepAliveIntervalMs)) return;
    lastKeepAlive_ = moment;
    if (!NetUtils::sendPacket(*transport_, peer_, NetMessage{RoomNumber{room_}}, JOIN_CHANNEL, NetDelivery::Reliable,
                              sendBuffer_))
        ++unsent_;
}

void NetSYS::serviceServer(const std::function<void(const std::vector<std::uint8_t>&)>& take) {
    if (!connected()) return;
    for (std::size_t handled = 0; handled < options_.maxEventsPerUpdate; ++handled) {
        if (!transport_->poll(event_, 0)) break;
        if (event_.peer != peer_) continue;
        if (event_.type == NetEventType::Disconnect) {
            const bool lobbyClosed = static_cast<JoinRefusal>(event_.disconnectReason) == JoinRefusal::LobbyClosed;
            loseServer("the connection ended", lobbyClosed ? JoinFailure::LobbyClosed : JoinFailure::ServerLost);
            return;
        }
        if (event_.type == NetEventType::Receive) take(event_.data);
    }
    loseServerWhenSilent();
}

void NetSYS::loseServerWhenSilent() {
    const auto withoutSnapshot = std::chrono::duration_cast<std::chrono::milliseconds>(now() - lastSnapshot_);
    if (transport_->millisecondsSinceHeard(peer_) >= options_.serverSilenceMs)
        loseServer("no answer at all", JoinFailure::ServerLost);
    else if (withoutSnapshot.count() >= static_cast<std::int64_t>(options_.snapshotSilenceMs))
        loseServer("no usable snapshot", JoinFailure::ServerLost);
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
        lastSnapshot_ = now();
        ++applied_;
    } catch (const std::exception& failure) {
        // The store had no room for what the snapshot built; the rest of it is dropped.
        ++refused_;
        lastRefusal_ = WireError{0, "", failure.what()};
    }
}

std::string NetSYS::sentName(std::string_view name) {
    // Shown to the others, "Tú" would name the wrong player ("GANA Tú" to the one it beat).
    if (name == DEFAULT_PLAYER_NAME) return {};
    return std::string{name.substr(0, vexil::utf8PrefixLength(name, NAME_BYTES))};
}

void NetSYS::updateSend(vexil::EntityManager& store) {
    if (!connected()) return;
    NetSharedCMP& shared = store.getSingletonComponent<NetSharedCMP>();
    DataClientToServer input;
    input.inputs = shared.keys;
    input.yawDelta = std::isfinite(shared.yawDelta) ? shared.yawDelta : 0.0f;
    input.name = sentName(g_PlayerName);
    input.startRequested = startRequested_;
    input.levelIndex = static_cast<std::uint8_t>(GameScene::selectedLevelIndex & 0xFF);
    input.id = nextInputId_++;
    // The inputs that must arrive go ahead of this one in the same datagram: the datagram that
    // brings this input brings them too, and the server, taking ids in order only, never passes
    // them by. When more of them wait than a datagram carries, this one waits as well (a tap in it
    // joins them, to go in its turn): sent after the oldest few alone, it would pass the others
    // by, and the server would never take them.
    if (resendActions() &&
        !NetUtils::queuePacket(*transport_, peer_, NetMessage{input}, INPUT_CHANNEL, NetDelivery::Unreliable,
                               sendBuffer_))
        ++unsent_;
    transport_->flush();
    if (carriesAction(input)) {
        actions_.push_back(input);
        while (actions_.size() > options_.maxPendingInputs) actions_.pop_front();
    }

    input.startRequested = 0;
    input.levelIndex = 0;
    pending_.push_back(std::move(input));
    while (pending_.size() > options_.maxPendingInputs) pending_.pop_front();
    shared.keys.clear();
}

bool NetSYS::resendActions() {
    std::size_t sent = 0;
    for (const DataClientToServer& action : actions_) {
        if (sent++ == MOST_RESENDS_PER_FRAME) return false;
        NetUtils::queuePacket(*transport_, peer_, NetMessage{action}, INPUT_CHANNEL, NetDelivery::Unreliable, sendBuffer_);
    }
    return true;
}

bool NetSYS::carriesAction(const DataClientToServer& input) {
    // The keys the server acts on at the frame they go down: an item's use, a jump, the lance.
    // Their going up counts too: the next press is an edge only after the server saw the release.
    std::uint8_t keys = 0;
    for (const InputKey key : input.inputs) {
        if (key == KEY_E) keys |= 1u;
        else if (key == KEY_SPACE) keys |= 2u;
        else if (key == MOUSE_LEFT) keys |= 4u;
    }
    const bool changed = keys != lastActionKeys_ || input.startRequested != lastStartRequested_;
    lastActionKeys_ = keys;
    lastStartRequested_ = input.startRequested;
    return changed;
}

void NetSYS::disconnect() {
    if (transport_ == nullptr) return;
    if (peer_ != NO_PEER) {
        transport_->disconnect(peer_, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.disconnectTimeoutMs);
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
