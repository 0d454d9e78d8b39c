/*
 * Runs the scripted test server's loop on a thread of its own. The constructor hosts on a loopback
 * port the system picks and starts run(), which polls the transport and records connects,
 * disconnects, room numbers and inputs under lock_, then carries out what the test queued.
 * answerJoinWith, send, disconnectAll and playRoom only record their wish under lock_, so every
 * send and disconnect happens on the server thread. vanish stops and joins that thread before the
 * transport is destroyed.
 */
#include "support/ScriptedServer.hpp"

#include <algorithm>
#include <string>

#include "net/WireCodec.hpp"

namespace {

constexpr std::size_t MOST_CLIENTS = 64; // a crowd joining at once, as the join tests make

} // namespace

ScriptedServer::ScriptedServer() : transport_{std::make_unique<EnetTransport>()} {
    // Two channels: 0 carries the outbox and room snapshots, 1 the join answers and seat
    // responses. If hosting fails, port_ stays 0.
    if (transport_->host("127.0.0.1", 0, MOST_CLIENTS, 2)) port_ = transport_->port();
    thread_ = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer() { vanish(); }

ScriptedServer::Packet ScriptedServer::encode(const NetMessage& message) { return encodeNetMessage(message); }

void ScriptedServer::answerJoinWith(std::vector<Packet> packets) {
    std::lock_guard guard{lock_};
    joinAnswer_ = std::move(packets);
}

void ScriptedServer::send(Packet packet) {
    std::lock_guard guard{lock_};
    outbox_.push_back(std::move(packet));
}

void ScriptedServer::disconnectAll(std::uint32_t reason) {
    std::lock_guard guard{lock_};
    disconnectAll_ = true;
    disconnectReason_ = reason;
}

// stop_ is set before the join so run's outer loop ends, and the transport is reset only after the
// join so the thread never polls a destroyed host. A second call finds the thread unjoinable and
// the pointer already empty.
void ScriptedServer::vanish() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    transport_.reset();
}

std::vector<std::uint64_t> ScriptedServer::rooms() const {
    std::lock_guard guard{lock_};
    return rooms_;
}

std::vector<DataClientToServer> ScriptedServer::inputs() const {
    std::lock_guard guard{lock_};
    return inputs_;
}

int ScriptedServer::connections() const {
    std::lock_guard guard{lock_};
    return static_cast<int>(peers_.size());
}

int ScriptedServer::disconnects() const {
    std::lock_guard guard{lock_};
    return disconnects_;
}

// The condition runs without lock_ held, so it may call the accessors, which take lock_
// themselves; it is checked again every 2 ms.
bool ScriptedServer::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void ScriptedServer::run() {
    NetEvent event;
    NetMessage message;
    WireError error;
    while (!stop_) {
        // Drains every pending event, waiting up to 2 ms for each, taking lock_ per event so test
        // calls can interleave.
        while (transport_->poll(event, 2)) {
            std::lock_guard guard{lock_};
            switch (event.type) {
            case NetEventType::Connect:
                peers_.push_back(event.peer);
                break;
            case NetEventType::Disconnect:
                std::erase(peers_, event.peer);
                seats_.erase(event.peer);
                ++disconnects_;
                break;
            case NetEventType::Receive:
                if (!decodeNetMessage(event.data, message, error)) break;
                if (const auto* room = std::get_if<RoomNumber>(&message)) {
                    rooms_.push_back(room->room);
                    // Seating comes before the scripted answers, so a seated client gets its
                    // ConnectionResponse first. A repeated room number from the same peer seats it
                    // again under a new id.
                    if (roomInterval_.count() > 0) seat(event.peer);
                    for (const Packet& answer : joinAnswer_)
                        transport_->send(event.peer, 1, answer, NetDelivery::Reliable);
                } else if (const auto* input = std::get_if<DataClientToServer>(&message)) {
                    inputs_.push_back(*input);
                    if (roomInterval_.count() > 0) play(event.peer, *input);
                }
                break;
            }
        }
        // Queued packets reach only the peers connected at this turn, on channel 0.
        std::lock_guard guard{lock_};
        for (const Packet& packet : outbox_)
            for (NetPeerId peer : peers_) transport_->send(peer, 0, packet, NetDelivery::Unreliable);
        outbox_.clear();
        // nextSnapshot_ starts at the clock's epoch, so the first snapshot goes out on the first
        // turn after playRoom.
        if (roomInterval_.count() > 0 && std::chrono::steady_clock::now() >= nextSnapshot_) {
            sendRoomSnapshot();
            nextSnapshot_ = std::chrono::steady_clock::now() + roomInterval_;
        }
        if (disconnectAll_) {
            for (NetPeerId peer : peers_) transport_->disconnect(peer, disconnectReason_);
            disconnectAll_ = false;
        }
    }
}

void ScriptedServer::playRoom(std::chrono::milliseconds interval) {
    std::lock_guard guard{lock_};
    roomInterval_ = interval;
}

std::map<std::uint32_t, TransformCMP> ScriptedServer::roomPlaces() const {
    std::lock_guard guard{lock_};
    std::map<std::uint32_t, TransformCMP> places;
    for (const auto& [peer, seated] : seats_) places[seated.id] = seated.at;
    return places;
}

// Ids count up from nextSeat_ and are never reused; players stand 5 apart along y, so the third
// join gets id 2 at y 10. Only id 0 is flagged as the room's creator.
void ScriptedServer::seat(NetPeerId peer) {
    Seat& seated = seats_[peer];
    seated.id = nextSeat_++;
    seated.at = {0.0f, 5.0f * static_cast<float>(seated.id), 0.0f};
    const auto creator = static_cast<std::uint8_t>(seated.id == 0 ? 1 : 0);
    transport_->send(peer, 1, encode(ConnectionResponse{seated.id, creator, 0}), NetDelivery::Reliable);
}

void ScriptedServer::play(NetPeerId peer, const DataClientToServer& input) {
    const auto found = seats_.find(peer);
    // An input from an unseated peer, or one whose id is not above the last taken, is ignored;
    // since lastInput starts at 0, an id of 0 never moves anyone. Keys W, W, S move x by +0.05.
    if (found == seats_.end() || input.id <= found->second.lastInput) return;
    Seat& seated = found->second;
    seated.lastInput = input.id;
    for (InputKey key : input.inputs) {
        if (key == KEY_W) seated.at.x += STEP;
        if (key == KEY_S) seated.at.x -= STEP;
    }
}

void ScriptedServer::sendRoomSnapshot() {
    DataServerToClient snapshot;
    snapshot.matchStarted = 1;
    for (const auto& [peer, seated] : seats_) {
        PlayerData record;
        record.id = seated.id;
        record.transform = seated.at;
        record.name = "Jugador " + std::to_string(seated.id);
        snapshot.players.push_back(record);
        // lastInputId is indexed by seat id, so a seat past its size is sent without an
        // acknowledgement.
        if (seated.id < snapshot.lastInputId.size()) snapshot.lastInputId[seated.id] = seated.lastInput;
    }
    const Packet packet = encode(snapshot);
    for (const auto& [peer, seated] : seats_) transport_->send(peer, 0, packet, NetDelivery::Unreliable);
}
