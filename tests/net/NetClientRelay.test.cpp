// The game's network client, with the options it ships with, through a bad network: a relay on
// 127.0.0.1 that loses a fifth of the datagrams each way, holds each for 200 ms plus up to 60 ms
// more (so that some overtake others) and sends one in ten twice. The joins cross it too.
//
// The match runs against the game server itself, running its match with the game's systems, all
// on the test's thread (the systems are the game's one set), at the game's pace of 60 frames a
// second: the test is mostly waiting. TORVANE_RELAY_MATCH_SECONDS sets the match's length
// (default 180) for a longer run by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "EngineContent.hpp"
#include "components/Components.hpp"
#include "content/GameContent.hpp"
#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/ArenaMeshes.hpp"
#include "net/server/GameServer.hpp"
#include "scenes/GameScene.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/JoinToItsEnd.hpp"
#include "support/KnightWorld.hpp"
#include "support/LossyRelay.hpp"
#include "support/ScriptedServer.hpp"
#include "systems/InterpolationSYS.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float FRAME = 1.0f / 60.0f;
constexpr std::uint64_t ROOM = 808;
constexpr int PLAYERS = 5;

LossyRelay::Faults badNetwork() {
    LossyRelay::Faults faults;
    faults.drop = 0.2;
    faults.duplicate = 0.1;
    faults.delayMs = 200;
    faults.jitterMs = 60;
    return faults;
}

// The join's own deadline: the connection, then the answer.
std::chrono::milliseconds joinDeadline() {
    const NetSYS::Options shipped;
    return std::chrono::milliseconds(shipped.connectTimeoutMs + shipped.answerTimeoutMs);
}

// Far past the join's deadline: a join still under way then never ends.
const std::chrono::milliseconds OVERDUE_JOIN = joinDeadline() + std::chrono::seconds(5);

int matchSeconds() {
    const char* text = std::getenv("TORVANE_RELAY_MATCH_SECONDS");
    const int seconds = text != nullptr ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 180;
}

// One player's game: the shipped client and its match store on the arena the server plays.
struct Player {
    NetSYS client{};
    KnightWorld world;
    std::uint64_t own;
    std::size_t snapshots{0};
    Clock::time_point lastSnapshotAt{};
    double longestGap{0.0};         // seconds between two applied snapshots, once the match runs
    std::set<std::uint64_t> actions{}; // ids of the inputs that carried a tap or the start
    std::uint8_t tapsHeld{0};

    explicit Player(const EnvironmentMeshCMP& arena)
        : world{arena}, own{world.addKnight<PlayerTag>(0.0f, 0.0f, 0.0f)} {}

    void frame(std::vector<InputKey> keys, bool timing) {
        client.update(world.store(), FRAME);
        InterpolationSYS::instance().update(world.store(), FRAME);
        const auto now = Clock::now();
        if (client.appliedSnapshots() != snapshots) {
            if (timing && snapshots > 0)
                longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastSnapshotAt).count());
            snapshots = client.appliedSnapshots();
            lastSnapshotAt = now;
        }
        // The inputs whose one-frame keys change (a tap goes down, or comes up) must arrive.
        std::uint8_t held = 0;
        for (const InputKey key : keys) held |= key == KEY_E ? 1 : key == KEY_SPACE ? 2 : key == MOUSE_LEFT ? 4 : 0;
        if (held != tapsHeld) actions.insert(NetSYS::nextInputId());
        tapsHeld = held;
        world.store().getSingletonComponent<NetSharedCMP>().keys = std::move(keys);
        client.updateSend(world.store());
    }

    const TransformCMP* sees(std::uint32_t id) {
        const auto found = client.remoteEntities().find(id);
        if (found == client.remoteEntities().end()) return nullptr;
        const auto* knight = world.store().getEntityById(found->second);
        return knight == nullptr ? nullptr : &world.store().getComponent<TransformCMP>(*knight);
    }
};

// Each player's keys in a frame of the match: in rounds of six seconds, a ride toward the arena's
// middle and back (each starts facing it, and the arena is an island), a jump, an item key and a
// short lance charge at moments of its own.
std::vector<InputKey> scriptedKeys(int player, int frame) {
    const int round = 360;
    const int at = (frame + player * 47) % round;
    std::vector<InputKey> keys;
    if (at < 80) keys.push_back(KEY_W);
    if (at >= 80 && at < 180) keys.push_back(KEY_S);
    if (at == 40 + player) keys.push_back(KEY_SPACE);
    if (at == 230 + 3 * player) keys.push_back(KEY_E);
    if (at >= 260 && at < 275) keys.push_back(MOUSE_LEFT);
    return keys;
}

class NetClientOverABadNetwork : public ::testing::Test {
protected:
    NetClientOverABadNetwork() {
        vexil::EngineContent::install(GameContent::forEngine());
        g_PartyID = ROOM;
        GameScene::selectedLevelIndex = 0;
    }
    ~NetClientOverABadNetwork() override {
        g_PartyID = 1;
        g_PlayerName = "Tu";
        GameScene::selectedLevelIndex = 0;
    }
    HeadlessFrontEnd services;
};

TEST_F(NetClientOverABadNetwork, FivePlayersJoinAndPlayAMatchWithoutADropAndEveryTapIsAppliedOnce) {
    ArenaMeshes arenas;
    std::string error;
    ASSERT_TRUE(arenas.load(error)) << error;

    // Every input the server applies, per player: each id once, in order.
    std::map<std::uint32_t, std::vector<std::uint64_t>> applied;
    ServerOptions options;
    options.address = "127.0.0.1";
    options.port = 0;
    options.log = [](std::string_view) {};
    options.inputApplied = [&](std::uint64_t, std::uint32_t player, const DataClientToServer& input) {
        applied[player].push_back(input.id);
    };
    EnetTransport serverTransport;
    GameServer server{serverTransport, options};
    ASSERT_TRUE(server.start(error)) << error;
    LossyRelay relay{server.port(), badNetwork(), 5};

    std::vector<std::unique_ptr<Player>> players;
    const auto frameAll = [&](const auto& keysOf, bool timing) {
        for (std::size_t p = 0; p < players.size(); ++p) players[p]->frame(keysOf(static_cast<int>(p)), timing);
        server.pump(0);
    };
    const auto idle = [](int) { return std::vector<InputKey>{}; };
    auto nextFrame = Clock::now();
    const auto pace = [&] {
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
        if (Clock::now() > nextFrame + std::chrono::milliseconds(100)) nextFrame = Clock::now(); // a busy machine
    };

    // The joins, one after another through the loss, while the players already in play on. A
    // player whose join fails tries again, as a player would.
    int retries = 0;
    for (int p = 0; p < PLAYERS; ++p) {
        auto player = std::make_unique<Player>(arenas.meshes[0]);
        g_PlayerName = "Jinete" + std::to_string(p + 1);
        int result = 0;
        for (int attempt = 0; attempt < 3 && result == 0; ++attempt) {
            retries += attempt > 0 ? 1 : 0;
            const auto began = Clock::now();
            player->client.startJoin("127.0.0.1", relay.port());
            result = joinToItsEnd(player->client, OVERDUE_JOIN, [&] {
                frameAll(idle, false);
                pace();
            });
            EXPECT_LE(Clock::now() - began, joinDeadline() + std::chrono::milliseconds(200));
        }
        ASSERT_EQ(result, p == 0 ? 1 : 2) << "player " << p + 1;
        players.push_back(std::move(player));
    }
    EXPECT_LE(retries, 2) << "joins through a fifth lost each way fail rarely";

    // The lobby, then the creator starts the match; every player leaves its lobby.
    for (int frame = 0; frame < 60; ++frame) {
        frameAll(idle, false);
        pace();
    }
    const std::uint64_t startId = NetSYS::nextInputId();
    players[0]->client.requestStart();
    players[0]->actions.insert(startId);
    const auto lobbyDeadline = Clock::now() + std::chrono::seconds(10);
    const auto everyoneStarted = [&] {
        return std::all_of(players.begin(), players.end(), [](const auto& p) { return p->client.matchStarted() != 0; });
    };
    while (!everyoneStarted() && Clock::now() < lobbyDeadline) {
        frameAll(idle, false);
        pace();
    }
    ASSERT_TRUE(everyoneStarted());

    // The match.
    const int frames = matchSeconds() * 60;
    for (int frame = 0; frame < frames; ++frame) {
        frameAll([frame](int p) { return scriptedKeys(p, frame); }, true);
        for (std::size_t p = 0; p < players.size(); ++p)
            ASSERT_TRUE(players[p]->client.connected())
                << "player " << p + 1 << " lost its server at frame " << frame << ": " << players[p]->client.lossReason();
        pace();
    }
    EXPECT_EQ(server.clientCount(), static_cast<std::size_t>(PLAYERS)) << "the server dropped nobody";
    EXPECT_GT(relay.dropped(), 0u);

    // Quiet: nobody touches a key and the network behaves; the knights come to rest.
    relay.quiet();
    const auto agreed = [&] {
        for (std::size_t i = 0; i < players.size(); ++i) {
            for (std::size_t j = 0; j < players.size(); ++j) {
                if (i == j) continue;
                const TransformCMP* seen = players[i]->sees(static_cast<std::uint32_t>(j));
                const TransformCMP& there = players[j]->world.at(players[j]->own);
                if (seen == nullptr || std::abs(seen->x - there.x) > 0.05f || std::abs(seen->y - there.y) > 0.05f ||
                    std::abs(seen->z - there.z) > 0.05f)
                    return false;
            }
        }
        return true;
    };
    const auto quietDeadline = Clock::now() + std::chrono::seconds(20);
    bool agree = false;
    // The taps of the match's last moments are still under way: each player waits for its last
    // acknowledgement too.
    const auto allAcknowledged = [&] {
        return std::all_of(players.begin(), players.end(),
                           [](const auto& p) { return p->client.unacknowledgedActions().empty(); });
    };
    while (!(agree && allAcknowledged()) && Clock::now() < quietDeadline) {
        frameAll(idle, false);
        agree = agreed();
        pace();
    }
    EXPECT_TRUE(allAcknowledged());
    std::string apart;
    for (std::size_t i = 0; i < players.size() && !agree; ++i)
        for (std::size_t j = 0; j < players.size(); ++j) {
            if (i == j) continue;
            const TransformCMP* seen = players[i]->sees(static_cast<std::uint32_t>(j));
            const TransformCMP& there = players[j]->world.at(players[j]->own);
            const KnightCMP& knight = players[j]->world.store().getComponent<KnightCMP>(
                *players[j]->world.store().getEntityById(players[j]->own));
            apart += " " + std::to_string(i + 1) + " sees " + std::to_string(j + 1) + " at " +
                     (seen ? std::to_string(seen->x) + "," + std::to_string(seen->y) + "," + std::to_string(seen->z) : "-") +
                     " own " + std::to_string(there.x) + "," + std::to_string(there.y) + "," + std::to_string(there.z) +
                     " speed " + std::to_string(knight.speed) + " dead " + std::to_string(knight.dead) + ";";
        }
    EXPECT_TRUE(agree) << "once it is quiet every player sees every other knight where its own player has it:" << apart;

    for (std::size_t p = 0; p < players.size(); ++p) {
        SCOPED_TRACE("player " + std::to_string(p + 1));
        const Player& player = *players[p];
        EXPECT_TRUE(player.client.connected()) << player.client.lossReason();
        EXPECT_LE(player.longestGap, 2.0) << "the longest wait between two applied snapshots, in seconds";
        const std::vector<std::uint64_t>& ids = applied[player.client.playerId()];
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end())
            << "each input id is applied once and in order";
        std::size_t missing = 0;
        for (const std::uint64_t id : player.actions)
            missing += std::binary_search(ids.begin(), ids.end(), id) ? 0 : 1;
        EXPECT_EQ(missing, 0u) << "of " << player.actions.size() << " inputs with a tap or the start";
        std::printf("player %zu: %zu snapshots applied, longest gap %.2f s, %zu inputs with a tap, %zu of them not applied\n",
                    p + 1, player.snapshots, player.longestGap, player.actions.size(), missing);
    }
    for (auto& player : players) player->client.disconnect();
}

TEST_F(NetClientOverABadNetwork, JoinsThroughTheLossSucceedWithinTheirDeadline) {
    ScriptedServer server;
    server.answerJoinWith({ScriptedServer::encode(ConnectionResponse{1, 0, 2})});
    LossyRelay relay{server.port(), badNetwork(), 9};

    // Forty players join at once, each followed frame by frame as the game select does.
    constexpr int JOINS = 40;
    std::vector<std::unique_ptr<NetSYS>> clients;
    std::vector<int> results(JOINS, INetClient::JOIN_PENDING);
    std::vector<Clock::duration> took(JOINS);
    const auto began = Clock::now();
    for (int j = 0; j < JOINS; ++j) {
        clients.push_back(std::make_unique<NetSYS>());
        clients.back()->startJoin("127.0.0.1", relay.port());
    }
    const auto giveUp = began + OVERDUE_JOIN;
    const auto underWay = [&] { return std::count(results.begin(), results.end(), INetClient::JOIN_PENDING); };
    while (underWay() > 0 && Clock::now() < giveUp) {
        for (int j = 0; j < JOINS; ++j) {
            if (results[j] != INetClient::JOIN_PENDING) continue;
            results[j] = clients[j]->continueJoin();
            if (results[j] != INetClient::JOIN_PENDING) took[j] = Clock::now() - began;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(underWay(), 0) << "joins still under way long after their deadline";
    const auto joined = std::count(results.begin(), results.end(), 2);
    const auto slowest = *std::max_element(took.begin(), took.end());
    std::map<int, int> failures; // by JoinFailure
    for (int j = 0; j < JOINS; ++j)
        if (results[j] == 0) ++failures[static_cast<int>(clients[j]->joinFailure())];
    std::printf("%d of %d joins through the loss succeeded; the slowest ended after %.2f s; failures by reason:",
                static_cast<int>(joined), JOINS, std::chrono::duration<double>(slowest).count());
    for (const auto& [why, count] : failures) std::printf(" %d: %d", why, count);
    std::printf("\n");
    EXPECT_GE(joined, 38);
    EXPECT_LE(slowest, joinDeadline() + std::chrono::milliseconds(250));
    for (int j = 0; j < JOINS; ++j)
        EXPECT_TRUE(results[j] != 0 || clients[j]->joinFailure() != JoinFailure::None) << "a failed join says why";
    relay.quiet(); // the goodbyes need not wait out the loss
    for (auto& client : clients) client->disconnect();
}

TEST_F(NetClientOverABadNetwork, AJoinWhereNoServerAnswersSaysSoWithinTheDeadline) {
    // A port the relay forwards to, where nothing listens.
    std::uint16_t nobody = 0;
    {
        EnetTransport probe;
        ASSERT_TRUE(probe.host("127.0.0.1", 0, 1, 1));
        nobody = probe.port();
    }
    LossyRelay relay{nobody, badNetwork(), 3};
    NetSYS client;
    const auto began = Clock::now();
    client.startJoin("127.0.0.1", relay.port());
    const int result =
        joinToItsEnd(client, OVERDUE_JOIN, [] { std::this_thread::sleep_for(std::chrono::milliseconds(16)); });
    const auto took = Clock::now() - began;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(client.joinFailure(), JoinFailure::NoServer);
    EXPECT_FALSE(client.connected());
    EXPECT_LE(took, joinDeadline());
    EXPECT_GE(took, std::chrono::milliseconds(NetSYS::Options{}.connectTimeoutMs - 50)) << "it waited its deadline out";
}

} // namespace
