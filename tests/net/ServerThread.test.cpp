/*
 * Runs `ServerThread` over a real ENet transport on the loopback address, with a `TestNetClient`
 * serviced from the test's own thread while the server runs on its own. `Running` builds the
 * transport, the server thread and the client, starts the server, connects and joins room 77.
 * `until` pumps the client until a condition holds or time runs out. The first test checks the
 * answer, the input acknowledgement and the snapshot-edit hook. The second runs each `ServerFault`
 * and checks what the client ends up seeing and what it must not.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/enet/EnetTransport.hpp"
#include "net/server/ServerThread.hpp"
#include "support/TestNetClient.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Port 0 is never connected to directly: `Running` reads the port actually used back through
// `thread.port()`. The empty log lambda keeps server messages out of test output.
ServerOptions scripted(ServerFault fault, std::size_t faultAfter) {
    ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.snapshotInterval = 0.02f;
    options.simulation = RoomSimulation::Scripted;
    options.fault = fault;
    options.faultAfterSnapshots = faultAfter;
    options.farewellSeconds = 0.02f; // the test's client is not listening by then
    options.log = [](std::string_view) {};
    return options;
}

// Services the client (the server runs on its own thread) until `done` or `seconds` pass.
bool until(TestNetClient& client, const std::function<bool()>& done, float seconds = 2.0f) {
    // Returns true as soon as `done` holds after a service pass, and false once the deadline
    // passes. A `done` that is always false therefore gives a fixed wait, as the quiet spell below
    // uses.
    const auto deadline = Clock::now() + std::chrono::duration<float>(seconds);
    while (Clock::now() < deadline) {
        client.service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Member order matters: `thread` takes a reference to `transport`, so `transport` must be declared
// first to be built before it and destroyed after it.
struct Running {
    EnetTransport transport;
    ServerThread thread;
    TestNetClient client;

    // The steps run in order: start the server, connect to the port it reports, wait for the
    // connection, then ask to join room 77.
    explicit Running(ServerOptions options) : thread{transport, std::move(options)} {
        std::string error;
        EXPECT_TRUE(thread.start(error)) << error;
        client.connect(thread.port());
        EXPECT_TRUE(until(client, [&] { return client.connected; }));
        client.join(77);
    }
};

} // namespace

TEST(ServerThread, AScriptedRoomAnswersAcknowledgesAndLetsTheTestEditItsSnapshots) {
    ServerOptions options = scripted(ServerFault::None, 0);
    // The hook edits only room 77's snapshots, the room `Running` joins, so exactly one barrel is
    // expected below.
    options.editSnapshot = [](std::uint64_t room, DataServerToClient& snapshot) {
        if (room != 77) return;
        PowerupData barrel;
        barrel.transform = {1.0f, 2.0f, 3.0f};
        barrel.item.type = ItemType::Shield;
        snapshot.powerups.push_back(barrel);
    };
    Running server{options};
    TestNetClient& client = server.client;
    // As the only player, the client is expected to be player 0 and to carry the host flag.
    ASSERT_TRUE(until(client, [&] { return client.answer.has_value(); }));
    EXPECT_EQ(client.answer->playerId, 0u);
    EXPECT_EQ(client.answer->hostFlag, 1);

    client.input({KEY_W}, 1);
    client.input({KEY_W}, 1);
    // Waits until player 0's last input id has reached 2 and the match shows as started.
    ASSERT_TRUE(until(client, [&] {
        return !client.snapshots.empty() && client.snapshots.back().lastInputId[0] == 2 &&
               client.snapshots.back().matchStarted;
    }));
    const DataServerToClient& last = client.snapshots.back();
    ASSERT_EQ(last.players.size(), 1u);
    EXPECT_EQ(last.players[0].name, "Tester");
    ASSERT_EQ(last.powerups.size(), 1u);
    EXPECT_EQ(last.powerups[0].item.type, ItemType::Shield);
    EXPECT_TRUE(client.refused.empty());
}

// Each fault as the client meets it. The good snapshots before a fault are counted per client.
TEST(ServerThread, FaultModesMisbehaveAsTheyPromise) {
    // A null `shows` means nothing is awaited and only the quiet spell runs. A null `never` means
    // nothing is checked afterwards.
    struct Case {
        ServerFault fault;
        std::size_t after;
        std::function<bool(const TestNetClient&)> shows; // what the client must end up seeing
        std::function<bool(const TestNetClient&)> never; // what it must not see meanwhile
    };
    // `after` is how many good snapshots the client gets before the fault. With ZeroLengthPackets
    // and 1, for example, the client must get at least two empty packets and never a second
    // snapshot. With StopsAnswering and 2, it must neither see a third snapshot nor be
    // disconnected.
    const std::vector<Case> cases{
        {ServerFault::NeverAnswer, 0, nullptr,
         [](const TestNetClient& c) { return c.answer.has_value() || !c.alternatives.empty() || c.disconnected; }},
        {ServerFault::SnapshotBeforeAnswer, 0,
         [](const TestNetClient& c) { return c.alternatives.size() >= 2 && c.alternatives[0] == 1 && c.alternatives[1] == 0; },
         nullptr},
        {ServerFault::WrongPlayerId, 0, [](const TestNetClient& c) { return !c.refused.empty(); },
         [](const TestNetClient& c) { return c.answer.has_value(); }},
        {ServerFault::ZeroLengthPackets, 1, [](const TestNetClient& c) { return c.emptyPackets >= 2; },
         [](const TestNetClient& c) { return c.snapshots.size() > 1; }},
        {ServerFault::MalformedPackets, 1, [](const TestNetClient& c) { return c.refused.size() >= 2; },
         [](const TestNetClient& c) { return c.snapshots.size() > 1; }},
        {ServerFault::StopsAnswering, 2, nullptr,
         [](const TestNetClient& c) { return c.snapshots.size() > 2 || c.disconnected; }},
        {ServerFault::Disconnects, 1, [](const TestNetClient& c) { return c.disconnected; },
         [](const TestNetClient& c) { return c.snapshots.size() > 1; }},
    };
    // Each case builds a fresh `Running`, so the fault's snapshot count starts anew with that
    // case's client.
    for (const Case& fault : cases) {
        // The fault is an enum, so it is cast to int for the trace.
        SCOPED_TRACE(static_cast<int>(fault.fault));
        Running server{scripted(fault.fault, fault.after)};
        TestNetClient& client = server.client;
        if (fault.shows) {
            EXPECT_TRUE(until(client, [&] { return fault.shows(client); }));
        }
        // A quiet spell of ten snapshot intervals.
        until(client, [] { return false; }, 0.2f);
        if (fault.never) {
            EXPECT_FALSE(fault.never(client));
        }
    }
}
