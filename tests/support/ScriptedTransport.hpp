#pragma once
// A packet transport without a network, for driving the network client where the wire itself is
// not the point (benchmarks, frame-cost measurements): connecting succeeds at once, the join
// request is answered with the packets in `joinAnswer`, and everything else the client sends is
// counted and forgotten. Packets the test queues in `incoming` arrive at the next poll.
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "net/INetTransport.hpp"

class ScriptedTransport final : public INetTransport {
public:
    static constexpr NetPeerId SERVER = 1;
    static constexpr std::uint8_t JOIN_CHANNEL = 1;

    std::vector<std::vector<std::uint8_t>> joinAnswer{};
    std::deque<NetEvent> incoming{};
    std::size_t packetsSent{0};
    std::vector<std::uint8_t> lastSent{};

    void receive(std::vector<std::uint8_t> packet) {
        NetEvent event;
        event.type = NetEventType::Receive;
        event.peer = SERVER;
        event.data = std::move(packet);
        incoming.push_back(std::move(event));
    }

    bool host(const std::string&, std::uint16_t, std::size_t, std::size_t) override { return false; }
    NetPeerId connect(const std::string&, std::uint16_t, std::size_t, std::uint32_t) override {
        NetEvent event;
        event.type = NetEventType::Connect;
        event.peer = SERVER;
        incoming.push_back(std::move(event));
        return SERVER;
    }
    void flush() override {}
    bool queue(NetPeerId, std::uint8_t channel, std::span<const std::uint8_t> bytes, NetDelivery) override {
        ++packetsSent;
        lastSent.assign(bytes.begin(), bytes.end());
        if (channel == JOIN_CHANNEL)
            for (const auto& answer : joinAnswer) receive(answer);
        return true;
    }
    bool poll(NetEvent& event, std::uint32_t) override {
        if (incoming.empty()) return false;
        event = std::move(incoming.front());
        incoming.pop_front();
        return true;
    }
    void disconnect(NetPeerId, std::uint32_t) override {}
    void drop(NetPeerId) override {}
    std::uint16_t port() const override { return 0; }
};
