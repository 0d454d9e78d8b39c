#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "net/DataClientToServer.hpp"
#include "net/DataServerToClient.hpp"
#include "net/server/RoomSimulation.hpp"
#include "net/server/ServerFault.hpp"

// How a game server runs. The defaults are those of torvane-server.
struct ServerOptions {
    std::string address{"0.0.0.0"};  // where to listen
    std::uint16_t port{6767};        // 0: any free port (GameServer::port() tells which)
    // Seconds between two snapshots of a room. Snapshots are unreliable and a full room's travels
    // in three or four datagrams, all of which must arrive: under a fifth lost each way about half
    // of them do, and at this pace a two-second gap without one is too rare to matter.
    float snapshotInterval{0.05f};
    std::size_t maxRooms{64};        // rooms open at once; a join that would open one more is refused
    float tickSeconds{1.0f / 60.0f}; // simulated seconds per step of a room

    // One machine must not take the server over. Connections one source address may hold at
    // once, joined or not, a disconnected one included until it is gone; one more is refused on
    // arrival (JoinRefusal::AddressLimit) without taking a seat.
    std::size_t connectionsPerAddress{8};
    // Of those, connections that have not joined a room yet (a connection waits for its join's
    // answer for a round trip or two); one more is refused on arrival without taking a seat. A
    // flood of connections that never join thus holds little, and not for long (joinTimeout).
    std::size_t unjoinedPerAddress{4};
    // Open rooms one source address may have created; a join that would create one more is refused
    // (JoinRefusal::AddressLimit).
    std::size_t roomsPerAddress{2};
    // Seconds a room may wait in its lobby; a room whose match has not started by then is closed
    // and its players disconnected, whatever they keep sending.
    float lobbyTimeout{600.0f};

    // Inputs applied per player and step at most; more wait for the next steps.
    std::size_t maxInputsPerStep{4};
    // Inputs a player may have waiting; one more is flooding and the client is disconnected.
    // A minute of a 60-frame client: a machine that stalls (a game held in a debugger, a laptop
    // woken from sleep) may deliver a long run at once, and an honest player is not a flood.
    std::size_t maxQueuedInputs{3600};
    // Seconds a connection may go without joining a room before it is dropped: past the game's
    // own deadline for the connection and the answer under heavy loss, short enough that a
    // flood of connections that never join frees its seats within seconds.
    float joinTimeout{5.0f};
    // Seconds a player in a room may go without sending anything before it is taken as gone.
    float silenceTimeout{300.0f};
    // Seconds a client may go without answering at all (not even the transport's
    // acknowledgements) before it is taken as gone: a crashed game or a pulled cable. A live
    // client on a lossy link keeps answering while its reliable messages are held up.
    float unheardTimeout{10.0f};
    // Seconds shutdown() waits for the clients to acknowledge their disconnection.
    float farewellSeconds{0.5f};
    // Seconds the creator's start request waits for every player's game to be on the room's arena;
    // then the players still elsewhere are disconnected and the others start.
    float arenaAgreementSeconds{10.0f};

    // The server's clock for its timeouts and steps; the steady clock when empty. Tests move time
    // on by hand with it.
    std::function<std::chrono::steady_clock::time_point()> clock{};

    RoomSimulation simulation{RoomSimulation::Full};
    ServerFault fault{ServerFault::None};
    std::size_t faultAfterSnapshots{0}; // good snapshots each client gets before the fault starts

    // Called with each room's snapshot before it is sent (room number, snapshot); may change it.
    // An exception from it fails that room alone, as a failure of its match would.
    std::function<void(std::uint64_t, DataServerToClient&)> editSnapshot{};
    // Called with each input as a room applies it (room number, player id, input), on the server's
    // thread: what the players' inputs did, for tests and diagnostics.
    std::function<void(std::uint64_t, std::uint32_t, const DataClientToServer&)> inputApplied{};
    // Runs on the thread that builds the rooms' entity stores as each build begins (RoomStores); an
    // exception from it fails that build as running out of memory would.
    std::function<void()> beforeStoreBuild{};
    // Receives each log line (joins, room starts, leaves, refusals), on the server's thread.
    // Default: standard output.
    std::function<void(std::string_view)> log{};
};
