#pragma once
// A game client reduced to its wire: connects over the loopback, sends joins, inputs or any bytes,
// and keeps what the server sends, decoded (or the reason it could not be). For the server tests.
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/NetMessage.hpp"
#include "net/WireCodec.hpp"
#include "net/enet/EnetTransport.hpp"

struct TestNetClient {
    // `localAddress`: where its packets come from ("127.0.0.2" stands for another machine); empty:
    // the loopback's usual 127.0.0.1.
    explicit TestNetClient(std::string localAddress = {}) : transport{optionsFrom(std::move(localAddress))} {}

    EnetTransport transport;
    NetPeerId server{NO_PEER};
    bool connected{false};
    bool disconnected{false};
    std::uint32_t disconnectReason{0}; // what the server gave as its reason, once disconnected
    std::optional<ConnectionResponse> answer{};
    std::vector<DataServerToClient> snapshots{};
    std::vector<std::string> refused{};   // why each packet the reader refused was refused
    std::size_t emptyPackets{0};
    std::vector<std::size_t> alternatives{}; // of every packet the reader took, in arrival order
    std::uint64_t nextInput{1};

    void connect(std::uint16_t port) { server = transport.connect("127.0.0.1", port, 2, 0); }

    // Takes in whatever has arrived, without waiting.
    void service() {
        NetEvent event;
        while (transport.poll(event, 0)) {
            if (event.type == NetEventType::Connect) connected = true;
            if (event.type == NetEventType::Disconnect) {
                disconnected = true;
                disconnectReason = event.disconnectReason;
            }
            if (event.type != NetEventType::Receive) continue;
            if (event.data.empty()) {
                ++emptyPackets;
                continue;
            }
            WireError error;
            std::optional<NetMessage> message = decodeNetMessage(event.data, error);
            if (!message) {
                refused.push_back(error.describe());
                continue;
            }
            alternatives.push_back(message->index());
            if (message->index() == 0) answer = std::get<0>(*message);
            else if (message->index() == 1) snapshots.push_back(std::get<1>(std::move(*message)));
        }
    }

    static EnetTransport::Options optionsFrom(std::string localAddress) {
        EnetTransport::Options options;
        options.localAddress = std::move(localAddress);
        return options;
    }

    void sendBytes(const std::vector<std::uint8_t>& bytes, std::uint8_t channel = 0) {
        transport.send(server, channel, bytes, NetDelivery::Reliable);
    }
    void send(const NetMessage& message, std::uint8_t channel) { sendBytes(encodeNetMessage(message), channel); }
    void join(std::uint64_t room) { send(NetMessage{std::in_place_index<3>, RoomNumber{room}}, 1); }
    // One frame's input with the next id.
    void input(std::vector<InputKey> keys = {}, std::uint8_t startRequested = 0, std::uint8_t levelIndex = 0,
               std::string name = "Tester") {
        DataClientToServer message;
        message.inputs = std::move(keys);
        message.name = std::move(name);
        message.startRequested = startRequested;
        message.levelIndex = levelIndex;
        message.id = nextInput++;
        send(NetMessage{std::in_place_index<2>, message}, 0);
    }
};
