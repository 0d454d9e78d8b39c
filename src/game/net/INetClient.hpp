#pragma once
// The network client as the match, the game select and the level select see it. The game
// reaches it through INetClient::instance(): the real ENet client once it is installed as the
// fallback, an offline stand-in otherwise; tests install a scripted client with
// vexil::ScopedService<INetClient>.
//
// Calling order within a frame of a connected online match: update, the lobby handling
// (requestStart on ENTER, leave the lobby once matchStarted() is not 0), updateSend, then the
// player control and the rest of the simulation. Under the death screen: update, the
// simulation, updateSend last.
#include <cstdint>
#include <string_view>

#include "components/Components.hpp"
#include "net/JoinFailure.hpp"

class INetClient {
public:
    static constexpr std::uint16_t DEFAULT_PORT = 6767;
    static constexpr std::uint32_t NO_PLAYER = 9999; // the player id until a join succeeds
    static constexpr int JOIN_PENDING = -1;          // continueJoin(): the join is still under way

    static INetClient& instance();

    virtual ~INetClient() = default;

    // Joins the room g_PartyID on host:port, blocking. Returns 0 when it failed, 1 when this
    // client created the room (the player picks the arena next), 2 when it joined an existing
    // room (GameScene::selectedLevelIndex then holds the room's arena, or the arena to wait on
    // until the creator fixes it: update() then sets it to the creator's choice).
    virtual int init(std::string_view host, std::uint16_t port) = 0;
    // The same join without blocking, for a screen that keeps drawing while it waits: startJoin
    // begins it, and continueJoin, called once a frame, moves it on without waiting and returns
    // JOIN_PENDING until it ends, then what init would have returned. A client that only knows
    // the blocking join makes it in startJoin.
    virtual void startJoin(std::string_view host, std::uint16_t port) { finishedJoin_ = init(host, port); }
    virtual int continueJoin() { return finishedJoin_; }
    // Why the last join failed (None after a success, or when the client cannot tell).
    virtual JoinFailure joinFailure() const { return JoinFailure::None; }
    // Connected to a server: the match plays online only then. Turns false by itself when the
    // server is lost during a match (it dropped the connection or went silent): the match then
    // tears itself down and returns to the menus.
    virtual bool connected() const = 0;
    // The last connection ended because the server was lost, not because the game left it.
    // Cleared by the next init.
    virtual bool connectionLost() const { return false; }
    // Why it was lost, as the player is told it: ServerLost, LobbyClosed, or the refusal the
    // server gave with its disconnect. None while connectionLost() is false.
    virtual JoinFailure lostBecause() const { return JoinFailure::None; }
    // 1 when the last join created the room, or the room has passed to this player since (its
    // creator left before the start): only then does the player's ENTER start the match. 0 otherwise.
    virtual std::uint8_t hostFlag() const = 0;
    // The server's match-started flag of the last snapshot.
    virtual std::uint8_t matchStarted() const = 0;
    // The player asked the lobby to start; sent with every input from now on.
    virtual void requestStart() = 0;
    // The own player id in the room, NO_PLAYER before a join.
    virtual std::uint32_t playerId() const = 0;
    // Handles every pending network event without waiting, applying snapshots to the store.
    virtual void update(vexil::EntityManager& store, float dt) = 0;
    // Keeps the connection alive while no match runs (the room's creator choosing the arena, the
    // victory screen): handles pending events without waiting and without a store, so snapshots
    // are only taken as a sign of life and a server that drops the connection or goes silent is
    // noticed; and now and then tells the server the game is still there, which otherwise hears
    // nothing from it and would drop it as silent. Called once a frame.
    virtual void keepAlive() {}
    // Sends this frame's input message and keeps it for the prediction replay.
    virtual void updateSend(vexil::EntityManager& store) = 0;
    // Leaves the server gracefully (bounded wait); afterwards connected() is false.
    virtual void disconnect() = 0;

protected:
    int finishedJoin_{0};

    INetClient() = default;
    INetClient(const INetClient&) = default;
    INetClient& operator=(const INetClient&) = default;
};
