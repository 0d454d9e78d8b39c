#include "net/server/GameServer.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "net/WireCodec.hpp"

namespace {

constexpr std::size_t MOST_STEPS_PER_PUMP = 10;   // a room late by more gives up the rest of its debt
constexpr std::size_t MOST_EVENTS_PER_PUMP = 1024;
// A room opens in a fraction of a millisecond once its store is built; these keep a burst of joins
// within a few milliseconds of a pump, so the rooms playing keep their pace.
constexpr std::size_t MOST_JOINS_PER_PUMP = 32;
constexpr std::size_t MOST_ROOMS_OPENED_PER_PUMP = 4;
constexpr std::size_t READY_STORES = 4;
// Seats beyond the players' for connections still in their handshake, which the transport holds
// (an address's share of them at most) until they finish or time out: a flood of handshakes from
// many addresses must leave seats for real players.
constexpr std::size_t HANDSHAKE_SEATS = 1024;
constexpr std::size_t MOST_PEERS = 4095; // ENet's own limit
constexpr float CLOSING_GRACE = 3.0f;             // seconds a kicked client has to acknowledge
constexpr std::uint32_t WRONG_PLAYER_ID = 9;
constexpr std::uint8_t BAD_ALTERNATIVE = 7;

float secondsBetween(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<float>(to - from).count();
}

std::string roomName(std::uint64_t number) { return "room " + std::to_string(number); }

} // namespace

GameServer::GameServer(INetTransport& transport, ServerOptions options)
    : transport_{transport}, options_{std::move(options)} {}

GameServer::~GameServer() = default;

GameServer::Clock::time_point GameServer::now() const { return options_.clock ? options_.clock() : Clock::now(); }

void GameServer::log(const std::string& line) const {
    if (options_.log) {
        options_.log(line);
        return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool GameServer::start(std::string& error) {
    if (started_) return true;
    if (!(options_.snapshotInterval > 0.0f) || !(options_.tickSeconds > 0.0f) || options_.maxRooms == 0 ||
        options_.connectionsPerAddress == 0 || options_.unjoinedPerAddress == 0 || options_.roomsPerAddress == 0 ||
        !(options_.lobbyTimeout > 0.0f)) {
        error = "the snapshot interval, the step, the lobby timeout and the limits must be positive";
        return false;
    }
    if (options_.simulation == RoomSimulation::Full) {
        if (!arenas_.load(error)) return false;
        stores_ = std::make_unique<RoomStores>(READY_STORES, ServerRoom::STORE_RECORDS, options_.beforeStoreBuild);
    }
    const std::size_t peers = std::min(options_.maxRooms * ServerRoom::MAX_PLAYERS + HANDSHAKE_SEATS, MOST_PEERS);
    if (!transport_.host(options_.address, options_.port, peers, CHANNELS)) {
        error = "cannot listen on " + options_.address + " port " + std::to_string(options_.port) +
                " (taken, or not an address of this machine)";
        return false;
    }
    started_ = true;
    lastAdvance_ = now();
    log("listening on " + options_.address + " port " + std::to_string(transport_.port()));
    return true;
}

const ServerRoom* GameServer::room(std::uint64_t number) const {
    const auto found = rooms_.find(number);
    return found == rooms_.end() ? nullptr : found->second.room.get();
}

void GameServer::pump(std::uint32_t waitMs) {
    if (!started_) return;
    const auto until = Clock::now() + std::chrono::milliseconds(waitMs);
    // Waits while there is time left, then takes what has already arrived without waiting; a
    // flood of packets gets a bounded share so that the rooms still step.
    std::uint32_t wait = waitMs;
    for (std::size_t handled = 0; handled < MOST_EVENTS_PER_PUMP && transport_.poll(event_, wait); ++handled) {
        handle(event_);
        const auto waited = Clock::now();
        wait = waited >= until ? 0
                               : static_cast<std::uint32_t>(
                                     std::chrono::duration_cast<std::chrono::milliseconds>(until - waited).count());
    }
    tellStoreFailure();
    takeWaitingJoins();
    const auto at = now();
    const float elapsed = secondsBetween(lastAdvance_, at);
    lastAdvance_ = at;
    advance(elapsed);
    closeOverdueLobbies();
    expireSessions();
    returnFreedMemory();
}

void GameServer::run(const std::atomic<bool>& stop) {
    const auto step = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(options_.tickSeconds * 1000.0f));
    try {
        while (!stop.load()) pump(step);
    } catch (const std::exception& error) {
        // A server that cannot go on still says goodbye: its players learn at once that it is
        // gone instead of by their silence rule, and its log says why it stopped.
        log(std::string{"failed: "} + error.what());
        shutdown();
        throw;
    }
    shutdown();
}

// Said as it happens, and once for a run of failed builds: the rooms it refuses say it each.
void GameServer::tellStoreFailure() {
    if (!stores_) return;
    if (const std::optional<std::string> failure = stores_->failureToTell())
        log(*failure + "; the stores built already open the next rooms, then each new room gets a build of its own"
                       " and is refused if it fails");
}

void GameServer::shutdown() {
    if (!started_) return;
    for (auto& [peer, session] : sessions_) transport_.disconnect(peer, 0);
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<float>(options_.farewellSeconds));
    while (!sessions_.empty() && Clock::now() < deadline) {
        if (!transport_.poll(event_, 10)) continue;
        if (event_.type == NetEventType::Disconnect) forget(event_.peer);
    }
    for (auto& [peer, session] : sessions_) transport_.drop(peer);
    sessions_.clear();
    waitingJoins_.clear();
    rooms_.clear();
    addresses_.clear();
    log("stopped");
}

// A connection counts against its address from its arrival until the transport has let it go,
// so that connections which never join, or linger after a kick, cannot pile up from one machine.
// One beyond the limits is refused at once, with the reason: a polite refusal would keep its
// seat until it answered.
void GameServer::admit(NetPeerId peer) {
    const std::string address = transport_.peerAddress(peer);
    AddressUse& use = addresses_[address];
    const bool tooMany = use.connections >= options_.connectionsPerAddress;
    if (tooMany || use.unjoined >= options_.unjoinedPerAddress) {
        if (!use.refusing)
            log("connections from " + address + " refused: " +
                (tooMany ? std::to_string(use.connections) + " already open from it"
                         : std::to_string(use.unjoined) + " not joined yet from it"));
        use.refusing = true;
        transport_.disconnectNow(peer, static_cast<std::uint32_t>(JoinRefusal::AddressLimit));
        return;
    }
    use.refusing = false;
    ++use.connections;
    ++use.unjoined;
    Session session;
    session.address = address;
    session.connectedAt = session.lastHeard = now();
    sessions_[peer] = std::move(session);
}

void GameServer::forget(NetPeerId peer) {
    const auto found = sessions_.find(peer);
    if (found == sessions_.end()) return;
    if (found->second.countsUnjoined) release(found->second.address, &AddressUse::unjoined);
    release(found->second.address, &AddressUse::connections);
    sessions_.erase(found);
}

void GameServer::eraseRoom(std::map<std::uint64_t, RoomSlot>::iterator room) {
    release(room->second.creatorAddress, &AddressUse::rooms);
    if (stores_) stores_->giveBack(room->second.room->releaseStore());
    rooms_.erase(room);
    roomClosed_ = true;
}

// A closed room leaves its memory in the allocator's free lists (its entity store alone is a block
// of megabytes), and glibc gives little of it back by itself: once the block size has raised its
// mapping threshold, later stores come from the heap, where what stays allocated between them pins
// the pages. Without this a server's resident size stayed at its busiest hour's. It walks the
// heap, hence at most once a second.
void GameServer::returnFreedMemory() {
#if defined(__GLIBC__)
    const auto at = now();
    if (!roomClosed_ || at - lastMemoryReturn_ < std::chrono::seconds{1}) return;
    roomClosed_ = false;
    lastMemoryReturn_ = at;
    ::malloc_trim(0);
#endif
}

void GameServer::release(const std::string& address, std::size_t AddressUse::*count) {
    const auto found = addresses_.find(address);
    if (found == addresses_.end()) return;
    AddressUse& use = found->second;
    if (use.*count > 0) --(use.*count);
    if (use.connections == 0 && use.rooms == 0) addresses_.erase(found);
}

void GameServer::handle(NetEvent& event) {
    switch (event.type) {
    case NetEventType::Connect:
        admit(event.peer);
        return;
    case NetEventType::Disconnect: {
        const auto found = sessions_.find(event.peer);
        if (found == sessions_.end()) return;
        if (found->second.joined) leave(event.peer, found->second, "left");
        forget(event.peer);
        return;
    }
    case NetEventType::Receive: {
        const auto found = sessions_.find(event.peer);
        if (found == sessions_.end() || found->second.closing) return;
        found->second.lastHeard = now();
        receive(event.peer, found->second, event.data);
        return;
    }
    }
}

void GameServer::receive(NetPeerId peer, Session& session, const std::vector<std::uint8_t>& bytes) {
    if (options_.fault == ServerFault::NeverAnswer) return;
    WireError error;
    if (bytes.empty()) {
        kick(peer, "empty packet");
        return;
    }
    if (!decodeNetMessage(bytes, message_, error)) {
        kick(peer, "malformed packet: " + error.describe());
        return;
    }
    switch (message_.index()) {
    case 3:
        askToJoin(peer, session, std::get<RoomNumber>(message_).room);
        return;
    case 2:
        input(peer, session, std::move(std::get<DataClientToServer>(message_)));
        return;
    default:
        kick(peer, "sent a message only the server sends (alternative " + std::to_string(message_.index()) + ")");
        return;
    }
}

// One join per connection; a repeat changes nothing.
void GameServer::askToJoin(NetPeerId peer, Session& session, std::uint64_t number) {
    if (session.joined || session.wantsRoom) return;
    session.wantsRoom = number;
    waitingJoins_.push_back(peer);
}

// A join that would open a room when none may open keeps its place, and costs nothing; the joins
// behind it to rooms already open go ahead (a room number waiting to be opened is not open, so
// its later joins wait behind it). Each connection waits here once at most.
void GameServer::takeWaitingJoins() {
    std::deque<NetPeerId> kept;
    std::size_t roomsOpened = 0;
    for (std::size_t taken = 0; taken < MOST_JOINS_PER_PUMP && !waitingJoins_.empty();) {
        const NetPeerId peer = waitingJoins_.front();
        waitingJoins_.pop_front();
        const auto found = sessions_.find(peer);
        if (found == sessions_.end() || found->second.closing || !found->second.wantsRoom) continue;
        Session& session = found->second;
        if (join(peer, session, *session.wantsRoom, roomsOpened)) {
            session.wantsRoom.reset();
            ++taken;
        } else {
            kept.push_back(peer);
        }
    }
    waitingJoins_.insert(waitingJoins_.begin(), kept.begin(), kept.end());
}

bool GameServer::join(NetPeerId peer, Session& session, std::uint64_t number, std::size_t& roomsOpened) {
    auto found = rooms_.find(number);
    const bool created = found == rooms_.end();
    if (created) {
        if (rooms_.size() >= options_.maxRooms) {
            refuse(peer, "join to " + roomName(number) + " refused: " + std::to_string(options_.maxRooms) + " rooms already open",
                   JoinRefusal::ServerFull);
            return true;
        }
        AddressUse& use = addresses_[session.address];
        if (use.rooms >= options_.roomsPerAddress) {
            refuse(peer, "join to " + roomName(number) + " refused: " + std::to_string(use.rooms) +
                             " rooms already open from " + session.address,
                   JoinRefusal::AddressLimit);
            return true;
        }
        if (roomsOpened >= MOST_ROOMS_OPENED_PER_PUMP) return false;
        RoomStores::Taken taken = stores_ ? stores_->take() : RoomStores::Taken{};
        if (taken.noneCanBeBuilt) {
            refuse(peer, "join to " + roomName(number) + " refused: no entity store can be built for it",
                   JoinRefusal::ServerFull);
            return true;
        }
        if (stores_ && !taken.store) return false;
        ++roomsOpened;
        ++use.rooms;
        RoomSlot slot;
        slot.creatorAddress = session.address;
        slot.openedAt = now();
        slot.room = std::make_unique<ServerRoom>(number, options_.simulation, &arenas_, options_.maxInputsPerStep,
                                                 options_.maxQueuedInputs, std::move(taken.store));
        if (options_.inputApplied)
            slot.room->onInputApplied([this, number](std::uint32_t player, const DataClientToServer& input) {
                options_.inputApplied(number, player, input);
            });
        found = rooms_.emplace(number, std::move(slot)).first;
    }
    RoomSlot& slot = found->second;
    const std::optional<std::uint32_t> id = slot.room->addPlayer();
    if (!id) {
        refuse(peer, "join to " + roomName(number) + " refused: " +
                         (slot.room->started() ? "its match has started" : "it is full"),
               slot.room->started() ? JoinRefusal::MatchStarted : JoinRefusal::RoomFull);
        return true;
    }
    markJoined(session);
    session.room = number;
    session.playerId = *id;
    slot.peers[*id] = peer;

    if (options_.fault == ServerFault::SnapshotBeforeAnswer) {
        slot.room->snapshot(snapshot_);
        send(peer, JOIN_CHANNEL, NetMessage{std::in_place_index<1>, snapshot_});
    }
    answer(peer, options_.fault == ServerFault::WrongPlayerId ? WRONG_PLAYER_ID : *id, created, slot.room->arena());
    log("join: " + roomName(number) + " player " + std::to_string(*id) + (created ? " (creator)" : "") + ", " +
        std::to_string(slot.room->playerCount()) + " in the room");
    return true;
}

void GameServer::markJoined(Session& session) {
    session.joined = true;
    if (!session.countsUnjoined) return;
    session.countsUnjoined = false;
    release(session.address, &AddressUse::unjoined);
}

void GameServer::input(NetPeerId peer, Session& session, DataClientToServer&& message) {
    if (!session.joined) {
        kick(peer, "input before joining a room");
        return;
    }
    ServerRoom& room = *rooms_.at(session.room).room;
    switch (room.queueInput(session.playerId, std::move(message))) {
    case ServerRoom::InputVerdict::Queued:
    case ServerRoom::InputVerdict::Unknown:
    // Clients send an input that must not be lost again and again until a snapshot acknowledges
    // it, so copies of inputs already received are the normal run of things.
    case ServerRoom::InputVerdict::Stale:
        return;
    case ServerRoom::InputVerdict::Flooding:
        kick(peer, "flooding: more than " + std::to_string(options_.maxQueuedInputs) + " inputs waiting");
        return;
    }
}

void GameServer::leave(NetPeerId peer, Session& session, const char* how) {
    session.joined = false;
    const auto found = rooms_.find(session.room);
    if (found == rooms_.end()) return;
    RoomSlot& slot = found->second;
    if (slot.peers[session.playerId] != peer) return;
    slot.peers[session.playerId] = NO_PEER;
    const std::optional<std::uint32_t> creator = slot.room->creator();
    slot.room->removePlayer(session.playerId);
    // The new creator's game must know that the start (and, before it is fixed, the arena) is its own now.
    if (const std::optional<std::uint32_t> heir = slot.room->creator(); heir && heir != creator && !slot.room->started())
        answer(slot.peers[*heir], *heir, true, slot.room->arena());
    log(std::string{"leave: "} + roomName(session.room) + " player " + std::to_string(session.playerId) + " " + how +
        ", " + std::to_string(slot.room->playerCount()) + " in the room");
    if (slot.room->playerCount() == 0) {
        eraseRoom(found);
        log(roomName(session.room) + " closed");
    }
}

void GameServer::kick(NetPeerId peer, const std::string& reason) {
    const auto found = sessions_.find(peer);
    if (found == sessions_.end() || found->second.closing) return;
    Session& session = found->second;
    log("disconnecting client " + std::to_string(peer) + ": " + reason);
    if (session.joined) leave(peer, session, "was disconnected");
    session.closing = true;
    session.closingSince = now();
    transport_.disconnect(peer, 0);
}

void GameServer::refuse(NetPeerId peer, const std::string& reason, JoinRefusal why) {
    const auto found = sessions_.find(peer);
    if (found == sessions_.end()) return;
    log(reason);
    found->second.closing = true;
    found->second.closingSince = now();
    transport_.disconnect(peer, static_cast<std::uint32_t>(why));
}

void GameServer::expireSessions() {
    const auto at = now();
    std::vector<NetPeerId> late;
    std::vector<NetPeerId> gone;
    std::vector<NetPeerId> unheard;
    std::vector<NetPeerId> neverAsked;
    for (auto& [peer, session] : sessions_) {
        if (session.closing) {
            if (secondsBetween(session.closingSince, at) > CLOSING_GRACE) gone.push_back(peer);
        } else if (!session.joined && !session.wantsRoom && secondsBetween(session.connectedAt, at) > options_.joinTimeout) {
            neverAsked.push_back(peer);
        } else if (session.joined && secondsBetween(session.lastHeard, at) > options_.silenceTimeout) {
            late.push_back(peer);
        } else if (static_cast<float>(transport_.millisecondsSinceHeard(peer)) > options_.unheardTimeout * 1000.0f) {
            unheard.push_back(peer);
        }
    }
    for (const NetPeerId peer : unheard) {
        // Nothing would reach it: its seat is freed and the connection forgotten at once.
        log("client " + std::to_string(peer) + " has not answered for " + std::to_string(static_cast<int>(options_.unheardTimeout)) + " s");
        if (Session& session = sessions_[peer]; session.joined) leave(peer, session, "was not heard from");
        transport_.drop(peer);
        forget(peer);
    }
    for (const NetPeerId peer : neverAsked) {
        // Its seat is freed at once: a flood of connections that never join must not keep them.
        log("disconnecting client " + std::to_string(peer) + ": did not join a room in time");
        transport_.disconnectNow(peer, 0);
        forget(peer);
    }
    for (const NetPeerId peer : late) kick(peer, "silent for too long");
    for (const NetPeerId peer : gone) {
        transport_.drop(peer);
        forget(peer);
    }
}

void GameServer::advance(float seconds) {
    std::vector<std::pair<std::uint64_t, std::string>> failed;
    std::vector<NetPeerId> farewells; // rooms change as clients go: after the pass
    std::vector<NetPeerId> laggards;
    for (auto& [number, slot] : rooms_) {
        try {
            slot.stepDebt += seconds;
            std::size_t steps = 0;
            while (slot.stepDebt >= options_.tickSeconds && steps < MOST_STEPS_PER_PUMP) {
                slot.room->step(options_.tickSeconds);
                slot.stepDebt -= options_.tickSeconds;
                ++steps;
            }
            if (steps == MOST_STEPS_PER_PUMP) slot.stepDebt = std::min(slot.stepDebt, options_.tickSeconds);
            if (slot.room->arenaChosen() && !slot.arenaAnnounced) announceArena(number, slot);
            if (slot.room->startHeldFor() > options_.arenaAgreementSeconds) partWithPlayersOffTheArena(slot, laggards);
            if (slot.room->started() && !slot.startLogged) {
                slot.startLogged = true;
                log(roomName(number) + " started: arena " + std::to_string(slot.room->arena()) + ", " +
                    std::to_string(slot.room->playerCount()) + " players");
            }
            slot.sinceSnapshot += seconds;
            if (slot.sinceSnapshot >= options_.snapshotInterval) {
                // A server that fell behind sends one snapshot, not a burst.
                slot.sinceSnapshot = std::min(slot.sinceSnapshot - options_.snapshotInterval, options_.snapshotInterval);
                sendSnapshot(slot, farewells);
            }
        } catch (const std::exception& error) {
            failed.emplace_back(number, error.what());
        }
    }
    for (const auto& [number, reason] : failed) closeRoom(number, "failed and is closed: " + reason, JoinRefusal::Unexplained);
    for (const NetPeerId peer : farewells) kick(peer, "the server is set to disconnect its clients");
    for (const NetPeerId peer : laggards) kick(peer, "its game did not take the room's arena");
}

void GameServer::answer(NetPeerId peer, std::uint32_t playerId, bool creator, std::uint8_t arena) {
    ConnectionResponse response;
    response.playerId = playerId;
    response.hostFlag = creator ? 1 : 0;
    response.levelIndex = arena;
    send(peer, JOIN_CHANNEL, NetMessage{std::in_place_index<0>, response});
}

void GameServer::announceArena(std::uint64_t number, RoomSlot& slot) {
    slot.arenaAnnounced = true;
    const ServerRoom& room = *slot.room;
    for (std::uint32_t id = 0; id < ServerRoom::MAX_PLAYERS; ++id)
        if (slot.peers[id] != NO_PEER && room.creator() != id) answer(slot.peers[id], id, false, room.arena());
    log(roomName(number) + " plays arena " + std::to_string(room.arena()));
}

void GameServer::partWithPlayersOffTheArena(const RoomSlot& slot, std::vector<NetPeerId>& laggards) const {
    for (const std::uint32_t id : slot.room->playersOffTheArena())
        if (slot.peers[id] != NO_PEER) laggards.push_back(slot.peers[id]);
}

void GameServer::sendSnapshot(RoomSlot& slot, std::vector<NetPeerId>& farewells) {
    slot.room->snapshot(snapshot_);
    if (options_.editSnapshot) options_.editSnapshot(slot.room->number(), snapshot_);
    encodeNetMessage(NetMessage{std::in_place_index<1>, snapshot_}, bytes_);
    for (const NetPeerId peer : slot.peers) {
        if (peer == NO_PEER) continue;
        Session& session = sessions_[peer];
        const bool faulty = session.snapshotsSent >= options_.faultAfterSnapshots;
        ++session.snapshotsSent;
        switch (faulty ? options_.fault : ServerFault::None) {
        case ServerFault::ZeroLengthPackets:
            transport_.send(peer, SNAPSHOT_CHANNEL, {}, NetDelivery::Unreliable);
            break;
        case ServerFault::MalformedPackets: {
            // In turn: an alternative that does not exist, and a snapshot cut short.
            std::vector<std::uint8_t> broken = bytes_;
            if (session.snapshotsSent % 2 == 0) broken[0] = BAD_ALTERNATIVE;
            else broken.resize(broken.size() / 2);
            transport_.send(peer, SNAPSHOT_CHANNEL, broken, NetDelivery::Unreliable);
            break;
        }
        case ServerFault::StopsAnswering:
            break;
        case ServerFault::Disconnects:
            farewells.push_back(peer);
            break;
        default:
            transport_.send(peer, SNAPSHOT_CHANNEL, bytes_, NetDelivery::Unreliable);
            break;
        }
    }
}

void GameServer::closeRoom(std::uint64_t number, const std::string& what, JoinRefusal why) {
    const auto found = rooms_.find(number);
    if (found == rooms_.end()) return;
    log(roomName(number) + " " + what);
    const auto peers = found->second.peers;
    for (const NetPeerId peer : peers) {
        if (peer == NO_PEER) continue;
        Session& session = sessions_[peer];
        session.joined = false;
        session.closing = true;
        session.closingSince = now();
        transport_.disconnect(peer, static_cast<std::uint32_t>(why));
    }
    eraseRoom(found);
}

void GameServer::closeOverdueLobbies() {
    const auto at = now();
    std::vector<std::uint64_t> overdue;
    for (const auto& [number, slot] : rooms_)
        if (!slot.room->started() && secondsBetween(slot.openedAt, at) > options_.lobbyTimeout) overdue.push_back(number);
    for (const std::uint64_t number : overdue)
        closeRoom(number, "closed: its match did not start within " +
                              std::to_string(static_cast<long>(options_.lobbyTimeout)) + " s",
                  JoinRefusal::LobbyClosed);
}

void GameServer::send(NetPeerId peer, std::uint8_t channel, const NetMessage& message) {
    encodeNetMessage(message, bytes_);
    transport_.send(peer, channel, bytes_, NetDelivery::Reliable);
}
