#pragma once
// The game server: hosts rooms over a packet transport and keeps the contract the game client
// relies on. A client connects, sends its room number (alternative 3) and gets its
// ConnectionResponse; from then on it sends one input per frame and gets its room's snapshot at
// a steady pace. The room number names the room: the first to ask for it creates it (host flag 1)
// and chooses the arena; up to four more join it (host flag 0, the room's arena) until its match
// starts, which happens when the creator's input asks for it.
//
// Nothing a client sends is trusted. A packet the wire reader refuses, a server-only message, an
// input before joining, inputs flooding in faster than they are applied, or silence, and the
// client is disconnected (its room goes on without it). An input whose id is not above the last
// one received is dropped without a word: clients resend the inputs that must not be lost. A join
// to a full or started room, or one that would open a room beyond the limit, is refused by a
// disconnect whose reason (JoinRefusal) says which. A room whose match fails is closed alone.
//
// One thread: pump() does everything (network, rooms, snapshots) and never waits longer than
// asked. Log lines: one per join, room start, leave, refusal and disconnection.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/INetTransport.hpp"
#include "net/JoinRefusal.hpp"
#include "net/NetMessage.hpp"
#include "net/server/ArenaMeshes.hpp"
#include "net/server/ServerOptions.hpp"
#include "net/server/ServerRoom.hpp"

class GameServer {
public:
    static constexpr std::size_t CHANNELS = 2;
    // Snapshots go unreliable (the next one replaces a lost one; a late one is dropped) on a
    // channel of their own, and the inputs come the same way; the join and its answer go reliable
    // on the other channel, where nothing waits behind them.
    static constexpr std::uint8_t SNAPSHOT_CHANNEL = 0;
    static constexpr std::uint8_t JOIN_CHANNEL = 1;

    // `transport` (not owned) must outlive the server and not be hosting or connected yet.
    GameServer(INetTransport& transport, ServerOptions options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Reads the arenas (Full simulation: from the working directory's content) and starts
    // listening. False with the reason in `error`.
    bool start(std::string& error);
    // Handles network events for up to `waitMs` milliseconds, then steps every room by the time
    // that has passed and sends the snapshots that are due.
    void pump(std::uint32_t waitMs);
    // pump() until `stop` is set; then disconnects everyone.
    void run(const std::atomic<bool>& stop);
    // Says goodbye to every client (waits ServerOptions::farewellSeconds at most for their answers).
    void shutdown();

    std::uint16_t port() const { return transport_.port(); }
    std::size_t roomCount() const { return rooms_.size(); }
    std::size_t clientCount() const { return sessions_.size(); }
    // The room with this number, or null.
    const ServerRoom* room(std::uint64_t number) const;

private:
    using Clock = std::chrono::steady_clock;

    struct Session {
        Clock::time_point connectedAt{};
        Clock::time_point lastHeard{};
        bool joined{false};
        std::uint64_t room{0};
        std::uint32_t playerId{0};
        std::size_t snapshotsSent{0};
        bool closing{false};                 // disconnected by us; waiting for the transport to agree
        Clock::time_point closingSince{};
    };
    struct RoomSlot {
        std::unique_ptr<ServerRoom> room;
        std::array<NetPeerId, ServerRoom::MAX_PLAYERS> peers{}; // by player id
        float stepDebt{0.0f};       // seconds of match not stepped yet
        float sinceSnapshot{0.0f};  // seconds since the last snapshot
        bool startLogged{false};
    };

    void handle(NetEvent& event);
    void receive(NetPeerId peer, Session& session, const std::vector<std::uint8_t>& bytes);
    void join(NetPeerId peer, Session& session, std::uint64_t number);
    void input(NetPeerId peer, Session& session, DataClientToServer&& message);
    void leave(NetPeerId peer, Session& session, const char* how);
    void kick(NetPeerId peer, const std::string& reason);
    void refuse(NetPeerId peer, const std::string& reason, JoinRefusal why);
    void advance(float seconds);
    void sendSnapshot(RoomSlot& slot, std::vector<NetPeerId>& farewells);
    void closeRoom(std::uint64_t number, const std::string& reason);
    void expireSessions();
    void send(NetPeerId peer, std::uint8_t channel, const NetMessage& message);
    void log(const std::string& line) const;

    INetTransport& transport_;
    ServerOptions options_;
    ArenaMeshes arenas_{};
    std::unordered_map<NetPeerId, Session> sessions_;
    std::map<std::uint64_t, RoomSlot> rooms_;
    Clock::time_point lastAdvance_{};
    bool started_{false};
    NetEvent event_{};                      // reused for every poll
    NetMessage message_{};                  // reused for every decoded packet
    DataServerToClient snapshot_{};         // reused for every snapshot
    std::vector<std::uint8_t> bytes_{};     // reused for every encoded packet
};
