#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/WireCodec.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/GameServer.hpp"
#include "net/server/ServerServices.hpp"
#include "net/server/ServerThread.hpp"
#include "support/MemoryTransport.hpp"
#include "support/TestNetClient.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint64_t ROOM = 4242;

// A server whose matches run for real, pumped on the test's thread together with its clients.
class GameServerTest : public testing::Test {
protected:
    ServerServices services;
    EnetTransport transport;
    ServerOptions options;
    std::unique_ptr<GameServer> server;
    std::list<TestNetClient> clients; // stable addresses
    std::vector<std::string> logLines;

    GameServerTest() {
        options.address = "127.0.0.1";
        options.port = 0;
        options.snapshotInterval = 0.05f;
        options.log = [this](std::string_view line) { logLines.emplace_back(line); };
        // Every client comes from the loopback address unless a test says otherwise.
        options.connectionsPerAddress = 64;
        options.unjoinedPerAddress = 64;
        options.roomsPerAddress = 64;
    }

    void startServer() {
        server = std::make_unique<GameServer>(transport, options);
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
    }

    TestNetClient& connect(const std::string& from = {}) {
        TestNetClient& client = clients.emplace_back(from);
        client.connect(server->port());
        EXPECT_TRUE(until([&] { return client.connected; }));
        return client;
    }

    TestNetClient& joined(std::uint64_t room = ROOM, const std::string& from = {}) {
        TestNetClient& client = connect(from);
        client.join(room);
        EXPECT_TRUE(until([&] { return client.answer.has_value() || client.disconnected; }));
        return client;
    }

    // Pumps the server and every client until `done` holds (true) or `seconds` pass (false).
    bool until(const std::function<bool()>& done, float seconds = 2.0f) {
        const auto deadline = Clock::now() + std::chrono::duration<float>(seconds);
        while (Clock::now() < deadline) {
            server->pump(1);
            for (TestNetClient& client : clients) client.service();
            if (done()) return true;
        }
        return false;
    }

    void pumpFor(float seconds) { until([] { return false; }, seconds); }

    bool logged(const std::string& words) const {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& line) { return line.find(words) != std::string::npos; });
    }

    static std::vector<std::uint32_t> idsOf(const DataServerToClient& snapshot) {
        std::vector<std::uint32_t> ids;
        for (const PlayerData& player : snapshot.players) ids.push_back(player.id);
        return ids;
    }
};

TEST_F(GameServerTest, CreatorGetsTheHostFlagAndJoinersTheRoomsArena) {
    startServer();
    TestNetClient& creator = joined();
    ASSERT_TRUE(creator.answer);
    EXPECT_EQ(creator.answer->playerId, 0u);
    EXPECT_EQ(creator.answer->hostFlag, 1);

    creator.input({}, 0, 3); // the creator picks arena 3 in its level select
    ASSERT_TRUE(until([&] { return server->room(ROOM)->arena() == 3; }));

    TestNetClient& joiner = joined();
    ASSERT_TRUE(joiner.answer);
    EXPECT_EQ(joiner.answer->playerId, 1u);
    EXPECT_EQ(joiner.answer->hostFlag, 0);
    EXPECT_EQ(joiner.answer->levelIndex, 3);

    joiner.input({}, 0, 1); // only the creator chooses
    pumpFor(0.05f);
    EXPECT_EQ(server->room(ROOM)->arena(), 3);

    TestNetClient& elsewhere = joined(ROOM + 1);
    ASSERT_TRUE(elsewhere.answer);
    EXPECT_EQ(elsewhere.answer->playerId, 0u);
    EXPECT_EQ(elsewhere.answer->hostFlag, 1);
    EXPECT_EQ(server->roomCount(), 2u);
    EXPECT_TRUE(logged("join: room 4242 player 1"));
}

// A joiner that came before the creator chose is told the arena when the creator's first input
// fixes it, and the start waits until the joiner's own inputs say its game is on that arena.
TEST_F(GameServerTest, AnEarlyJoinerLearnsTheArenaTheCreatorFixesAndTheStartWaitsForItsGame) {
    startServer();
    TestNetClient& creator = joined();
    TestNetClient& joiner = joined();
    ASSERT_TRUE(joiner.answer);
    EXPECT_EQ(joiner.answer->levelIndex, 0) << "nothing chosen yet: the arena it starts on";
    joiner.input({}, 0, 0);
    pumpFor(0.05f);
    EXPECT_FALSE(server->room(ROOM)->arenaChosen());

    creator.input({}, 1, 3); // the creator's match, on arena 3, asks for the start at once
    ASSERT_TRUE(until([&] { return joiner.answer->levelIndex == 3; }));
    EXPECT_EQ(joiner.answer->playerId, 1u);
    EXPECT_EQ(joiner.answer->hostFlag, 0);
    EXPECT_TRUE(logged("room 4242 plays arena 3"));
    EXPECT_EQ(std::count(creator.alternatives.begin(), creator.alternatives.end(), 0u), 1) << "the creator chose it";

    creator.input({}, 1, 1); // later inputs cannot move a fixed arena
    joiner.input({}, 0, 0);
    pumpFor(0.2f);
    EXPECT_FALSE(server->room(ROOM)->started()) << "the joiner's game is not on arena 3 yet";
    EXPECT_EQ(server->room(ROOM)->arena(), 3);

    creator.input({}, 1, 3);
    joiner.input({}, 0, 3); // it has moved there
    ASSERT_TRUE(until([&] { return server->room(ROOM)->started(); }));
    EXPECT_TRUE(logged("room 4242 started: arena 3, 2 players"));
    EXPECT_FALSE(joiner.disconnected);
}

TEST_F(GameServerTest, AJoinerWhoseGameNeverTakesTheArenaIsLetGoAndTheOthersStart) {
    options.arenaAgreementSeconds = 0.3f;
    startServer();
    TestNetClient& creator = joined();
    TestNetClient& follower = joined();
    TestNetClient& stubborn = joined();
    creator.input({}, 1, 2);
    ASSERT_TRUE(until([&] { return follower.answer->levelIndex == 2; }));
    follower.input({}, 0, 2);
    const auto started = Clock::now();
    auto nextFrame = started;
    ASSERT_TRUE(until([&] {
        if (!stubborn.disconnected && Clock::now() >= nextFrame) { // one input a frame: its game stays elsewhere
            stubborn.input({}, 0, 4);
            nextFrame += std::chrono::milliseconds(16);
        }
        return server->room(ROOM)->started();
    }, 3.0f));
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(250)) << "it had its time to move";
    EXPECT_TRUE(until([&] { return stubborn.disconnected; }));
    EXPECT_TRUE(logged("did not take the room's arena"));
    EXPECT_FALSE(follower.disconnected);
    EXPECT_EQ(server->room(ROOM)->playerCount(), 2u);
}

TEST_F(GameServerTest, WhenTheCreatorLeavesBeforeChoosingTheNextPlayerIsToldTheRoomIsItsOwn) {
    startServer();
    TestNetClient& creator = joined();
    TestNetClient& heir = joined();
    TestNetClient& third = joined();
    ASSERT_EQ(heir.answer->hostFlag, 0);
    creator.transport.disconnect(creator.server, 0);
    ASSERT_TRUE(until([&] { return heir.answer->hostFlag == 1; }));
    EXPECT_EQ(heir.answer->playerId, 1u);
    EXPECT_EQ(third.answer->hostFlag, 0) << "only the heir is told";

    heir.input({}, 0, 4); // its game stays on the arena it has; that is the room's now
    ASSERT_TRUE(until([&] { return third.answer->levelIndex == 4; }));
    third.input({}, 0, 4);
    heir.input({}, 1, 4);
    ASSERT_TRUE(until([&] { return server->room(ROOM)->started(); }));
}

TEST_F(GameServerTest, TheSixthPlayerIsRefusedAndAFreedPlaceIsTakenAgain) {
    startServer();
    std::vector<TestNetClient*> five;
    for (std::uint32_t i = 0; i < 5; ++i) {
        five.push_back(&joined());
        ASSERT_TRUE(five.back()->answer);
        EXPECT_EQ(five.back()->answer->playerId, i);
    }
    TestNetClient& sixth = joined();
    EXPECT_FALSE(sixth.answer);
    EXPECT_TRUE(until([&] { return sixth.disconnected; }));
    EXPECT_EQ(sixth.disconnectReason, static_cast<std::uint32_t>(JoinRefusal::RoomFull)) << "the client can say why";
    EXPECT_TRUE(logged("refused: it is full"));
    EXPECT_EQ(server->room(ROOM)->playerCount(), 5u);

    five[2]->transport.disconnect(five[2]->server, 0);
    ASSERT_TRUE(until([&] { return server->room(ROOM)->playerCount() == 4; }));
    TestNetClient& late = joined();
    ASSERT_TRUE(late.answer);
    EXPECT_EQ(late.answer->playerId, 2u) << "the lowest free id";
}

TEST_F(GameServerTest, SnapshotsComeAtThePaceListingEveryPlayerAndTheStart) {
    startServer();
    TestNetClient& creator = joined();
    TestNetClient& joiner = joined();
    creator.input({}, 0, 0, "Ana");
    joiner.input({}, 0, 0, "Un nombre demasiado largo");

    pumpFor(0.5f);
    // 0.5 s at one snapshot per 0.05 s: about ten, never a burst, never a long gap.
    EXPECT_GE(joiner.snapshots.size(), 6u);
    EXPECT_LE(joiner.snapshots.size(), 12u);
    for (const DataServerToClient& snapshot : joiner.snapshots) {
        EXPECT_EQ(idsOf(snapshot), (std::vector<std::uint32_t>{0, 1}));
        EXPECT_EQ(snapshot.matchStarted, 0);
    }
    const DataServerToClient& last = joiner.snapshots.back();
    EXPECT_EQ(last.players[0].name, "Ana");
    EXPECT_EQ(last.players[1].name, "Un nombre demas") << "15 bytes, the zero after them";
    EXPECT_EQ(last.players[1].knight.name, last.players[1].name);
    EXPECT_FALSE(logged("started"));

    joiner.input({}, 1); // a joiner cannot start the match
    pumpFor(0.1f);
    EXPECT_EQ(creator.snapshots.back().matchStarted, 0);
    creator.input({}, 1);
    ASSERT_TRUE(until([&] { return creator.snapshots.back().matchStarted != 0; }));
    EXPECT_TRUE(logged("room 4242 started: arena 0, 2 players"));

    // A room whose match has started takes no one else.
    TestNetClient& late = joined();
    EXPECT_FALSE(late.answer);
    EXPECT_TRUE(until([&] { return late.disconnected; }));
    EXPECT_EQ(late.disconnectReason, static_cast<std::uint32_t>(JoinRefusal::MatchStarted));
    EXPECT_TRUE(logged("refused: its match has started"));
}

TEST_F(GameServerTest, InputsAreAppliedInOrderAndAcknowledged) {
    options.maxInputsPerStep = 2;
    std::vector<std::uint64_t> applied;
    options.inputApplied = [&](std::uint64_t room, std::uint32_t player, const DataClientToServer& input) {
        EXPECT_EQ(room, ROOM);
        EXPECT_EQ(player, 0u);
        applied.push_back(input.id);
    };
    startServer();
    TestNetClient& rider = joined();
    rider.input({}, 1);
    ASSERT_TRUE(until([&] { return !rider.snapshots.empty() && rider.snapshots.back().matchStarted; }));
    const TransformCMP start = rider.snapshots.back().players[0].transform;

    for (int frame = 0; frame < 60; ++frame) rider.input({KEY_W});
    const std::uint64_t lastSent = rider.nextInput - 1;
    ASSERT_TRUE(until([&] { return rider.snapshots.back().lastInputId[0] == lastSent; }));

    std::uint64_t previous = 0;
    for (const DataServerToClient& snapshot : rider.snapshots) {
        EXPECT_GE(snapshot.lastInputId[0], previous) << "acknowledgements never go back";
        previous = snapshot.lastInputId[0];
    }
    // The knight really rode: the match applied the W key.
    const TransformCMP& now = rider.snapshots.back().players[0].transform;
    EXPECT_GT(std::hypot(now.x - start.x, now.y - start.y), 1.0f);

    // An input whose id is not above the last one is dropped, however often it comes: clients send
    // the inputs that must not be lost again every frame until a snapshot acknowledges them.
    for (int copy = 0; copy < 200; ++copy) {
        rider.nextInput = 5 + static_cast<std::uint64_t>(copy % 3);
        rider.input({KEY_W});
    }
    pumpFor(0.2f);
    EXPECT_EQ(rider.snapshots.back().lastInputId[0], lastSent);
    EXPECT_FALSE(rider.disconnected);
    std::vector<std::uint64_t> everyId(lastSent);
    for (std::uint64_t id = 1; id <= lastSent; ++id) everyId[id - 1] = id;
    EXPECT_EQ(applied, everyId) << "each input applied once, in order";
}

TEST_F(GameServerTest, APlayerWhoLeavesOrVanishesDisappearsFromTheSnapshots) {
    // Long enough that a loaded machine's scheduling pauses never pass for silence, short enough
    // for the test to wait it out.
    options.silenceTimeout = 1.0f;
    startServer();
    TestNetClient& stays = joined();
    TestNetClient& leaves = joined();
    auto& vanishes = joined();
    ASSERT_TRUE(until([&] { return !stays.snapshots.empty() && stays.snapshots.back().players.size() == 3; }));
    // The one who stays keeps talking, a frame at a time, so only the one who vanishes is silent.
    auto nextFrame = Clock::now();
    const auto staysTalking = [&] {
        if (Clock::now() >= nextFrame) {
            stays.input();
            nextFrame += std::chrono::milliseconds(16);
        }
    };

    leaves.transport.disconnect(leaves.server, 0);
    ASSERT_TRUE(until([&] {
        staysTalking();
        return idsOf(stays.snapshots.back()) == std::vector<std::uint32_t>{0, 2};
    }, 5.0f));
    EXPECT_TRUE(logged("leave: room 4242 player 1 left"));

    // Gone without a word: its transport simply stops. The room notices the silence.
    vanishes.transport.drop(vanishes.server);
    ASSERT_TRUE(until([&] {
        staysTalking();
        return idsOf(stays.snapshots.back()) == std::vector<std::uint32_t>{0};
    }, 5.0f));
    EXPECT_TRUE(logged("silent for too long"));

    stays.transport.disconnect(stays.server, 0);
    ASSERT_TRUE(until([&] { return server->roomCount() == 0; }));
    EXPECT_TRUE(logged("room 4242 closed"));
}

// A crashed game or a pulled cable: the connection stops answering at all. Its seat is freed
// within the unheard bound, long before a quiet player would count as gone; one who is quiet
// but answers stays.
TEST_F(GameServerTest, AClientThatNoLongerAnswersIsDroppedWhileAQuietOneStays) {
    options.unheardTimeout = 1.0f;
    startServer();
    TestNetClient& quiet = joined();
    TestNetClient& gone = joined();
    ASSERT_TRUE(until([&] { return !quiet.snapshots.empty() && quiet.snapshots.back().players.size() == 2; }));
    gone.transport.drop(gone.server);
    const auto start = Clock::now();
    ASSERT_TRUE(until([&] { return idsOf(quiet.snapshots.back()) == std::vector<std::uint32_t>{0}; }, 5.0f));
    EXPECT_LT(std::chrono::duration<float>(Clock::now() - start).count(), 1.0f + 1.0f);
    EXPECT_TRUE(logged("has not answered for 1 s"));
    EXPECT_TRUE(logged("leave: room 4242 player 1 was not heard from"));
    pumpFor(1.5f);
    EXPECT_EQ(idsOf(quiet.snapshots.back()), std::vector<std::uint32_t>{0}) << "the quiet player who answers stays";
}

// Each hostile client is disconnected; the honest player's room goes on as before.
TEST_F(GameServerTest, AClientSendingGarbageIsDisconnectedAndTheRoomGoesOn) {
    options.maxQueuedInputs = 16;
    options.maxInputsPerStep = 1;
    startServer();
    TestNetClient& honest = joined();
    // Hostiles that join first are in the honest player's room before its match starts.
    std::vector<TestNetClient*> inTheRoom;
    for (int i = 0; i < 2; ++i) inTheRoom.push_back(&joined());
    for (TestNetClient* hostile : inTheRoom) hostile->input(); // on the room's arena, so the start need not wait
    honest.input({}, 1);
    ASSERT_TRUE(until([&] { return !honest.snapshots.empty() && honest.snapshots.back().matchStarted; }));

    const std::vector<std::uint8_t> join = encodeNetMessage(NetMessage{std::in_place_index<3>, RoomNumber{ROOM + 7}});
    std::vector<std::uint8_t> badIndex = join;
    badIndex[0] = 255;
    std::vector<std::uint8_t> truncated = join;
    truncated.resize(100);
    std::vector<std::uint8_t> noise(300);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const std::vector<std::uint8_t> serverOnly =
        encodeNetMessage(NetMessage{std::in_place_index<0>, ConnectionResponse{0, 1, 0}});

    struct Hostile {
        const char* what;
        bool joinsFirst;
        std::function<void(TestNetClient&)> act;
        const char* logWords;
    };
    const std::vector<Hostile> cases{
        {"a zero-length packet", false, [](TestNetClient& c) { c.sendBytes({}); }, "empty packet"},
        {"an unknown alternative", false, [&](TestNetClient& c) { c.sendBytes(badIndex); }, "malformed packet"},
        {"a truncated message", false, [&](TestNetClient& c) { c.sendBytes(truncated); }, "malformed packet"},
        {"noise", true, [&](TestNetClient& c) { c.sendBytes(noise); }, "malformed packet"},
        {"a server-only message", false, [&](TestNetClient& c) { c.sendBytes(serverOnly); }, "only the server sends"},
        {"an input before joining", false, [](TestNetClient& c) { c.input(); }, "input before joining"},
        {"a flood of inputs", true, [](TestNetClient& c) { for (int i = 0; i < 200; ++i) c.input({KEY_W, KEY_SPACE}); }, "flooding"},
    };
    std::size_t nextInTheRoom = 0;
    for (const Hostile& hostile : cases) {
        SCOPED_TRACE(hostile.what);
        logLines.clear();
        TestNetClient& client = hostile.joinsFirst ? *inTheRoom.at(nextInTheRoom++) : connect();
        const std::size_t heardBefore = honest.snapshots.size();
        hostile.act(client);
        EXPECT_TRUE(until([&] { return client.disconnected; }));
        EXPECT_TRUE(logged(hostile.logWords));
        EXPECT_TRUE(until([&] { return honest.snapshots.size() >= heardBefore + 3; })) << "the room goes on";
        const std::vector<std::uint32_t> ids = idsOf(honest.snapshots.back());
        EXPECT_EQ(ids.front(), 0u);
        if (client.answer) {
            EXPECT_EQ(std::count(ids.begin(), ids.end(), client.answer->playerId), 0);
        }
        EXPECT_FALSE(honest.disconnected);
    }
    EXPECT_EQ(idsOf(honest.snapshots.back()), std::vector<std::uint32_t>{0});
}

TEST_F(GameServerTest, ARoomLimitRefusesTheRoomBeyondIt) {
    options.maxRooms = 1;
    startServer();
    EXPECT_TRUE(joined(1).answer);
    TestNetClient& second = joined(2);
    EXPECT_FALSE(second.answer);
    EXPECT_TRUE(until([&] { return second.disconnected; }));
    EXPECT_EQ(second.disconnectReason, static_cast<std::uint32_t>(JoinRefusal::ServerFull));
    EXPECT_TRUE(joined(1).answer) << "the open room still takes players";
}

// Its seat is freed at once, without waiting for its answer.
TEST_F(GameServerTest, AConnectionThatNeverJoinsIsClosed) {
    options.joinTimeout = 0.2f;
    startServer();
    TestNetClient& idle = connect();
    ASSERT_TRUE(until([&] { return logged("did not join a room in time"); }));
    EXPECT_EQ(server->clientCount(), 0u);
    EXPECT_TRUE(until([&] { return idle.disconnected; }));
}

// Connections not joined yet have a smaller share of their own: one more is refused, while the
// address's joined players do not count against it.
TEST_F(GameServerTest, ConnectionsNotJoinedYetAreLimitedApartFromJoinedOnes) {
    options.connectionsPerAddress = 8;
    options.unjoinedPerAddress = 2;
    startServer();
    TestNetClient& first = connect("127.0.0.3");
    TestNetClient& second = connect("127.0.0.3");
    ASSERT_TRUE(until([&] { return server->clientCount() == 2; }));
    TestNetClient& third = clients.emplace_back("127.0.0.3");
    third.connect(server->port());
    ASSERT_TRUE(until([&] { return third.disconnected; }));
    EXPECT_EQ(third.disconnectReason, static_cast<std::uint32_t>(JoinRefusal::AddressLimit));
    EXPECT_TRUE(logged("connections from 127.0.0.3 refused: 2 not joined yet from it"));
    EXPECT_TRUE(joined(ROOM, "127.0.0.4").answer) << "another machine is not held back";

    first.join(ROOM);
    second.join(ROOM);
    ASSERT_TRUE(until([&] { return first.answer.has_value() && second.answer.has_value(); }));
    for (int more = 0; more < 2; ++more) EXPECT_TRUE(joined(ROOM, "127.0.0.3").answer) << "its joined players do not count";
    EXPECT_FALSE(first.disconnected);
}

} // namespace

namespace {

TEST_F(GameServerTest, ARoomThatFailsIsClosedAloneAndTheOthersGoOn) {
    options.editSnapshot = [](std::uint64_t room, DataServerToClient&) {
        if (room == 13) throw std::runtime_error("the match broke");
    };
    startServer();
    TestNetClient& unlucky = joined(13);
    TestNetClient& lucky = joined(14);
    ASSERT_TRUE(until([&] { return unlucky.disconnected; }));
    EXPECT_TRUE(logged("room 13 failed and is closed: the match broke"));
    EXPECT_EQ(server->room(13), nullptr);
    const std::size_t heard = lucky.snapshots.size();
    EXPECT_TRUE(until([&] { return lucky.snapshots.size() >= heard + 3; }));
    EXPECT_FALSE(lucky.disconnected);
}

// The rooms' stores are built ahead on a thread of their own. A build that fails there (the memory
// ran out) costs no room that plays and no store built already: those open the next rooms, a room
// for which none can be built is refused as by a full server, the log says what failed once, and
// once the memory is back the next room to ask gets its store.
TEST_F(GameServerTest, AStoreThatCannotBeBuiltCostsOnlyTheRoomsThatCannotOpen) {
    constexpr int FIRST_FAILING_BUILD = 6; // four ready at the start, one more after the first room
    std::atomic<int> builds{0};
    std::atomic<bool> memoryShort{true};
    options.beforeStoreBuild = [&] {
        if (++builds >= FIRST_FAILING_BUILD && memoryShort) throw std::bad_alloc{};
    };
    startServer();
    TestNetClient& playing = joined(1);
    ASSERT_TRUE(playing.answer);
    playing.input({}, 1);
    ASSERT_TRUE(until([&] { return !playing.snapshots.empty() && playing.snapshots.back().matchStarted; }));

    ASSERT_TRUE(joined(2).answer);
    ASSERT_TRUE(until([&] { return logged("could not be built: std::bad_alloc"); }));
    for (std::uint64_t room = 3; room <= 5; ++room)
        EXPECT_TRUE(joined(room).answer) << "room " << room << " opens with a store built already";

    TestNetClient& refused = joined(6);
    EXPECT_FALSE(refused.answer);
    ASSERT_TRUE(until([&] { return refused.disconnected; }));
    EXPECT_EQ(refused.disconnectReason, static_cast<std::uint32_t>(JoinRefusal::ServerFull)) << "told why";
    EXPECT_TRUE(logged("join to room 6 refused: no entity store can be built for it"));
    EXPECT_EQ(server->room(6), nullptr);

    const std::size_t heard = playing.snapshots.size();
    EXPECT_TRUE(until([&] { return playing.snapshots.size() >= heard + 3; })) << "the match plays on";
    EXPECT_FALSE(playing.disconnected);
    EXPECT_EQ(server->roomCount(), 5u);

    memoryShort = false;
    EXPECT_TRUE(joined(7).answer) << "the building is tried again for the next room";
    const auto toldFailure = [](const std::string& line) { return line.find("could not be built") != std::string::npos; };
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(), toldFailure), 1)
        << "the failure is told once, not for each build that fails again";
}

// Whatever else stops the server, its players are told at once (not by their silence rule) and
// the log says what failed, then "stopped".
TEST_F(GameServerTest, AServerThatCannotGoOnDisconnectsEveryoneAndSaysWhy) {
    bool clockBroken = false;
    options.clock = [&] {
        if (clockBroken) throw std::runtime_error("the clock broke");
        return Clock::now();
    };
    startServer();
    TestNetClient& player = joined();
    ASSERT_TRUE(player.answer);
    clockBroken = true;
    const std::atomic<bool> stop{false};
    EXPECT_THROW(server->run(stop), std::runtime_error);
    EXPECT_TRUE(logged("failed: the clock broke"));
    ASSERT_FALSE(logLines.empty());
    EXPECT_EQ(logLines.back(), "stopped");
    const auto deadline = Clock::now() + std::chrono::seconds{2};
    while (!player.disconnected && Clock::now() < deadline) player.service();
    EXPECT_TRUE(player.disconnected);
}

} // namespace

namespace {

// One machine holds only its share: connections that never join count until they are gone, one
// beyond them is dropped without a seat, and another machine still gets in and plays.
TEST_F(GameServerTest, OneAddressHoldsOnlyItsShareOfConnectionsAndRooms) {
    options.connectionsPerAddress = 3;
    options.unjoinedPerAddress = 3;
    options.roomsPerAddress = 2;
    startServer();
    std::vector<TestNetClient*> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(&connect());
    ASSERT_TRUE(until([&] { return server->clientCount() == 3; }));
    TestNetClient& beyond = clients.emplace_back();
    beyond.connect(server->port());
    ASSERT_TRUE(until([&] { return beyond.disconnected; }));
    EXPECT_EQ(beyond.disconnectReason, static_cast<std::uint32_t>(JoinRefusal::AddressLimit)) << "told why";
    EXPECT_TRUE(logged("connections from 127.0.0.1 refused: 3 already open from it"));
    EXPECT_EQ(server->clientCount(), 3u);

    TestNetClient& other = joined(ROOM, "127.0.0.2");
    ASSERT_TRUE(other.answer) << "another machine gets in";
    EXPECT_EQ(other.answer->hostFlag, 1);

    // Two rooms of its own at most; the third is refused, and its connection counts until it is gone.
    for (std::uint64_t room : {1, 2}) {
        idle[room - 1]->join(room);
        ASSERT_TRUE(until([&] { return idle[room - 1]->answer.has_value(); }));
    }
    idle[2]->join(3);
    ASSERT_TRUE(until([&] { return idle[2]->disconnected; }));
    EXPECT_EQ(idle[2]->disconnectReason, static_cast<std::uint32_t>(JoinRefusal::AddressLimit));
    EXPECT_TRUE(logged("join to room 3 refused: 2 rooms already open from 127.0.0.1"));
    EXPECT_EQ(server->room(3), nullptr);
    ASSERT_TRUE(until([&] { return server->clientCount() == 3; }));

    // Joining another machine's room opens no room of its own.
    TestNetClient& guest = joined(ROOM);
    ASSERT_TRUE(guest.answer);
    EXPECT_EQ(guest.answer->hostFlag, 0);

    // A room that closes gives its creator's address the room back.
    idle[0]->transport.disconnect(idle[0]->server, 0);
    ASSERT_TRUE(until([&] { return server->room(1) == nullptr && server->clientCount() == 3; }));
    TestNetClient& again = joined(4);
    ASSERT_TRUE(again.answer);
    EXPECT_EQ(again.answer->hostFlag, 1);
}

// A lobby whose match never starts is closed after its bound however busily its player sends
// empty inputs; a room whose match has started is not. The server's clock is moved on by hand.
TEST_F(GameServerTest, ALobbyThatDoesNotStartInTimeIsClosed) {
    Clock::duration skipped{};
    options.clock = [&] { return Clock::now() + skipped; };
    options.lobbyTimeout = 600.0f;
    startServer();
    TestNetClient& waiting = joined(1);
    TestNetClient& playing = joined(2);
    playing.input({}, 1);
    ASSERT_TRUE(until([&] { return !playing.snapshots.empty() && playing.snapshots.back().matchStarted; }));

    // Time passes while both keep sending; each step waits until the server has applied their input.
    const auto pass = [&](std::chrono::seconds seconds) {
        skipped += seconds;
        waiting.input();
        playing.input();
        const std::uint64_t sent = waiting.nextInput - 1;
        return until([&] {
            return waiting.disconnected || (!waiting.snapshots.empty() && waiting.snapshots.back().lastInputId[0] == sent);
        });
    };
    for (int minute = 0; minute < 9; ++minute) ASSERT_TRUE(pass(std::chrono::seconds{60}));
    ASSERT_TRUE(pass(std::chrono::seconds{59}));
    EXPECT_NE(server->room(1), nullptr) << "599 s in its lobby";
    EXPECT_FALSE(waiting.disconnected);

    pass(std::chrono::seconds{2});
    ASSERT_TRUE(until([&] { return waiting.disconnected; }));
    EXPECT_TRUE(logged("room 1 closed: its match did not start within 600 s"));
    EXPECT_EQ(server->room(1), nullptr);
    ASSERT_NE(server->room(2), nullptr) << "a started match goes on";
    EXPECT_FALSE(playing.disconnected);
}

// Whatever bytes a client puts in its name, the other players get a printable one.
TEST_F(GameServerTest, NamesReachTheOtherPlayersCleaned) {
    startServer();
    TestNetClient& creator = joined();
    TestNetClient& joiner = joined();
    joiner.input({}, 0, 0, "A\x1b[2J\x07na\xFF\xC3");
    ASSERT_TRUE(until([&] {
        return !creator.snapshots.empty() && creator.snapshots.back().players.size() == 2 &&
               creator.snapshots.back().players[1].name == "A[2Jna";
    }));
    EXPECT_EQ(creator.snapshots.back().players[1].knight.name, "A[2Jna");

    joiner.input({}, 0, 0, "\x01\x02\x7F"); // nothing printable: the name stays as it was
    const std::uint64_t sent = joiner.nextInput - 1;
    ASSERT_TRUE(until([&] { return creator.snapshots.back().lastInputId[1] == sent; }));
    EXPECT_EQ(creator.snapshots.back().players[1].name, "A[2Jna");
}

} // namespace

// A burst of joins is taken a bounded share per pump, in arrival order, so that the rooms already
// open still step between its shares; a join to a room already open waits no longer than that.
TEST(GameServerJoins, ABurstOfNewRoomsOpensAFewAPumpInArrivalOrder) {
    MemoryTransport transport;
    ServerOptions options;
    options.simulation = RoomSimulation::Scripted;
    options.log = [](std::string_view) {};
    GameServer server{transport, options};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    const auto join = [&](std::uint64_t room, const std::string& from) {
        const NetPeerId peer = transport.arrive(from);
        transport.deliver(peer, encodeNetMessage(NetMessage{std::in_place_index<3>, RoomNumber{room}}));
        return peer;
    };
    join(1, "10.0.0.1");
    server.pump(0);
    ASSERT_NE(server.room(1), nullptr);

    for (std::uint64_t room = 100; room < 120; ++room) join(room, "10.0.1." + std::to_string(room));
    join(1, "10.0.0.2"); // to the open room, behind the burst
    std::vector<std::size_t> opened;
    for (int pump = 0; pump < 10 && server.roomCount() < 21; ++pump) {
        server.pump(0);
        opened.push_back(server.roomCount() - 1);
        if (pump == 0) {
            EXPECT_EQ(server.room(1)->playerCount(), 2u) << "a join to an open room goes ahead";
        }
    }
    ASSERT_EQ(server.roomCount(), 21u);
    ASSERT_GE(opened.size(), 5u) << "not all at once";
    for (std::size_t i = 1; i < opened.size(); ++i) EXPECT_LE(opened[i] - opened[i - 1], 4u);
    for (std::uint64_t room = 100; room < 100 + opened.front(); ++room)
        EXPECT_NE(server.room(room), nullptr) << "the first to ask open first";
}

TEST(GameServerDeathTest, AThreadOfItsOwnServesScriptedRoomsOnly) {
    EnetTransport transport;
    ServerOptions options;
    options.simulation = RoomSimulation::Full;
    EXPECT_DEATH(ServerThread(transport, options), "a server on its own thread runs scripted rooms only");
    EXPECT_DEATH(ServerRoom(1, RoomSimulation::Full, nullptr, 4, 8), "a room that runs its match needs the arenas");
}
