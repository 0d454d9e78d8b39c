// An online match paused as players pause it: the game's own scenes from the registry (the
// match, its pause, settings, death and victory screens) through the scene manager, the real
// network client, and the game server on the same thread with a scripted room. A second player is
// a bare wire client. Time is the test's own: the server, the client and the frames read one clock
// that each frame moves on by the frame's 1/60 s, so the silence rules, the lobby and the match
// hold on a machine of any speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ServiceSeam.hpp"
#include "net/NetSYS.hpp"
#include "net/PlayerIdentity.hpp"
#include "net/enet/EnetTransport.hpp"
#include "net/server/GameServer.hpp"
#include "scenes/GameScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/VictoryScene.hpp"
#include "support/MatchServices.hpp"
#include "support/ScriptedServerOptions.hpp"
#include "support/TestNetClient.hpp"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using Entity = vexil::EntityManager::EntityNew;

constexpr auto FRAME = std::chrono::microseconds{16667};
constexpr int FRAMES_PER_SECOND = 60;
constexpr std::uint32_t SNAPSHOT_SILENCE_MS = 1000; // the client's rule for a server gone quiet
constexpr float LOADING_SECONDS = 2.0f; // a match entered or resumed loads for a few frames, far below this

bool holdsForward(const std::vector<InputKey>& keys) { return std::ranges::find(keys, KEY_W) != keys.end(); }

class OnlinePause : public ::testing::Test {
protected:
    MatchServices world;
    HeadlessFrontEnd& services = world.services;
    SteadyClock::time_point now{SteadyClock::now()};
    std::function<SteadyClock::time_point()> clock = [this] { return now; };

    EnetTransport serverTransport;
    GameServer server{serverTransport, serverOptions()};
    bool serverRunning{true}; // false: the server is gone without a word, as a killed one is
    NetSYS client{clientOptions()};
    vexil::ScopedService<INetClient> clientSeam{client};
    TestNetClient other; // the other players of the room
    TestNetClient third;
    std::optional<std::uint32_t> fallen; // the server gives this player's knight no health
    std::optional<DataClientToServer> lastInputOfTheGame; // as the server applied it
    int appliedWithForward{0};                            // inputs of the game the server applied with W held
    SceneManager manager; // the registry's builders

    OnlinePause() {
        g_PartyID = 4100;
        g_PlayerName = "Tú";
        GameScene::selectedLevelIndex = 0;
        VictoryScene::winnerIsPlayer = false;
        std::string error;
        EXPECT_TRUE(server.start(error)) << error;
    }
    ~OnlinePause() override {
        manager.cleanup();
        client.disconnect();
    }

    ServerOptions serverOptions() {
        ServerOptions options = scriptedServer();
        options.clock = [this] { return now; };
        options.inputApplied = [this](std::uint64_t, std::uint32_t player, const DataClientToServer& input) {
            if (player != client.playerId()) return;
            lastInputOfTheGame = input;
            if (holdsForward(input.inputs)) ++appliedWithForward;
        };
        options.editSnapshot = [this](std::uint64_t, DataServerToClient& snapshot) {
            for (PlayerData& record : snapshot.players)
                if (fallen == record.id) record.knight.health = 0;
        };
        return options;
    }
    NetSYS::Options clientOptions() {
        NetSYS::Options options;
        options.clock = [this] { return now; };
        options.snapshotSilenceMs = SNAPSHOT_SILENCE_MS;
        // The transport's own "not heard at all" rule counts real time: only the test's clock counts here.
        options.serverSilenceMs = 600'000;
        options.keepAliveIntervalMs = 100;
        options.disconnectTimeoutMs = 100; // the server is not stepped while the game waits
        return options;
    }

    // One frame of the game beside one step of the server and of the other player.
    void frame() {
        now += FRAME;
        if (serverRunning) server.pump(0);
        other.service();
        third.service();
        manager.update();
        services.input.update();
        services.renderer.clear();
        manager.draw();
    }
    void seconds(float span) {
        for (int i = 0; i < static_cast<int>(span * FRAMES_PER_SECOND); ++i) frame();
    }
    bool framesUntil(const std::function<bool()>& done, float limitSeconds) {
        for (int i = 0; i < static_cast<int>(limitSeconds * FRAMES_PER_SECOND); ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    void tap(InputKey key) {
        services.input.tap(key);
        frame();
        frame(); // a key is pressed again only after a frame without it
    }
    SceneType scene() const { return manager.getCurrentSceneType(); }

    // The game joins the room and enters its online match, as the game select would send it.
    GameScene& joinAndEnterMatch(int expectedJoin) {
        client.startJoin("127.0.0.1", server.port());
        int result = INetClient::JOIN_PENDING;
        for (int i = 0; i < 300 && result == INetClient::JOIN_PENDING; ++i) {
            now += FRAME;
            server.pump(0);
            other.service();
            third.service();
            result = client.continueJoin();
        }
        EXPECT_EQ(result, expectedJoin) << client.lossReason();
        manager.changeScene(SceneType::GAME_ONLINE_LOCAL);
        auto* match = dynamic_cast<GameScene*>(manager.getCurrentScene());
        EXPECT_NE(match, nullptr);
        EXPECT_TRUE(framesUntil([&] { return !match->isLoading(); }, LOADING_SECONDS)) << "the match never stopped loading";
        return *match;
    }
    // Another player joins the room and says it is on the room's arena.
    void joins(TestNetClient& player, const std::string& name) {
        player.connect(server.port());
        ASSERT_TRUE(framesUntilJoined([&] { return player.connected; }));
        player.join(g_PartyID);
        ASSERT_TRUE(framesUntilJoined([&] { return player.answer.has_value(); }));
        player.input({}, 0, 0, name);
    }
    void otherJoins() { joins(other, "Otro"); }
    // Frames of the server and the other players alone: the game is not in its match yet, or it
    // waits on the server.
    bool framesUntilJoined(const std::function<bool()>& done) {
        for (int i = 0; i < 300 && !done(); ++i) {
            now += FRAME;
            server.pump(0);
            other.service();
            third.service();
            manager.update();
        }
        return done();
    }
    // The game's match has begun: lobby left, countdown and the first seconds over.
    void playUntilTheMatchRuns(GameScene& match) {
        ASSERT_TRUE(framesUntil([&] { return !match.isWaitingInLobby(); }, 3.0f));
        ASSERT_TRUE(framesUntil([&] { return match.getCountdown() <= 0.0f; }, GameScene::COUNTDOWN_SECONDS + 1.0f));
        seconds(GameScene::START_DELAY + 0.5f);
    }
    void pause() {
        tap(KEY_P);
        ASSERT_EQ(scene(), SceneType::PAUSE);
    }
    Entity& playerKnight(GameScene& match) {
        auto& store = match.store();
        Entity* knight = store.getEntityById(store.getSingletonComponent<PlayerSharedCMP>().playerEntity);
        EXPECT_NE(knight, nullptr);
        return *knight;
    }
};

// Alone in its lobby, the creator pauses for three times as long as the old end of the match
// under the pause took (the start delay, the slow-down and the fade: 5.5 s). Nothing ends: one
// knight in a lobby is nobody's winner.
TEST_F(OnlinePause, ALoneCreatorPausedInItsLobbyKeepsItsKnightAndItsLobby) {
    GameScene& match = joinAndEnterMatch(1);
    ASSERT_TRUE(match.isWaitingInLobby());
    pause();
    // The frame before the pause left the knight turning toward the camera; paused, the player
    // steers nothing, and the server must not turn the knight on by that.
    match.store().getSingletonComponent<NetSharedCMP>().yawDelta = 0.5f;
    seconds(3.0f * (GameScene::START_DELAY + GameScene::SLOWDOWN_SECONDS + GameScene::FADE_SECONDS));
    ASSERT_EQ(scene(), SceneType::PAUSE);
    EXPECT_TRUE(client.connected()) << client.lossReason();
    EXPECT_EQ(match.getMatchState(), MatchState::PLAYING) << "no slow-down, fade or celebration";
    EXPECT_EQ(match.getWinnerId(), 0u);
    Entity& knight = playerKnight(match);
    EXPECT_TRUE(knight.hasComponent<Model3D_CMP>()) << "the knight's model is there";
    ASSERT_TRUE(knight.hasComponent<MountCMP>());
    EXPECT_NE(match.store().getComponent<MountCMP>(knight).model, nullptr) << "and its mount's";
    ASSERT_TRUE(lastInputOfTheGame.has_value());
    EXPECT_EQ(lastInputOfTheGame->yawDelta, 0.0f);
    EXPECT_TRUE(lastInputOfTheGame->inputs.empty());

    tap(KEY_P); // resume
    ASSERT_EQ(scene(), SceneType::GAME);
    EXPECT_TRUE(match.isWaitingInLobby());
    EXPECT_TRUE(playerKnight(match).hasComponent<Model3D_CMP>());
}

// The ENTER that picks "Continuar" is the pause's: the creator back from the pause over its lobby
// has not started the room by it. Its own ENTER, at the keys, does.
TEST_F(OnlinePause, TheEnterThatResumesOverTheLobbyDoesNotStartTheRoom) {
    GameScene& match = joinAndEnterMatch(1);
    otherJoins();
    pause();
    tap(KEY_ENTER); // "Continuar"
    ASSERT_EQ(scene(), SceneType::GAME);
    seconds(1.0f);
    EXPECT_TRUE(match.isWaitingInLobby());
    ASSERT_TRUE(lastInputOfTheGame.has_value());
    EXPECT_EQ(lastInputOfTheGame->startRequested, 0);

    tap(KEY_ENTER);
    EXPECT_TRUE(framesUntil([&] { return !match.isWaitingInLobby(); }, 1.0f)) << "at the keys ENTER starts it";
}

// The item key pressed while the pause is shown is the pause's: the server never hears it, so the
// paused knight throws no lance, swaps no places. Back in play the key works again.
TEST_F(OnlinePause, TheItemKeyUnderThePauseNeverReachesTheServer) {
    GameScene& match = joinAndEnterMatch(1);
    otherJoins();
    tap(KEY_ENTER);
    playUntilTheMatchRuns(match);
    pause();
    services.input.press(KEY_E);
    for (int i = 0; i < FRAMES_PER_SECOND / 2; ++i) {
        frame();
        ASSERT_TRUE(lastInputOfTheGame.has_value());
        for (const InputKey key : lastInputOfTheGame->inputs) ASSERT_NE(key, KEY_E) << "frame " << i << " of the pause";
    }
    ASSERT_EQ(scene(), SceneType::PAUSE);
    services.input.release(KEY_E);
    tap(KEY_P); // resume
    ASSERT_EQ(scene(), SceneType::GAME);
    services.input.press(KEY_E);
    const bool heard = framesUntil(
        [&] {
            return lastInputOfTheGame.has_value() &&
                   std::find(lastInputOfTheGame->inputs.begin(), lastInputOfTheGame->inputs.end(), KEY_E) !=
                       lastInputOfTheGame->inputs.end();
        },
        0.5f);
    services.input.release(KEY_E);
    EXPECT_TRUE(heard) << "in play the item key goes to the server";
}

// An online match sends the server one input a frame, at 60 frames a second whatever the monitor:
// under the pause too, and after it. The menus it leaves for go back to the monitor's rate.
TEST_F(OnlinePause, AnOnlineMatchKeepsItsPaceUnderThePauseAndAfterIt) {
    GameScene& match = joinAndEnterMatch(1);
    otherJoins();
    tap(KEY_ENTER);
    playUntilTheMatchRuns(match);
    EXPECT_EQ(services.renderer.targetFps(), 60.0f) << "in play";
    pause();
    EXPECT_EQ(services.renderer.targetFps(), 60.0f) << "under the pause";
    tap(KEY_P);
    ASSERT_EQ(scene(), SceneType::GAME);
    seconds(0.5f);
    EXPECT_EQ(services.renderer.targetFps(), 60.0f) << "resumed";
    pause();
    tap(KEY_DOWN);
    tap(KEY_DOWN);
    tap(KEY_ENTER); // "Pantalla de Título"
    ASSERT_EQ(scene(), SceneType::MENU);
    EXPECT_EQ(services.renderer.targetFps(), 0.0f) << "the title at the monitor's rate";
}

// The knight is moved by the player's keys in a frame, and the server must move it by the same
// keys: each frame's input leaves in its own frame, so the next snapshot's replay (the inputs the
// server has not applied yet) moves the knight by it too, and the frame the pause is asked in,
// whose keys the pause then releases, is not lost either.
TEST_F(OnlinePause, EveryFrameTheKnightRodeByReachesTheServerTheOneThatPausedToo) {
    GameScene& match = joinAndEnterMatch(1);
    otherJoins();
    tap(KEY_ENTER);
    playUntilTheMatchRuns(match);
    seconds(0.5f);
    ASSERT_EQ(appliedWithForward, 0);

    services.input.press(KEY_W);
    frame();
    ASSERT_FALSE(client.pendingInputs().empty());
    EXPECT_TRUE(holdsForward(client.pendingInputs().back().inputs))
        << "this frame's keys are among those the next snapshot's replay runs";
    constexpr int RIDDEN = 30;
    for (int i = 1; i < RIDDEN; ++i) frame();
    services.input.tap(KEY_P); // W still held in the frame that pauses
    frame();
    ASSERT_EQ(scene(), SceneType::PAUSE);
    services.input.release(KEY_W);
    seconds(0.5f);
    EXPECT_EQ(appliedWithForward, RIDDEN + 1);
}

// The creator starts while the joiner is paused: the joiner follows the start and the countdown
// under the pause and, resumed, rides in the running match with no countdown of its own.
TEST_F(OnlinePause, AJoinerPausedWhenTheCreatorStartsResumesInTheRunningMatch) {
    otherJoins(); // the other player creates the room
    ASSERT_EQ(other.answer->hostFlag, 1);
    GameScene& match = joinAndEnterMatch(2);
    ASSERT_TRUE(match.isWaitingInLobby());
    pause();
    other.input({}, 1, 0, "Otro"); // the creator starts
    seconds(GameScene::COUNTDOWN_SECONDS + 4.0f);
    ASSERT_EQ(scene(), SceneType::PAUSE);
    EXPECT_FALSE(match.isWaitingInLobby()) << "the start was followed under the pause";

    tap(KEY_P); // resume
    ASSERT_EQ(scene(), SceneType::GAME);
    ASSERT_TRUE(framesUntil([&] { return !match.isLoading(); }, LOADING_SECONDS)) << "the resumed match never stopped loading";
    EXPECT_FALSE(match.isWaitingInLobby());
    EXPECT_LE(match.getCountdown(), 0.0f) << "no countdown of its own";
    EXPECT_EQ(match.getMatchState(), MatchState::PLAYING);
    EXPECT_TRUE(client.connected()) << client.lossReason();
}

// The other player leaves while the game is paused: the match ends under the pause and its
// victory screen takes the pause's place with no input at all.
TEST_F(OnlinePause, AMatchThatEndsUnderThePauseShowsItsVictory) {
    GameScene& match = joinAndEnterMatch(1);
    otherJoins();
    tap(KEY_ENTER); // the creator starts
    playUntilTheMatchRuns(match);
    ASSERT_EQ(client.remoteEntities().size(), 1u);
    pause();
    other.transport.disconnect(other.server, 0);
    const bool shown = framesUntil([&] { return scene() == SceneType::VICTORY; },
                                   GameScene::SLOWDOWN_SECONDS + GameScene::FADE_SECONDS +
                                       2.0f * GameScene::CINEMATIC_SECONDS + 2.0f);
    ASSERT_TRUE(shown) << "still on " << sceneTypeName(scene());
    EXPECT_EQ(match.getWinnerId(), playerKnight(match).id) << VictoryScene::winnerName << " won";
    EXPECT_EQ(manager.getPausedMatch(), &match);
    EXPECT_EQ(manager.pileSize(), 1u) << "the pause is gone";
}

// The server goes without a word (as a killed one does) while the game is paused, or while it
// shows the death screen: the match comes back to say so within the client's silence rule, then
// leaves for the title after the notice's time, as in play.
class OnlinePauseServerLost : public OnlinePause {
protected:
    void loseTheServerUnder(SceneType overlay) {
        GameScene& match = joinAndEnterMatch(1);
        otherJoins();
        joins(third, "Tercero"); // so that the game's fall leaves two knights and the match goes on
        tap(KEY_ENTER);
        playUntilTheMatchRuns(match);
        if (overlay == SceneType::PAUSE) {
            pause();
        } else {
            fallen = client.playerId(); // the server says the game's knight is down
            ASSERT_TRUE(framesUntil([&] { return scene() == SceneType::DEAD; }, GameScene::DEATH_SEQUENCE_LIMIT + 1.0f))
                << "still on " << sceneTypeName(scene());
        }

        serverRunning = false;
        const float silence = static_cast<float>(SNAPSHOT_SILENCE_MS) / 1000.0f;
        ASSERT_TRUE(framesUntil([&] { return scene() == SceneType::GAME && match.isShowingServerLost(); }, silence + 0.2f))
            << "still on " << sceneTypeName(scene());
        frame();
        EXPECT_TRUE(services.renderer.drewText(GameScene::serverLostText));
        EXPECT_TRUE(framesUntil([&] { return scene() == SceneType::MENU; }, GameScene::SERVER_LOST_NOTICE_SECONDS + 0.2f))
            << "still on " << sceneTypeName(scene());
        EXPECT_EQ(manager.pileSize(), 0u);
    }
};

TEST_F(OnlinePauseServerLost, UnderThePause) { loseTheServerUnder(SceneType::PAUSE); }

TEST_F(OnlinePauseServerLost, UnderTheDeathScreen) { loseTheServerUnder(SceneType::DEAD); }

} // namespace
