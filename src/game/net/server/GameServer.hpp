#pragma once
// The game server: hosts rooms over a packet transport and keeps the contract the game client
// relies on. A client connects, sends its room number (alternative 3) and gets its
// ConnectionResponse; from then on it sends one input per frame and gets its room's snapshot at
// a steady pace. The room number names the room: the first to ask for it creates it (host flag 1)
// and chooses the arena; up to four more join it (host flag 0, the room's arena) until its match
// starts, which happens when the creator's input asks for it and every player is on the arena.
//
// The join answer is sent again when what it said changes: to every joiner when the creator's
// first input fixes the arena (a joiner that came earlier was told the arena it starts on), and
// to the player who becomes the creator when the creator leaves (host flag 1).
//
// Nothing a client sends is trusted. A packet the wire reader refuses, a server-only message, an
// input before joining, inputs flooding in faster than they are applied, or silence, and the
// client is disconnected (its room goes on without it). Silence is no packet at all for
// ServerOptions::silenceTimeout: a game off its match (its creator choosing the arena) sends its
// room number again now and then, which is heard and changes nothing else, since a connection
// joins once. An input whose id is not above the last one received is dropped without a word:
// clients resend the inputs that must not be lost. A join
// to a full or started room, or one that would open a room beyond the limit, is refused by a
// disconnect whose reason (JoinRefusal) says which. A room whose match fails is closed alone, and
// so is a lobby that waits too long to start (its players are told: JoinRefusal::LobbyClosed).
//
// One machine cannot take the server over: each source address may hold a few connections
// (joined or not), fewer of them not joined yet, and have created a few open rooms; a connection
// beyond that is refused on arrival (JoinRefusal::AddressLimit, without taking a seat), a room
// beyond that refused the same way. A connection that has not asked to join within seconds is
// dropped, so that a flood of connections which never join holds its seats only briefly.
//
// Joins wait in arrival order and each pump takes a bounded number of them, opening a bounded
// number of rooms, before the rooms step: a burst of joins cannot hold up the rooms already
// playing. A new room's entity store comes ready-built from RoomStores' thread; a join that
// would open a room waits for a later pump while none is ready. A store that cannot be built
// (the memory ran out) is logged and ends no room that plays; the stores built already still open
// rooms, and a room for which none can be built is refused (JoinRefusal::ServerFull).
//
// One thread: pump() does everything (network, rooms, snapshots) and never waits longer than
// asked; only the stores of Full rooms are built on a thread of their own. Log lines: one per
// join, room start, leave, refusal and disconnection.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "net/INetTransport.hpp"
#include "net/JoinRefusal.hpp"
#include "net/NetMessage.hpp"
#include "net/server/ArenaMeshes.hpp"
#include "net/server/RoomStores.hpp"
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
    // that has passed and sends the snapshots that are due. What it throws (std::bad_alloc outside
    // a room's match and store) means the server cannot go on.
    void pump(std::uint32_t waitMs);
    // pump() until `stop` is set; then disconnects everyone. When pump() throws, logs what failed,
    // disconnects everyone and throws it on.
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
        std::string address{};               // where it connects from: its share of the limits
        Clock::time_point connectedAt{};
        Clock::time_point lastHeard{};
        bool joined{false};
        bool countsUnjoined{true};           // holds one of its address's unjoined places
        std::optional<std::uint64_t> wantsRoom{}; // its join waits for its turn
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
        bool arenaAnnounced{false}; // the joiners have been told the arena the creator fixed
        std::string creatorAddress{};  // the address the room counts against
        Clock::time_point openedAt{};
    };
    // What one source address holds now; forgotten when it holds nothing.
    struct AddressUse {
        std::size_t connections{0};
        std::size_t unjoined{0};
        std::size_t rooms{0};
        bool refusing{false}; // its connections are being dropped (logged once per run of them)
    };

    Clock::time_point now() const;
    void admit(NetPeerId peer);
    void forget(NetPeerId peer);
    void eraseRoom(std::map<std::uint64_t, RoomSlot>::iterator room);
    void release(const std::string& address, std::size_t AddressUse::*count);
    void closeOverdueLobbies();
    void returnFreedMemory();
    void handle(NetEvent& event);
    void receive(NetPeerId peer, Session& session, const std::vector<std::uint8_t>& bytes);
    void askToJoin(NetPeerId peer, Session& session, std::uint64_t number);
    void tellStoreFailure();
    void takeWaitingJoins();
    // False when the join must wait: it would open a room and no more may open in this pump, or
    // no store is ready for it yet.
    bool join(NetPeerId peer, Session& session, std::uint64_t number, std::size_t& roomsOpened);
    void markJoined(Session& session);
    void input(NetPeerId peer, Session& session, DataClientToServer&& message);
    void leave(NetPeerId peer, Session& session, const char* how);
    void kick(NetPeerId peer, const std::string& reason);
    void refuse(NetPeerId peer, const std::string& reason, JoinRefusal why);
    void advance(float seconds);
    void sendSnapshot(RoomSlot& slot, std::vector<NetPeerId>& farewells);
    // Disconnects the room's players, telling them `why`, and closes it; `what` follows the room's
    // name in the log.
    void closeRoom(std::uint64_t number, const std::string& what, JoinRefusal why);
    void answer(NetPeerId peer, std::uint32_t playerId, bool creator, std::uint8_t arena);
    void announceArena(std::uint64_t number, RoomSlot& slot);
    void partWithPlayersOffTheArena(const RoomSlot& slot, std::vector<NetPeerId>& laggards) const;
    void expireSessions();
    void send(NetPeerId peer, std::uint8_t channel, const NetMessage& message);
    void log(const std::string& line) const;

    INetTransport& transport_;
    ServerOptions options_;
    ArenaMeshes arenas_{};
    std::unique_ptr<RoomStores> stores_{};  // Full simulation only
    std::deque<NetPeerId> waitingJoins_{};  // in arrival order
    std::unordered_map<NetPeerId, Session> sessions_;
    std::map<std::uint64_t, RoomSlot> rooms_;
    std::unordered_map<std::string, AddressUse> addresses_;
    bool roomClosed_{false};                // since the freed memory last went back to the system
    Clock::time_point lastMemoryReturn_{};
    Clock::time_point lastAdvance_{};
    bool started_{false};
    NetEvent event_{};                      // reused for every poll
    NetMessage message_{};                  // reused for every decoded packet
    DataServerToClient snapshot_{};         // reused for every snapshot
    std::vector<std::uint8_t> bytes_{};     // reused for every encoded packet
};
