// The network client against the game server itself, run in-process on 127.0.0.1 with a scripted
// room (knights stay where they joined, inputs are acknowledged) and with its fault modes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "components/Components.hpp"
#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/ServerThread.hpp"
#include "scenes/GameScene.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/InProcessServer.hpp"
#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "support/ScriptedServerOptions.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FRAME = 1.0f / 60.0f;

using mesh_fixtures::openField;

NetSYS::Options fastOptions() { return InProcessServer::clientOptions(); }

using Server = InProcessServer;

// One player's game: a client and its match store, one frame at a time in the match's order.
struct Player {
    NetSYS client{fastOptions()};
    KnightWorld world{openField()};
    std::uint64_t own{world.addKnight<PlayerTag>(0.0f, 0.0f, 0.0f)};

    void frame() {
        client.update(world.store(), FRAME);
        client.updateSend(world.store());
    }
};

bool playUntil(const std::function<bool()>& done, std::initializer_list<Player*> players,
               std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        for (Player* player : players) player->frame();
        if (done()) return true;
        // A frame's pace: the room takes a few inputs per step, and a client far faster than the
        // game is flooding it.
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
}

struct NetClientServerTest : ::testing::Test {
    NetClientServerTest() { g_PartyID = 31; }
    ~NetClientServerTest() override {
        g_PartyID = 1;
        GameScene::selectedLevelIndex = 0;
    }
    HeadlessFrontEnd services;
};

TEST_F(NetClientServerTest, CreatorAndJoinerStartFromTheLobbySeeEachOtherAndOneLeaves) {
    Server server{scriptedServer()};
    Player creator;
    Player joiner;
    GameScene::selectedLevelIndex = 2;
    ASSERT_EQ(creator.client.init("127.0.0.1", server.thread.port()), 1);
    // The creator's inputs carry its arena choice to the room; the joiner takes the room's arena.
    playUntil([] { return false; }, {&creator}, std::chrono::milliseconds(100));
    GameScene::selectedLevelIndex = 0;
    ASSERT_EQ(joiner.client.init("127.0.0.1", server.thread.port()), 2);
    EXPECT_EQ(GameScene::selectedLevelIndex, 2);
    EXPECT_NE(creator.client.playerId(), joiner.client.playerId());

    ASSERT_TRUE(playUntil([&] {
        return creator.client.remoteEntities().size() == 1 && joiner.client.remoteEntities().size() == 1;
    }, {&creator, &joiner})) << "each sees the other's knight";
    EXPECT_EQ(creator.client.matchStarted(), 0) << "the lobby waits for the creator";

    creator.client.requestStart();
    ASSERT_TRUE(playUntil([&] { return creator.client.matchStarted() != 0 && joiner.client.matchStarted() != 0; },
                          {&creator, &joiner}));

    // Inputs are acknowledged as the room applies them: the replay stays short.
    ASSERT_TRUE(playUntil([&] { return creator.client.pendingInputs().size() < 10; }, {&creator, &joiner}));

    joiner.client.disconnect();
    ASSERT_TRUE(playUntil([&] { return creator.client.remoteEntities().empty(); }, {&creator}));
    std::size_t remoteKnights = 0;
    creator.world.store().foreach<vexil::TypeList<>, vexil::TypeList<OnlinePlayerTag>>(
        [&](vexil::EntityManager::EntityNew&) { ++remoteKnights; });
    EXPECT_EQ(remoteKnights, 0u) << "the knight of the player who left is gone";
    creator.client.disconnect();
}

// Two games, each with its own arena setting (the one static of the game, swapped in and out as
// if each ran in a process of its own): the joiner comes while the creator is still choosing.
struct Game {
    Player player;
    int arena{0};           // this game's GameScene::selectedLevelIndex
    int arenaAtStart{-1};   // the arena it was on when its lobby saw the match start
    void frame() {
        GameScene::selectedLevelIndex = arena;
        player.client.update(player.world.store(), FRAME);
        arena = GameScene::selectedLevelIndex;
        if (arenaAtStart < 0 && player.client.matchStarted() != 0) arenaAtStart = arena;
        player.client.updateSend(player.world.store());
    }
    void choose() { // the creator in its level select: answered, no inputs
        GameScene::selectedLevelIndex = arena;
        player.client.keepAlive();
        arena = GameScene::selectedLevelIndex;
    }
};

TEST_F(NetClientServerTest, AJoinerWhoComesBeforeTheCreatorChoosesStartsOnTheCreatorsArena) {
    Server server{scriptedServer()};
    Game creator, joiner;
    GameScene::selectedLevelIndex = creator.arena = 0;
    ASSERT_EQ(creator.player.client.init("127.0.0.1", server.thread.port()), 1);
    GameScene::selectedLevelIndex = joiner.arena;
    ASSERT_EQ(joiner.player.client.init("127.0.0.1", server.thread.port()), 2);
    joiner.arena = GameScene::selectedLevelIndex;
    EXPECT_EQ(joiner.arena, 0) << "nothing chosen yet";

    // The joiner waits in its lobby while the creator looks at the arenas for a while.
    const auto lobby = [&](std::chrono::milliseconds pause) {
        const auto until = Clock::now() + pause;
        while (Clock::now() < until) {
            creator.choose();
            joiner.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    };
    lobby(std::chrono::milliseconds(300));
    EXPECT_EQ(joiner.arena, 0);
    EXPECT_EQ(joiner.player.client.matchStarted(), 0);

    // The creator confirms the fourth arena, and its very first input asks for the start.
    creator.arena = 3;
    creator.player.client.requestStart();
    const auto bothPlay = [&] {
        const auto deadline = Clock::now() + std::chrono::milliseconds(3000);
        while (Clock::now() < deadline) {
            creator.frame();
            joiner.frame();
            if (creator.arenaAtStart >= 0 && joiner.arenaAtStart >= 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    };
    ASSERT_TRUE(bothPlay());
    EXPECT_EQ(creator.arenaAtStart, 3);
    EXPECT_EQ(joiner.arenaAtStart, 3) << "one arena per room: the creator's";
    EXPECT_EQ(joiner.player.client.hostFlag(), 0);
    creator.player.client.disconnect();
    joiner.player.client.disconnect();
}

// The room's creator choosing the arena: no match store yet, minutes may pass, and the game sends
// no input. Kept alive the connection outlives both sides' silence rules (the server's shortened
// here to a second) and the match that follows plays on it; a room lost meanwhile is noticed while
// choosing, with its reason.
TEST_F(NetClientServerTest, TheArenaChoiceKeepsTheRoomAliveAndNoticesALostServer) {
    const auto choose = [](Player& player, std::chrono::milliseconds pause) {
        const auto until = Clock::now() + pause;
        while (Clock::now() < until && player.client.connected()) {
            player.client.keepAlive();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    };
    ServerOptions strict = scriptedServer();
    strict.silenceTimeout = 1.0f;
    Server server{strict};
    Player kept;
    ASSERT_EQ(kept.client.init("127.0.0.1", server.thread.port()), 1);
    choose(kept, std::chrono::milliseconds(2500));
    EXPECT_TRUE(kept.client.connected()) << "two and a half times the server's silence rule: "
                                         << kept.client.lossReason();
    EXPECT_TRUE(kept.client.remoteEntities().empty()) << "the lobby's snapshots are not applied without a store";
    kept.client.requestStart();
    ASSERT_TRUE(playUntil([&] { return kept.client.matchStarted() != 0; }, {&kept}));
    EXPECT_TRUE(kept.client.connected());
    kept.client.disconnect();

    Server failing{scriptedServer(ServerFault::Disconnects, 3)};
    Player dropped;
    g_PartyID = 33;
    ASSERT_EQ(dropped.client.init("127.0.0.1", failing.thread.port()), 1);
    const auto start = Clock::now();
    choose(dropped, std::chrono::milliseconds(2000));
    EXPECT_FALSE(dropped.client.connected());
    EXPECT_TRUE(dropped.client.connectionLost());
    EXPECT_EQ(dropped.client.lostBecause(), JoinFailure::ServerLost);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 400 + 400);

    ServerOptions hurried = scriptedServer();
    hurried.lobbyTimeout = 0.5f;
    Server closing{hurried};
    Player late;
    g_PartyID = 34;
    ASSERT_EQ(late.client.init("127.0.0.1", closing.thread.port()), 1);
    choose(late, std::chrono::milliseconds(2000));
    EXPECT_FALSE(late.client.connected());
    EXPECT_EQ(late.client.lostBecause(), JoinFailure::LobbyClosed) << "the lobby's time ran out: " << late.client.lossReason();
}

TEST_F(NetClientServerTest, AJoinTheServerRefusesSaysWhy) {
    Server server{scriptedServer()};
    std::vector<std::unique_ptr<Player>> room;
    for (int seat = 0; seat < 5; ++seat) {
        room.push_back(std::make_unique<Player>());
        ASSERT_NE(room.back()->client.init("127.0.0.1", server.thread.port()), 0);
        EXPECT_EQ(room.back()->client.joinFailure(), JoinFailure::None);
    }
    Player sixth;
    EXPECT_EQ(sixth.client.init("127.0.0.1", server.thread.port()), 0);
    EXPECT_EQ(sixth.client.joinFailure(), JoinFailure::RoomFull);

    room.front()->client.requestStart();
    // The start waits for every player's game to be on the room's arena, which their inputs say.
    ASSERT_TRUE(playUntil([&] { return room.front()->client.matchStarted() != 0; },
                          {room[0].get(), room[1].get(), room[2].get(), room[3].get(), room[4].get()}));
    room.back()->client.disconnect(); // a seat is free, but the match is under way
    Player late;
    EXPECT_EQ(late.client.init("127.0.0.1", server.thread.port()), 0);
    EXPECT_EQ(late.client.joinFailure(), JoinFailure::MatchStarted);
    EXPECT_FALSE(late.client.connected());

    ServerOptions oneRoom = scriptedServer();
    oneRoom.maxRooms = 1;
    Server small{oneRoom};
    Player first;
    ASSERT_EQ(first.client.init("127.0.0.1", small.thread.port()), 1);
    g_PartyID = 32;
    Player elsewhere;
    EXPECT_EQ(elsewhere.client.init("127.0.0.1", small.thread.port()), 0);
    EXPECT_EQ(elsewhere.client.joinFailure(), JoinFailure::ServerFull);
}

// A machine at its limits is told so at once, not left to wait for an answer that never comes.
TEST_F(NetClientServerTest, AJoinBeyondTheAddressLimitsSaysWhyAtOnce) {
    ServerOptions limited = scriptedServer();
    limited.connectionsPerAddress = 2;
    limited.roomsPerAddress = 1;
    Server server{limited};
    Player creator;
    ASSERT_EQ(creator.client.init("127.0.0.1", server.thread.port()), 1);
    Player joiner;
    ASSERT_EQ(joiner.client.init("127.0.0.1", server.thread.port()), 2);

    Player third; // a third connection from the machine
    const auto start = Clock::now();
    EXPECT_EQ(third.client.init("127.0.0.1", server.thread.port()), 0);
    EXPECT_EQ(third.client.joinFailure(), JoinFailure::AddressLimit);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(600)) << "told before the connection's deadline";

    joiner.client.disconnect();
    g_PartyID = 32; // a second room of its own
    Player secondRoom;
    EXPECT_EQ(secondRoom.client.init("127.0.0.1", server.thread.port()), 0);
    EXPECT_EQ(secondRoom.client.joinFailure(), JoinFailure::AddressLimit);
}

struct JoinFault {
    const char* name;
    ServerFault fault;
    int result;
    JoinFailure why{JoinFailure::None};
};

class NetClientServerJoinFault : public NetClientServerTest, public ::testing::WithParamInterface<JoinFault> {};

TEST_P(NetClientServerJoinFault, JoinsOrFailsWithinTheDeadline) {
    Server server{scriptedServer(GetParam().fault)};
    Player player;
    const auto start = Clock::now();
    EXPECT_EQ(player.client.init("127.0.0.1", server.thread.port()), GetParam().result);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 600 + 400 + 300);
    EXPECT_EQ(player.client.connected(), GetParam().result != 0);
    EXPECT_EQ(player.client.joinFailure(), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(Faults, NetClientServerJoinFault,
                         ::testing::Values(JoinFault{"NeverAnswer", ServerFault::NeverAnswer, 0, JoinFailure::NoAnswer},
                                           JoinFault{"SnapshotBeforeAnswer", ServerFault::SnapshotBeforeAnswer, 1},
                                           JoinFault{"WrongPlayerId", ServerFault::WrongPlayerId, 0, JoinFailure::Refused}),
                         [](const ::testing::TestParamInfo<JoinFault>& row) { return std::string{row.param.name}; });

class NetClientServerMatchFault : public NetClientServerTest, public ::testing::WithParamInterface<JoinFault> {};

// A server that turns bad during the match is dropped within the silence bound; nothing it sent
// escapes as an exception and nothing waits.
TEST_P(NetClientServerMatchFault, IsNoticedAndLetGoOf) {
    Server server{scriptedServer(GetParam().fault, 3)};
    Player player;
    ASSERT_EQ(player.client.init("127.0.0.1", server.thread.port()), 1);
    const auto start = Clock::now();
    ASSERT_TRUE(playUntil([&] { return !player.client.connected(); }, {&player}));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 400 + 400);
    EXPECT_TRUE(player.client.connectionLost());
    const auto leaving = Clock::now();
    player.client.disconnect();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - leaving).count(), 50);
}

INSTANTIATE_TEST_SUITE_P(Faults, NetClientServerMatchFault,
                         ::testing::Values(JoinFault{"ZeroLengthPackets", ServerFault::ZeroLengthPackets, 1},
                                           JoinFault{"MalformedPackets", ServerFault::MalformedPackets, 1},
                                           JoinFault{"StopsAnswering", ServerFault::StopsAnswering, 1},
                                           JoinFault{"Disconnects", ServerFault::Disconnects, 1}),
                         [](const ::testing::TestParamInfo<JoinFault>& row) { return std::string{row.param.name}; });

} // namespace
