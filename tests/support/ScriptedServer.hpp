#pragma once
// A game server for the network client's tests: an ENet host on 127.0.0.1 (a port of its own)
// serviced on a thread of its own, doing only what the test scripts. It answers a join with the
// packets the test gave it (none: it stays silent), records the rooms asked for and every input
// message, and sends whatever bytes the test hands it, hostile ones included.
//
//   ScriptedServer server;
//   server.answerJoinWith({ScriptedServer::encode(ConnectionResponse{1, 1, 0})});
//   client.init("127.0.0.1", server.port());
//   server.send(ScriptedServer::encode(snapshot));
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "net/NetMessage.hpp"
#include "net/enet/EnetTransport.hpp"

class ScriptedServer {
public:
    using Packet = std::vector<std::uint8_t>;

    ScriptedServer();
    ~ScriptedServer(); // stops the thread; connected clients are not told
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::uint16_t port() const { return port_; }

    static Packet encode(const NetMessage& message);

    // Sent, in order, to a client as soon as its room number arrives. Empty: no answer.
    void answerJoinWith(std::vector<Packet> packets);
    // Sent to every connected client at the next turn of the server's loop, unreliable on the
    // snapshot channel as the game server sends its snapshots.
    void send(Packet packet);
    // Ends every client's connection gracefully, giving `reason` (a JoinRefusal number).
    void disconnectAll(std::uint32_t reason = 0);
    // Goes away without a word: the thread stops and the host is destroyed.
    void vanish();

    // From now on the server plays a room itself: each join gets the next player id (the first
    // creates the room), W and S in a player's inputs move that player 0.05 along x (forward,
    // back) in input order, and every `interval` each player gets a snapshot of the whole room.
    static constexpr float STEP = 0.05f;
    void playRoom(std::chrono::milliseconds interval);
    // Where the room has each player now.
    std::map<std::uint32_t, TransformCMP> roomPlaces() const;

    std::vector<std::uint64_t> rooms() const;
    std::vector<DataClientToServer> inputs() const;
    int connections() const;  // clients connected now
    int disconnects() const;  // clients that have left

    // Waits (up to `timeout`) until `condition` (which may call the accessors above) holds.
    bool waitUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;

private:
    void run();

    std::unique_ptr<EnetTransport> transport_;
    std::uint16_t port_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;

    mutable std::mutex lock_;
    std::vector<Packet> joinAnswer_;
    std::vector<Packet> outbox_;
    bool disconnectAll_{false};
    std::uint32_t disconnectReason_{0};
    std::vector<NetPeerId> peers_;
    std::vector<std::uint64_t> rooms_;
    std::vector<DataClientToServer> inputs_;
    int disconnects_{0};

    struct Seat {
        std::uint32_t id{0};
        TransformCMP at{};
        std::uint64_t lastInput{0};
    };
    void seat(NetPeerId peer);
    void play(NetPeerId peer, const DataClientToServer& input);
    void sendRoomSnapshot();
    std::chrono::milliseconds roomInterval_{0};
    std::chrono::steady_clock::time_point nextSnapshot_{};
    std::map<NetPeerId, Seat> seats_;
    std::uint32_t nextSeat_{0};
};
