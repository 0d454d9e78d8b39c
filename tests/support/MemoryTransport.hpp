#pragma once
// A server's packet transport without a network: the test or benchmark plays its clients by
// queuing their connections, packets and departures, which the server takes in at its next
// polls; what the server sends is counted and forgotten. A disconnect the server asks for is
// acknowledged at once. Each client connects from the address it is given.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "net/INetTransport.hpp"

class MemoryTransport final : public INetTransport {
public:
    std::size_t packetsSent{0};

    NetPeerId arrive(std::string address) {
        const NetPeerId peer = nextPeer_++;
        addresses_[peer] = std::move(address);
        post(NetEventType::Connect, peer, {});
        return peer;
    }
    void deliver(NetPeerId peer, std::vector<std::uint8_t> bytes) { post(NetEventType::Receive, peer, std::move(bytes)); }
    void leave(NetPeerId peer) {
        if (addresses_.erase(peer) > 0) post(NetEventType::Disconnect, peer, {});
    }

    bool host(const std::string&, std::uint16_t, std::size_t, std::size_t) override { return true; }
    NetPeerId connect(const std::string&, std::uint16_t, std::size_t, std::uint32_t) override { return NO_PEER; }
    bool queue(NetPeerId peer, std::uint8_t, std::span<const std::uint8_t>, NetDelivery) override {
        if (!addresses_.contains(peer)) return false;
        ++packetsSent;
        return true;
    }
    void flush() override {}
    bool poll(NetEvent& event, std::uint32_t) override {
        if (events_.empty()) return false;
        event = std::move(events_.front());
        events_.pop_front();
        return true;
    }
    void disconnect(NetPeerId peer, std::uint32_t) override { leave(peer); }
    void drop(NetPeerId peer) override { addresses_.erase(peer); }
    std::string peerAddress(NetPeerId peer) const override {
        const auto found = addresses_.find(peer);
        return found == addresses_.end() ? std::string{} : found->second;
    }
    std::uint16_t port() const override { return 0; }

private:
    void post(NetEventType type, NetPeerId peer, std::vector<std::uint8_t> bytes) {
        NetEvent event;
        event.type = type;
        event.peer = peer;
        event.data = std::move(bytes);
        events_.push_back(std::move(event));
    }

    std::unordered_map<NetPeerId, std::string> addresses_;
    std::deque<NetEvent> events_;
    NetPeerId nextPeer_{1};
};
