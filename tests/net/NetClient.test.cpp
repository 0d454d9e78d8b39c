// The network client against a scripted game server over ENet on 127.0.0.1: joins, inputs and
// their replay, remote knights, barrels and lances, and a server that misbehaves or goes away.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "components/Components.hpp"
#include "net/JoinRefusal.hpp"
#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/PlayerName.hpp"
#include "scenes/GameScene.hpp"
#include "support/HeadlessFrontEnd.hpp"
#include "support/JoinToItsEnd.hpp"
#include "support/KnightWorld.hpp"
#include "support/MeshFixtures.hpp"
#include "support/ScriptedServer.hpp"
#include "systems/InterpolationSYS.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using Packet = ScriptedServer::Packet;
using Entity = vexil::EntityManager::EntityNew;

constexpr float FRAME = 0.04f;

using mesh_fixtures::openField;

NetSYS::Options fastOptions() {
    NetSYS::Options options;
    options.connectTimeoutMs = 600;
    options.answerTimeoutMs = 400;
    options.disconnectTimeoutMs = 400;
    // The scripted server sends only what a test gives it, so between snapshots the client hears
    // the transport's keep-alives alone, one every half second: the silence allowed must leave
    // room for a few of them to come late on a loaded machine.
    options.serverSilenceMs = 2000;   // not answering at all
    options.snapshotSilenceMs = 4000; // answering, but no usable snapshot
    return options;
}

PlayerData player(std::uint32_t id, float x, float y, float heading = 0.0f, std::string name = "Jugador") {
    PlayerData record;
    record.id = id;
    record.transform = {x, y, 0.0f};
    record.knight.heading = heading;
    record.knight.name = name;
    record.name = std::move(name);
    return record;
}

// Packet surgery for bytes the wire writer would never make. A snapshot's first player record
// lies where the self-relative offset at byte 8 points.
std::size_t firstPlayerAt(const Packet& packet) {
    std::int64_t offset = 0;
    std::memcpy(&offset, packet.data() + 8, sizeof offset);
    return static_cast<std::size_t>(8 + offset);
}

template <typename T>
Packet patched(Packet packet, std::size_t at, T value) {
    std::memcpy(packet.data() + at, &value, sizeof value);
    return packet;
}

class NetClientTest : public ::testing::Test {
protected:
    NetClientTest() {
        g_PartyID = 4242;
        g_PlayerName = "Tu";
        GameScene::selectedLevelIndex = 0;
    }
    ~NetClientTest() override {
        g_PartyID = 1;
        g_PlayerName = "Tu";
        GameScene::selectedLevelIndex = 0;
    }

    vexil::EntityManager& store() { return world.store(); }

    int join(std::uint32_t id = 1, std::uint8_t hostFlag = 1, std::uint8_t level = 0) {
        server.answerJoinWith({ScriptedServer::encode(ConnectionResponse{id, hostFlag, level})});
        return client.init("127.0.0.1", server.port());
    }

    // Runs the client's frames until `done` holds (false after two seconds).
    bool frameUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(2000)) {
        const auto deadline = Clock::now() + limit;
        while (Clock::now() < deadline) {
            client.update(store(), FRAME);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Sends the snapshot and runs frames until the client has applied it: a snapshot carries a
    // match-started byte of its own that the previous one did not.
    bool apply(DataServerToClient snapshot) { return applyAfter({}, std::move(snapshot)); }
    bool applyAfter(std::vector<Packet> first, DataServerToClient snapshot) {
        snapshot.matchStarted = ++marker;
        for (Packet& packet : first) server.send(std::move(packet));
        server.send(ScriptedServer::encode(snapshot));
        const std::uint8_t expected = marker;
        if (frameUntil([&] { return client.matchStarted() == expected; })) return true;
        ADD_FAILURE() << "the snapshot was not applied within two seconds; connected " << client.connected()
                      << (client.connectionLost() ? std::string{", the server was taken as lost: "} + client.lossReason() : std::string{});
        return false;
    }

    DataServerToClient withOwn(float x = 0.0f, float y = 0.0f) {
        DataServerToClient snapshot;
        snapshot.players.push_back(player(1, x, y));
        return snapshot;
    }

    template <typename Tag>
    std::vector<Entity*> tagged() {
        std::vector<Entity*> found;
        store().foreach<vexil::TypeList<>, vexil::TypeList<Tag>>([&](Entity& e) { found.push_back(&e); });
        return found;
    }

    TransformCMP& ownAt() { return world.at(own); }

    HeadlessFrontEnd services;
    ScriptedServer server;
    NetSYS client{fastOptions()};
    KnightWorld world{openField()};
    std::uint64_t own{world.addKnight<PlayerTag>(0.0f, 0.0f, 0.0f)};
    std::uint8_t marker{0};
};

// ---- Joining ----

TEST_F(NetClientTest, JoinsAsTheRoomsCreatorOrAsAJoinerWhoTakesTheRoomsArena) {
    GameScene::selectedLevelIndex = 3;
    EXPECT_EQ(join(2, 1, 4), 1);
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(client.hostFlag(), 1);
    EXPECT_EQ(client.playerId(), 2u);
    EXPECT_EQ(GameScene::selectedLevelIndex, 3) << "the creator chooses the arena next";
    EXPECT_EQ(server.rooms(), std::vector<std::uint64_t>{4242});

    EXPECT_EQ(join(0, 0, 2), 2);
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(client.hostFlag(), 0);
    EXPECT_EQ(client.playerId(), 0u);
    EXPECT_EQ(GameScene::selectedLevelIndex, 2);
    // The second join let go of the first connection: the server holds one player, not a ghost.
    EXPECT_TRUE(server.waitUntil([&] { return server.disconnects() == 1; }));
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(NetClientTest, ASnapshotAheadOfTheAnswerIsPassedOver) {
    DataServerToClient early = withOwn(7.0f, 7.0f);
    early.matchStarted = 1;
    server.answerJoinWith({ScriptedServer::encode(early), ScriptedServer::encode(ConnectionResponse{1, 0, 1})});
    EXPECT_EQ(client.init("127.0.0.1", server.port()), 2);
    EXPECT_EQ(client.matchStarted(), 0);
    EXPECT_EQ(GameScene::selectedLevelIndex, 1);
}

struct FailedJoin {
    const char* why;
    std::function<std::vector<Packet>()> answer;
};

class NetClientFailedJoin : public NetClientTest, public ::testing::WithParamInterface<FailedJoin> {};

TEST_P(NetClientFailedJoin, FailsWithinTheDeadlineAndLeavesNoConnectionBehind) {
    GameScene::selectedLevelIndex = 3;
    server.answerJoinWith(GetParam().answer());
    const auto start = Clock::now();
    EXPECT_EQ(client.init("127.0.0.1", server.port()), 0);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_LT(took.count(), 600 + 400 + 500) << "the join has one deadline, whatever the server sends";
    EXPECT_FALSE(client.connected());
    EXPECT_EQ(client.playerId(), INetClient::NO_PLAYER);
    EXPECT_EQ(GameScene::selectedLevelIndex, 3);
    EXPECT_NO_THROW(client.update(store(), FRAME));
    EXPECT_NO_THROW(client.updateSend(store()));
    EXPECT_TRUE(server.waitUntil([&] { return server.connections() == 0; })) << "no ghost player is left in the room";
}

const Packet ANSWER = ScriptedServer::encode(ConnectionResponse{1, 0, 2});

INSTANTIATE_TEST_SUITE_P(
    HostileOrSilentServers, NetClientFailedJoin,
    ::testing::Values(
        FailedJoin{"silent", [] { return std::vector<Packet>{}; }},
        FailedJoin{"zero_length", [] { return std::vector<Packet>{Packet{}}; }},
        FailedJoin{"three_bytes", [] { return std::vector<Packet>{Packet{0, 1, 2}}; }},
        FailedJoin{"player_id_9", [] { return std::vector<Packet>{patched<std::uint32_t>(ANSWER, 8, 9)}; }},
        FailedJoin{"host_flag_2", [] { return std::vector<Packet>{patched<std::uint8_t>(ANSWER, 12, 2)}; }},
        FailedJoin{"arena_7", [] { return std::vector<Packet>{patched<std::uint8_t>(ANSWER, 13, 7)}; }},
        FailedJoin{"variant_9", [] { return std::vector<Packet>{patched<std::uint8_t>(ANSWER, 0, 9)}; }},
        FailedJoin{"snapshot_flood", [] {
                       // Far more snapshots than fit in the deadline, and never an answer.
                       return std::vector<Packet>(400, ScriptedServer::encode(DataServerToClient{}));
                   }}),
    [](const ::testing::TestParamInfo<FailedJoin>& row) { return std::string{row.param.why}; });

TEST_F(NetClientTest, ANameThatNobodyAnswersFailsWithinTheConnectDeadline) {
    std::uint16_t closed = 0;
    {
        EnetTransport gone;
        ASSERT_TRUE(gone.host("127.0.0.1", 0, 1, 2));
        closed = gone.port();
    }
    const auto start = Clock::now();
    EXPECT_EQ(client.init("127.0.0.1", closed), 0);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 1200);
    EXPECT_FALSE(client.connected());
}

// A connection that comes up only when `comesUp`, answers the join request, and remembers the
// goodbye it was given: one try of a join as the client makes them.
class ConnectionTry final : public INetTransport {
public:
    ConnectionTry(bool comesUp, bool* goodbye) : comesUp_{comesUp}, goodbye_{goodbye} {}
    bool host(const std::string&, std::uint16_t, std::size_t, std::size_t) override { return false; }
    NetPeerId connect(const std::string&, std::uint16_t, std::size_t, std::uint32_t) override {
        if (comesUp_) arrive(NetEventType::Connect, {});
        return SERVER;
    }
    void flush() override {}
    bool queue(NetPeerId, std::uint8_t channel, std::span<const std::uint8_t>, NetDelivery) override {
        if (channel == NetSYS::JOIN_CHANNEL) arrive(NetEventType::Receive, ScriptedServer::encode(ConnectionResponse{1, 0, 2}));
        return true;
    }
    bool poll(NetEvent& event, std::uint32_t) override {
        if (events_.empty()) return false;
        event = std::move(events_.front());
        events_.pop_front();
        return true;
    }
    void disconnect(NetPeerId, std::uint32_t) override { *goodbye_ = true; }
    void drop(NetPeerId) override {}
    std::uint16_t port() const override { return 0; }

private:
    static constexpr NetPeerId SERVER = 1;
    void arrive(NetEventType type, Packet data) {
        NetEvent event;
        event.type = type;
        event.peer = SERVER;
        event.data = std::move(data);
        events_.push_back(std::move(event));
    }
    bool comesUp_;
    bool* goodbye_;
    std::deque<NetEvent> events_{};
};

TEST(NetClientSecondTry, AConnectionThatDoesNotComeUpIsTriedAgainBesideTheFirst) {
    struct Row {
        std::uint32_t secondTryAfterMs;
        bool joins;
    };
    for (const Row row : {Row{50, true}, Row{0, false}}) {
        SCOPED_TRACE(row.secondTryAfterMs);
        // The first try's datagrams are all lost; a second one would come up at once.
        bool firstToldGoodbye = false, secondToldGoodbye = false;
        int tries = 0;
        NetSYS::Options options = fastOptions();
        options.secondTryAfterMs = row.secondTryAfterMs;
        options.transport = [&]() -> std::unique_ptr<INetTransport> {
            ++tries;
            if (tries == 1) return std::make_unique<ConnectionTry>(false, &firstToldGoodbye);
            return std::make_unique<ConnectionTry>(true, &secondToldGoodbye);
        };
        NetSYS client{options};
        client.startJoin("127.0.0.1", 1);
        const int result = joinToItsEnd(client, std::chrono::seconds(10),
                                        [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
        EXPECT_EQ(result != 0, row.joins);
        EXPECT_EQ(client.connected(), row.joins);
        EXPECT_EQ(tries, row.joins ? 2 : 1);
        // Whichever try is not kept is let go, so the server is not left holding it.
        EXPECT_TRUE(firstToldGoodbye);
        EXPECT_FALSE(secondToldGoodbye);
        if (!row.joins) {
            EXPECT_EQ(client.joinFailure(), JoinFailure::NoServer);
        }
    }
}

// ---- Inputs, acknowledgement and replay ----

// The name box takes twelve characters, and a Spanish letter is two bytes: a name may be longer
// than the 15 bytes of the wire. It travels cut between two letters, so the server (which drops a
// broken letter) passes it on as sent, and the other players read whole letters.
TEST_F(NetClientTest, TheNameTravelsCutBetweenLettersWithinItsFifteenBytes) {
    struct Case {
        const char* typed;
        const char* sent;
    };
    const Case cases[] = {
        {"Íñigo Peña", "Íñigo Peña"},                 // 13 bytes: whole
        {"Doce letras!", "Doce letras!"},             // ASCII: whole
        {"ÁÉÍÓÚÜÑáéíóú", "ÁÉÍÓÚÜÑ"},                  // twelve two-byte letters: seven fit
        {"ñññññññññññ", "ñññññññ"},                   // 22 bytes: byte 15 would be half a ñ
        {"abcdefghijklmñ", "abcdefghijklmñ"},         // exactly 15 bytes
        {"abcdefghijklmnñ", "abcdefghijklmn"},        // the ñ would take bytes 15 and 16
        {"¿Quién es él", "¿Quién es él"},             // marks and accents, 15 bytes: whole
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string sent = NetSYS::sentName(c.typed);
        EXPECT_EQ(sent, c.sent);
        EXPECT_LE(sent.size(), NetSYS::NAME_BYTES);
        EXPECT_EQ(PlayerName::clean(sent), sent) << "the server passes the sent name on whole";
    }

    ASSERT_EQ(join(), 1);
    g_PlayerName = "ÁÉÍÓÚÜÑáéíóú";
    client.updateSend(store());
    ASSERT_TRUE(server.waitUntil([&] { return !server.inputs().empty(); }));
    EXPECT_EQ(server.inputs().back().name, "ÁÉÍÓÚÜÑ") << "what goes on the wire";
}

// The default name means "you": sent as it stands, a player this one beat would read "GANA Tú".
// It goes as no name, for which the server gives the room's "Jugador N", and this game's own
// knight keeps it while the snapshots bring the server's name for it.
TEST_F(NetClientTest, TheDefaultNameGoesAsNoNameAndStaysOnThePlayersOwnKnight) {
    EXPECT_EQ(NetSYS::sentName(DEFAULT_PLAYER_NAME), "");
    EXPECT_EQ(NetSYS::sentName("Túa"), "Túa") << "only the default itself";

    ASSERT_EQ(join(), 1);
    g_PlayerName = std::string{DEFAULT_PLAYER_NAME};
    world.knight(own).name = g_PlayerName; // as the match names the player's knight
    client.updateSend(store());
    ASSERT_TRUE(server.waitUntil([&] { return !server.inputs().empty(); }));
    EXPECT_EQ(server.inputs().back().name, "") << "what goes on the wire";

    DataServerToClient snapshot;
    snapshot.players.push_back(player(1, 0.0f, 0.0f, 0.0f, "Jugador 2"));
    snapshot.players.push_back(player(3, 5.0f, 5.0f, 0.0f, "Guiomar"));
    ASSERT_TRUE(apply(snapshot));
    EXPECT_EQ(world.knight(own).name, "Tú");
    ASSERT_EQ(tagged<OnlinePlayerTag>().size(), 1u);
    EXPECT_EQ(store().getComponent<KnightCMP>(*tagged<OnlinePlayerTag>().front()).name, "Guiomar")
        << "the others' knights take the server's names";
}


TEST_F(NetClientTest, InputsCarryConsecutiveIdsAndStayPendingUntilAcknowledged) {
    ASSERT_EQ(join(), 1);
    g_PlayerName = "Doce letras!";
    GameScene::selectedLevelIndex = 0x104;
    client.requestStart();
    NetSharedCMP& shared = store().getSingletonComponent<NetSharedCMP>();
    const std::uint64_t first = NetSYS::nextInputId();
    for (int frame = 0; frame < 3; ++frame) {
        shared.keys = {KEY_W};
        shared.yawDelta = 0.25f;
        client.updateSend(store());
        EXPECT_TRUE(shared.keys.empty());
    }
    // The first input carries the start request, which must arrive: it is sent again ahead of
    // each later input, whole. Each id's first arrival keeps the order.
    ASSERT_TRUE(server.waitUntil([&] { return server.inputs().size() == 5; }));
    std::vector<DataClientToServer> sent;
    for (const DataClientToServer& input : server.inputs())
        if (sent.empty() || input.id > sent.back().id) sent.push_back(input);
    ASSERT_EQ(sent.size(), 3u);
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].id, first + i);
        EXPECT_EQ(sent[i].inputs, std::vector<InputKey>{KEY_W});
        EXPECT_FLOAT_EQ(sent[i].yawDelta, 0.25f);
        EXPECT_EQ(sent[i].name, "Doce letras!");
        EXPECT_EQ(sent[i].startRequested, 1);
        EXPECT_EQ(sent[i].levelIndex, 4) << "the low byte of the arena index";
    }
    ASSERT_EQ(client.pendingInputs().size(), 3u);
    EXPECT_EQ(client.pendingInputs().front().id, first);

    // The server has applied the first: the two others are replayed on top of its state.
    DataServerToClient snapshot = withOwn(10.0f, 0.0f);
    snapshot.lastInputId[1] = first;
    ASSERT_TRUE(apply(snapshot));
    ASSERT_EQ(client.pendingInputs().size(), 2u);
    EXPECT_EQ(client.pendingInputs().front().id, first + 1);
    EXPECT_GT(ownAt().x, 10.0f) << "two replayed frames of W move the knight on from the server's place";
    EXPECT_NEAR(ownAt().y, 0.0f, 1e-4f);

    // All applied: the knight stands where the server has it.
    snapshot.lastInputId[1] = first + 2;
    ASSERT_TRUE(apply(snapshot));
    EXPECT_TRUE(client.pendingInputs().empty());
    EXPECT_FLOAT_EQ(ownAt().x, 10.0f);
}

TEST_F(NetClientTest, AnInputWithATapIsSentAgainAheadOfEachLaterOneUntilAcknowledged) {
    ASSERT_EQ(join(), 1);
    NetSharedCMP& shared = store().getSingletonComponent<NetSharedCMP>();
    const auto send = [&](std::vector<InputKey> keys) {
        shared.keys = std::move(keys);
        client.updateSend(store());
    };
    const auto ids = [](const std::deque<DataClientToServer>& inputs) {
        std::vector<std::uint64_t> out;
        for (const DataClientToServer& input : inputs) out.push_back(input.id);
        return out;
    };
    const std::uint64_t a = NetSYS::nextInputId();
    send({KEY_W});            // a: riding on is no tap
    send({KEY_W, KEY_SPACE}); // a + 1: the jump goes down
    send({KEY_W});            // a + 2: and up again, so that the next press is a press
    send({KEY_W});            // a + 3
    EXPECT_EQ(ids(client.unacknowledgedActions()), (std::vector<std::uint64_t>{a + 1, a + 2}));
    const std::vector<std::uint64_t> expected{a, a + 1, a + 1, a + 2, a + 1, a + 2, a + 3};
    ASSERT_TRUE(server.waitUntil([&] { return server.inputs().size() == expected.size(); }));
    std::vector<std::uint64_t> arrived;
    for (const DataClientToServer& input : server.inputs()) arrived.push_back(input.id);
    EXPECT_EQ(arrived, expected) << "the taps go ahead of each later input, oldest first";
    EXPECT_EQ(server.inputs()[4].inputs, (std::vector<InputKey>{KEY_W, KEY_SPACE})) << "sent again whole";

    // The server has applied the jump: only the release goes again.
    DataServerToClient snapshot = withOwn();
    snapshot.lastInputId[1] = a + 1;
    ASSERT_TRUE(apply(snapshot));
    EXPECT_EQ(ids(client.unacknowledgedActions()), std::vector<std::uint64_t>{a + 2});
    // Acknowledged whether or not the snapshot lists the own knight.
    snapshot.players.clear();
    snapshot.lastInputId[1] = a + 2;
    ASSERT_TRUE(apply(snapshot));
    EXPECT_TRUE(client.unacknowledgedActions().empty());

    // The item key, the lance and the start request are taps too. A burst of more of them than a
    // datagram carries goes again a datagram's worth a frame, oldest first, and nothing later goes
    // meanwhile: an input that passed one whose own datagram was lost would have the server, which
    // takes ids in order only, never take the tap.
    const std::vector<std::vector<InputKey>> taps{{KEY_E}, {}, {MOUSE_LEFT}, {}, {KEY_SPACE}, {}, {KEY_E}, {},
                                                  {MOUSE_LEFT}, {}, {KEY_SPACE}, {}};
    const std::uint64_t burst = NetSYS::nextInputId();
    for (const auto& keys : taps) send(keys);
    client.requestStart();
    send({});
    ASSERT_EQ(client.unacknowledgedActions().size(), taps.size() + 1);
    const std::size_t resends = NetSYS::MOST_RESENDS_PER_FRAME;
    const std::uint64_t waiting = NetSYS::nextInputId();
    for (int frame = 0; frame < 3; ++frame) send({KEY_W});
    ASSERT_TRUE(server.waitUntil([&] { return server.inputs().size() >= 3 * resends; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // anything else sent has arrived too
    const std::vector<DataClientToServer> held = server.inputs();
    for (std::size_t k = 0; k < resends; ++k) EXPECT_EQ(held[held.size() - resends + k].id, burst + k);
    for (const DataClientToServer& input : held) EXPECT_LT(input.id, waiting) << "an input passed the taps waiting";
    const std::size_t heard = held.size();

    // The server has taken all but the last tap: that one goes, and the frame's own after it.
    snapshot.lastInputId[1] = waiting - 2;
    ASSERT_TRUE(apply(snapshot));
    const std::uint64_t next = NetSYS::nextInputId();
    send({});
    ASSERT_TRUE(server.waitUntil([&] { return server.inputs().size() >= heard + 2; }));
    const std::vector<DataClientToServer> all = server.inputs();
    EXPECT_EQ(all[heard].id, waiting - 1);
    EXPECT_EQ(all[heard + 1].id, next);
}

TEST_F(NetClientTest, AcknowledgementsThatNeverAdvanceCannotGrowTheReplay) {
    ASSERT_EQ(join(), 1);
    NetSYS::Options defaults;
    for (std::size_t frame = 0; frame < defaults.maxPendingInputs * 3; ++frame) client.updateSend(store());
    EXPECT_EQ(client.pendingInputs().size(), fastOptions().maxPendingInputs);
    EXPECT_EQ(client.pendingInputs().back().id, NetSYS::nextInputId() - 1) << "the newest inputs are the ones kept";

    // Five records of the own player: the knight is corrected and replayed once, not five times.
    DataServerToClient snapshot;
    for (int copy = 0; copy < 5; ++copy) snapshot.players.push_back(player(1, 3.0f, 0.0f));
    ASSERT_TRUE(apply(snapshot));
    const float onceReplayed = ownAt().x;
    snapshot.players.resize(1);
    ASSERT_TRUE(apply(snapshot));
    EXPECT_FLOAT_EQ(ownAt().x, onceReplayed);
}

// ---- Remote knights ----

TEST_F(NetClientTest, AnotherPlayersKnightAppearsGlidesToEachSnapshotAndGoesWhenThePlayerLeaves) {
    ASSERT_EQ(join(), 1);
    DataServerToClient snapshot = withOwn();
    snapshot.players.push_back(player(3, 5.0f, 5.0f, 0.5f, "Rival"));
    ASSERT_TRUE(apply(snapshot));
    ASSERT_EQ(tagged<OnlinePlayerTag>().size(), 1u);
    Entity& rival = *tagged<OnlinePlayerTag>().front();
    const std::uint64_t rivalId = rival.id;
    EXPECT_EQ(client.remoteEntities().at(3), rivalId);
    EXPECT_EQ(store().getComponent<KnightCMP>(rival).name, "Rival");
    EXPECT_EQ(store().getComponent<Model3D_CMP>(rival).color, vexil::Red);
    EXPECT_TRUE(rival.hasComponent<MountCMP>());
    InterpolationSYS::instance().update(store(), FRAME);
    EXPECT_FLOAT_EQ(world.at(rivalId).x, 5.0f) << "a new knight appears where the server has it";
    EXPECT_FLOAT_EQ(world.at(rivalId).y, 5.0f);

    snapshot.players[1] = player(3, 9.0f, 5.0f, 0.5f, "Rival");
    ASSERT_TRUE(apply(snapshot));
    InterpolationSYS::instance().update(store(), FRAME);
    EXPECT_FLOAT_EQ(world.at(rivalId).x, 6.0f) << "a quarter of the way after a quarter of the interval";
    for (int frame = 0; frame < 3; ++frame) InterpolationSYS::instance().update(store(), FRAME);
    EXPECT_FLOAT_EQ(world.at(rivalId).x, 9.0f);
    InterpolationSYS::instance().update(store(), FRAME);
    EXPECT_FLOAT_EQ(world.at(rivalId).x, 9.0f) << "it rests at the snapshot's place until the next one";
    EXPECT_FLOAT_EQ(world.knight(rivalId).heading, 0.5f);
    EXPECT_FLOAT_EQ(ownAt().x, 0.0f) << "the own knight is never interpolated";

    snapshot.players.resize(1);
    ASSERT_TRUE(apply(snapshot));
    EXPECT_TRUE(tagged<OnlinePlayerTag>().empty());
    EXPECT_TRUE(client.remoteEntities().empty());
}

TEST(InterpolationSYS, TurnsTheShorterWayRound) {
    vexil::EntityManager store(16);
    auto& knight = EntityFactory<OnlinePlayerTag>::create(
        store, InterpolationCMP{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 6.2f, 0.1f, 0.0f});
    const std::uint64_t id = knight.id;
    const float turn = 0.1f + 2.0f * std::numbers::pi_v<float> - 6.2f;
    for (int frame = 1; frame <= 4; ++frame) {
        InterpolationSYS::instance().update(store, 0.04f);
        const float heading = store.getComponent<KnightCMP>(*store.getEntityById(id)).heading;
        const float expected = frame < 4 ? 6.2f + turn * static_cast<float>(frame) / 4.0f : 0.1f;
        EXPECT_NEAR(heading, expected, 1e-4f) << "frame " << frame;
        EXPECT_FLOAT_EQ(store.getComponent<Model3D_CMP>(*store.getEntityById(id)).rotation, heading);
    }
}

// ---- Barrels and lances ----

TEST_F(NetClientTest, BarrelsAndLancesFollowTheServersListsByCountAndPlace) {
    ASSERT_EQ(join(), 1);
    DataServerToClient snapshot = withOwn();
    PowerupData barrel;
    barrel.transform = {4.0f, 4.0f, 1.5f};
    snapshot.powerups = {barrel, barrel};
    snapshot.powerups[1].transform = {-4.0f, 2.0f, 1.5f};
    ProjectileData lance;
    lance.transform = {1.0f, 1.0f, 1.0f};
    lance.projectile.angle = 1.0f;
    lance.projectile.ownerId = own; // an id of the server's store, which may name anything here
    snapshot.projectiles = {lance};
    ASSERT_TRUE(apply(snapshot));
    ASSERT_EQ(tagged<PowerupTag>().size(), 2u);
    ASSERT_EQ(tagged<ProjectileTag>().size(), 1u);
    const ProjectileCMP& flight = store().getComponent<ProjectileCMP>(*tagged<ProjectileTag>().front());
    EXPECT_EQ(flight.ownerId, 0u);
    EXPECT_TRUE(flight.hit) << "the server decides what a lance hits";
    EXPECT_FLOAT_EQ(store().getComponent<Model3D_CMP>(*tagged<ProjectileTag>().front()).rotation, 1.0f);

    snapshot.powerups.resize(1);
    snapshot.projectiles.clear();
    ASSERT_TRUE(apply(snapshot));
    ASSERT_EQ(tagged<PowerupTag>().size(), 1u);
    EXPECT_FLOAT_EQ(store().getComponent<TransformCMP>(*tagged<PowerupTag>().front()).x, 4.0f);
    EXPECT_TRUE(tagged<ProjectileTag>().empty());

    // A flood of records builds no more than the cap.
    snapshot.powerups.assign(1000, barrel);
    for (std::size_t i = 0; i < snapshot.powerups.size(); ++i)
        snapshot.powerups[i].transform.x = static_cast<float>(i);
    snapshot.projectiles.assign(1000, lance);
    for (std::size_t i = 0; i < snapshot.projectiles.size(); ++i)
        snapshot.projectiles[i].transform.y = static_cast<float>(i);
    ASSERT_TRUE(apply(snapshot));
    EXPECT_LE(tagged<PowerupTag>().size(), NetSYS::MAX_BARRELS);
    EXPECT_LE(tagged<ProjectileTag>().size(), NetSYS::MAX_LANCES);
}

// ---- A hostile server ----

struct HostilePacket {
    const char* why;
    const char* refusedField; // where the reader finds the fault
    std::function<Packet(const Packet& snapshotWithTwoPlayers)> make;
};

class NetClientHostilePacket : public NetClientTest, public ::testing::WithParamInterface<HostilePacket> {};

TEST_P(NetClientHostilePacket, IsDroppedAndTheMatchGoesOn) {
    ASSERT_EQ(join(), 1);
    DataServerToClient valid = withOwn(2.0f, 2.0f);
    valid.players.push_back(player(3, 5.0f, 5.0f));
    const Packet hostile = GetParam().make(ScriptedServer::encode(valid));
    const std::size_t refusedBefore = client.refusedPackets();

    ASSERT_TRUE(applyAfter({hostile}, withOwn(1.0f, 0.0f)));
    EXPECT_EQ(client.refusedPackets(), refusedBefore + 1);
    EXPECT_NE(client.lastRefusal().field.find(GetParam().refusedField), std::string::npos)
        << client.lastRefusal().describe();
    EXPECT_TRUE(client.connected());
    EXPECT_FLOAT_EQ(ownAt().x, 1.0f);
    EXPECT_TRUE(tagged<OnlinePlayerTag>().empty()) << "nothing of the refused packet was used";
}

INSTANTIATE_TEST_SUITE_P(
    RefusedByTheReader, NetClientHostilePacket,
    ::testing::Values(
        HostilePacket{"zero_length", "", [](const Packet&) { return Packet{}; }},
        HostilePacket{"truncated", "", [](const Packet& p) { return Packet(p.begin(), p.begin() + 200); }},
        HostilePacket{"variant_9", "", [](const Packet& p) { return patched<std::uint8_t>(p, 0, 9); }},
        HostilePacket{"player_count_huge", "players", [](const Packet& p) { return patched<std::uint32_t>(p, 16, 0xFFFFFFFFu); }},
        HostilePacket{"player_id_7", "players[0].id", [](const Packet& p) { return patched<std::uint32_t>(p, firstPlayerAt(p), 7); }},
        HostilePacket{"box_count_9", "boxCount", [](const Packet& p) { return patched<std::uint64_t>(p, firstPlayerAt(p) + 640, 9); }},
        HostilePacket{"knight_reference_set", "other",
                      [](const Packet& p) { return patched<std::uint64_t>(p, firstPlayerAt(p) + 720, 0x1234); }},
        HostilePacket{"name_unterminated", "players[0].name", [](const Packet& p) {
                          Packet bad = p;
                          std::memset(bad.data() + firstPlayerAt(p) + 760, 'A', 16);
                          return bad;
                      }},
        HostilePacket{"heading_nan", "heading", [](const Packet& p) {
                          return patched<float>(p, firstPlayerAt(p) + 16 + 212, std::numeric_limits<float>::quiet_NaN());
                      }}),
    [](const ::testing::TestParamInfo<HostilePacket>& row) { return std::string{row.param.why}; });

TEST_F(NetClientTest, AbsurdValuesFromTheServerAreBoundedAndItsEntityIdsNeverFollowed) {
    ASSERT_EQ(join(), 1);
    KnightCMP& mine = world.knight(own);
    const std::string_view ownHit = mine.hitEvent;
    mine.name = g_PlayerName;
    world.component<TargetingCMP>(own) = TargetingCMP{std::uint64_t{77}, true, 0.0f, 0.0f};

    PlayerData record = player(1, 1e30f, -1e30f, 1e30f, std::string(15, 'N'));
    record.transform.z = 5e20f;
    record.knight.health = 250;
    record.knight.freezeTimer = 1e30f;
    record.knight.staggerTimer = -3.0f;
    record.knight.speed = -1e30f;
    record.knight.swapPending = true;
    record.knight.swapTimer = 0.5f;
    record.knight.swapTargetId = own;
    record.knight.currentItemName = std::string(5000, 'x');
    record.targeting = TargetingCMP{std::uint64_t{own}, true, 1.0f, 2.0f};
    // Hit results with no knight behind them (the image's reference never travels): the replay's
    // physics takes them as a knight standing still.
    record.collision.lanceHit = true;
    record.collision.lanceHitPoint = {1e30f, 0.0f, 0.0f};
    record.collision.characterHit = true;
    for (int frame = 0; frame < 3; ++frame) {
        store().getSingletonComponent<NetSharedCMP>().keys = {KEY_W, KEY_SPACE};
        client.updateSend(store());
    }
    DataServerToClient snapshot;
    snapshot.players.push_back(record);
    PlayerData rival = record;
    rival.id = 2;
    snapshot.players.push_back(rival);
    ASSERT_TRUE(apply(snapshot));

    ASSERT_EQ(client.pendingInputs().size(), 3u) << "nothing acknowledged: all three were replayed";
    EXPECT_TRUE(std::isfinite(ownAt().x) && std::isfinite(ownAt().y) && std::isfinite(ownAt().z));
    EXPECT_LE(std::abs(ownAt().x), NetSYS::WORLD_LIMIT + 1.0f);
    EXPECT_LE(std::abs(ownAt().y), NetSYS::WORLD_LIMIT + 1.0f);
    EXPECT_LE(ownAt().z, NetSYS::WORLD_LIMIT + 1.0f);
    EXPECT_TRUE(std::isfinite(mine.heading));
    EXPECT_LE(std::abs(mine.heading), 2.0f * std::numbers::pi_v<float>);
    EXPECT_EQ(mine.health, KnightCMP::MAX_HEALTH);
    EXPECT_LE(mine.freezeTimer, 600.0f);
    EXPECT_GE(mine.staggerTimer, 0.0f);
    EXPECT_TRUE(std::isfinite(mine.speed));
    EXPECT_FALSE(mine.swapPending);
    EXPECT_EQ(mine.swapTargetId, 0u);
    EXPECT_EQ(mine.name, g_PlayerName) << "the player's own knight keeps the name this game gave it";
    EXPECT_LE(mine.currentItemName.size(), NetSYS::ITEM_NAME_BYTES);
    EXPECT_EQ(mine.hitEvent, ownHit) << "the knight keeps its own sound events";
    EXPECT_EQ(world.component<TargetingCMP>(own).target, std::optional<std::uint64_t>{77});
    EXPECT_EQ(world.collision(own).other, nullptr);

    ASSERT_EQ(tagged<OnlinePlayerTag>().size(), 1u);
    const TransformCMP& far = store().getComponent<TransformCMP>(*tagged<OnlinePlayerTag>().front());
    EXPECT_FLOAT_EQ(far.x, NetSYS::WORLD_LIMIT);
    EXPECT_EQ(store().getComponent<KnightCMP>(*tagged<OnlinePlayerTag>().front()).name, std::string(15, 'N'));
    EXPECT_TRUE(std::isfinite(store().getComponent<KnightCMP>(*tagged<OnlinePlayerTag>().front()).heading));
}

// ---- Leaving and losing the server ----

TEST_F(NetClientTest, LeavingTellsTheServerWithoutWaitingLong) {
    ASSERT_EQ(join(), 1);
    const auto start = Clock::now();
    client.disconnect();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 400 + 200);
    EXPECT_FALSE(client.connected());
    EXPECT_FALSE(client.connectionLost());
    EXPECT_TRUE(server.waitUntil([&] { return server.disconnects() == 1; }));
    EXPECT_NO_THROW(client.disconnect());
}

TEST_F(NetClientTest, AServerThatVanishesIsNoticedAndLetGoOf) {
    ASSERT_EQ(join(), 1);
    ASSERT_TRUE(apply(withOwn()));
    server.vanish();
    const auto start = Clock::now();
    EXPECT_TRUE(frameUntil([&] { return !client.connected(); }, std::chrono::milliseconds(fastOptions().snapshotSilenceMs)));
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), fastOptions().serverSilenceMs + 300)
        << "a server that no longer answers at all is lost before the snapshot bound";
    EXPECT_TRUE(client.connectionLost());
    EXPECT_STREQ(client.lossReason(), "no answer at all");
    EXPECT_EQ(client.lostBecause(), JoinFailure::ServerLost);
    const auto leaving = Clock::now();
    client.updateSend(store());
    client.disconnect();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - leaving).count(), 50)
        << "nothing is left to wait for";
}

// In a match or off it (kept alive while the creator chooses the arena), and with the reason the
// server gave: a lobby closed after its time is told as such, anything else as a lost server.
TEST_F(NetClientTest, AServerThatEndsTheConnectionIsNoticedAtOnceWithItsReason) {
    struct Case {
        const char* how;
        JoinRefusal reason;
        bool choosing;
        JoinFailure told;
    };
    for (const Case& c : {Case{"plain, in the match", JoinRefusal::Unexplained, false, JoinFailure::ServerLost},
                          Case{"plain, choosing", JoinRefusal::Unexplained, true, JoinFailure::ServerLost},
                          Case{"lobby closed, in the lobby", JoinRefusal::LobbyClosed, false, JoinFailure::LobbyClosed},
                          Case{"lobby closed, choosing", JoinRefusal::LobbyClosed, true, JoinFailure::LobbyClosed},
                          Case{"a number meant for joins", JoinRefusal::RoomFull, true, JoinFailure::ServerLost}}) {
        SCOPED_TRACE(c.how);
        ASSERT_EQ(join(), 1);
        server.disconnectAll(static_cast<std::uint32_t>(c.reason));
        const auto start = Clock::now();
        while (client.connected() && Clock::now() - start < std::chrono::seconds(2)) {
            if (c.choosing) client.keepAlive();
            else client.update(store(), FRAME);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_FALSE(client.connected());
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 400);
        EXPECT_TRUE(client.connectionLost());
        EXPECT_STREQ(client.lossReason(), "the connection ended");
        EXPECT_EQ(client.lostBecause(), c.told);
    }
    ASSERT_EQ(join(), 1);
    EXPECT_EQ(client.lostBecause(), JoinFailure::None) << "a new join forgets the last loss";
}

// The creator choosing the arena sends no inputs (one would fix the arena): the server hears the
// room number again now and then, and nothing else.
TEST_F(NetClientTest, KeepingAliveRepeatsTheRoomNumberAtItsPaceAndSendsNoInput) {
    g_PartyID = 4242;
    ASSERT_EQ(join(), 1);
    g_PartyID = 7; // the game select's box may change; the room is the joined one
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::milliseconds(1100)) {
        client.keepAlive();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(server.waitUntil([&] { return server.rooms().size() >= 2; })) << "one join and a sign of life";
    const std::vector<std::uint64_t> rooms = server.rooms();
    EXPECT_LE(rooms.size(), 3u) << "once a second, not once a frame";
    for (const std::uint64_t room : rooms) EXPECT_EQ(room, 4242u);
    EXPECT_TRUE(server.inputs().empty());
    EXPECT_TRUE(client.connected());
}

TEST_F(NetClientTest, AServerThatSendsOnlyGarbageCountsAsGone) {
    ASSERT_EQ(join(), 1);
    const auto start = Clock::now();
    EXPECT_TRUE(frameUntil(
        [&] {
            server.send(Packet{1, 2, 3});
            return !client.connected();
        },
        std::chrono::milliseconds(fastOptions().snapshotSilenceMs + 2000)));
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), fastOptions().snapshotSilenceMs - 50)
        << "a server that answers is given the snapshot bound";
    EXPECT_TRUE(client.connectionLost());
    EXPECT_STREQ(client.lossReason(), "no usable snapshot");
    EXPECT_GT(client.refusedPackets(), 0u);
}

} // namespace
