#include "support/ScriptedServer.hpp"

#include <algorithm>

#include "net/WireCodec.hpp"

ScriptedServer::ScriptedServer() : transport_{std::make_unique<EnetTransport>()} {
    if (transport_->host("127.0.0.1", 0, 8, 2)) port_ = transport_->port();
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

void ScriptedServer::disconnectAll() {
    std::lock_guard guard{lock_};
    disconnectAll_ = true;
}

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
        while (transport_->poll(event, 2)) {
            std::lock_guard guard{lock_};
            switch (event.type) {
            case NetEventType::Connect:
                peers_.push_back(event.peer);
                break;
            case NetEventType::Disconnect:
                std::erase(peers_, event.peer);
                ++disconnects_;
                break;
            case NetEventType::Receive:
                if (!decodeNetMessage(event.data, message, error)) break;
                if (const auto* room = std::get_if<RoomNumber>(&message)) {
                    rooms_.push_back(room->room);
                    for (const Packet& answer : joinAnswer_)
                        transport_->send(event.peer, 1, answer, NetDelivery::Reliable);
                } else if (const auto* input = std::get_if<DataClientToServer>(&message)) {
                    inputs_.push_back(*input);
                }
                break;
            }
        }
        std::lock_guard guard{lock_};
        for (const Packet& packet : outbox_)
            for (NetPeerId peer : peers_) transport_->send(peer, 0, packet, NetDelivery::Reliable);
        outbox_.clear();
        if (disconnectAll_) {
            for (NetPeerId peer : peers_) transport_->disconnect(peer);
            disconnectAll_ = false;
        }
    }
}
